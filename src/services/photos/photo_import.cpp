#include "services/photos/photo_import.h"

#include "async/async.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstring>

namespace tavolune {

PhotoImportError::PhotoImportError(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_reason(reason)
{}

namespace {

using Reason = PhotoImportError::Reason;

[[noreturn]] void refuse(Reason reason, const QString &message)
{
    throw PhotoImportError(reason, message);
}

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("The picture") : QFileInfo(name).fileName();
}

// The format a file's extension promises, as Qt names it; empty for an extension that promises
// none (a browser's drag may hand over "image.tmp"), where the content alone decides.
QByteArray formatOfExtension(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jpe" || suffix == u"jfif")
        return "jpeg";
    if (suffix == u"png" || suffix == u"webp" || suffix == u"heic" || suffix == u"heif")
        return suffix.toLatin1();
    return QByteArray();
}

QString formatTitle(const QByteArray &format)
{
    return format == "jpeg" ? QStringLiteral("JPEG") : QString::fromLatin1(format).toUpper();
}

// Whether a JPEG stream reaches its end-of-image marker. libjpeg fills a cut-short image with grey
// and only warns, so without this a half-copied photo would be stored as if it were whole. The
// walk skips the segments by their lengths (an EXIF thumbnail has an end marker of its own) and
// reads the entropy-coded data for the next real marker.
bool jpegReachesItsEnd(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    qsizetype at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (at + 3 >= size)
            return false;
        const qsizetype length = (qsizetype(data[at + 2]) << 8) | data[at + 3];
        if (length < 2)
            return false;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is neither a stuffed 0xFF00 nor a
        // restart marker.
        while (at + 1 < size) {
            const auto *mark = static_cast<const unsigned char *>(
                std::memchr(data + at, 0xFF, size_t(size - at - 1)));
            if (!mark)
                return false;
            at = mark - data;
            const unsigned char next = data[at + 1];
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
                break;
            ++at;
        }
    }
    return false;
}

QSize fitted(QSize size, int maxLongSide)
{
    if (std::max(size.width(), size.height()) <= maxLongSide)
        return size;
    return size.scaled(maxLongSide, maxLongSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage flattened(QImage image)
{
    // JPEG has no transparency: a transparent PNG goes onto white, as it looks in a viewer.
    if (!image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image
                                                      : image.convertToFormat(QImage::Format_RGB32);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque;
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(SupportPhoto::kJpegQuality);
    if (!writer.write(image))
        refuse(Reason::damaged,
               QStringLiteral("The picture could not be encoded: %1").arg(writer.errorString()));
    return bytes;
}

SupportPhoto photoOf(const QImage &decoded, std::optional<QDateTime> takenAt)
{
    const QImage image = flattened(decoded);
    SupportPhoto photo;
    photo.takenAt = std::move(takenAt);
    photo.jpeg = encodeJpeg(image);
    const QSize thumb = fitted(image.size(), SupportPhoto::kThumbnailLongSide);
    photo.thumbnail
        = encodeJpeg(image.scaled(thumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return photo;
}

void checkPixels(QSize size, const QString &name, qint64 limit = PhotoImport::kMaxPixels)
{
    if (qint64(size.width()) * size.height() > limit)
        refuse(Reason::tooLarge,
               QStringLiteral("%1 is too large: %2 × %3 pixels, at most %4 megapixels are taken")
                   .arg(shownName(name))
                   .arg(size.width())
                   .arg(size.height())
                   .arg(limit / 1'000'000));
}

} // namespace

QStringList PhotoImport::readableFormats()
{
    // The plugins do not change while the program runs; asking them walks the plugin folders.
    static const QStringList formats = [] {
        QStringList found;
        const QList<QByteArray> supported = QImageReader::supportedImageFormats();
        for (const char *format : {"jpeg", "png", "webp", "heic", "heif"}) {
            if (supported.contains(format))
                found.append(QString::fromLatin1(format));
        }
        return found;
    }();
    return formats;
}

QStringList PhotoImport::fileNameFilters()
{
    QStringList filters;
    for (const QString &format : readableFormats()) {
        if (format == u"jpeg")
            filters << QStringLiteral("*.jpg") << QStringLiteral("*.jpeg");
        else
            filters << QStringLiteral("*.") + format;
    }
    return filters;
}

QImage PhotoImport::decodeScaled(const QByteArray &bytes, const QString &name, int maxLongSide)
{
    if (bytes.isEmpty())
        refuse(Reason::empty, QStringLiteral("%1 is empty").arg(shownName(name)));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format given: the content decides, whatever the name says.
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMb);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !readableFormats().contains(QString::fromLatin1(format)))
        refuse(Reason::notAnImage,
               QStringLiteral("%1 is not a picture this program reads (%2)")
                   .arg(shownName(name),
                        readableFormats()
                            .replaceInStrings(QStringLiteral("jpeg"), QStringLiteral("JPEG"))
                            .join(QStringLiteral(", "))
                            .toUpper()));
    const QByteArray promised = formatOfExtension(name);
    if (!promised.isEmpty() && promised != format
        && !(promised.startsWith("hei") && format.startsWith("hei")))
        refuse(Reason::wrongType,
               QStringLiteral("%1 holds a %2 picture, not the %3 its name says")
                   .arg(shownName(name), formatTitle(format), formatTitle(promised)));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        refuse(Reason::damaged,
               QStringLiteral("%1 is damaged: its size cannot be read").arg(shownName(name)));
    const qint64 pixels = qint64(size.width()) * size.height();
    checkPixels(size, name, format == "jpeg" ? kMaxJpegPixels : kMaxPixels);
    if (format == "jpeg") {
        if (!jpegReachesItsEnd(bytes))
            refuse(Reason::damaged,
                   QStringLiteral("%1 is damaged or cut short").arg(shownName(name)));
        if (pixels > kMaxPixels && bytes.size() < pixels / kMinJpegPixelsPerByte)
            refuse(Reason::damaged,
                   QStringLiteral("%1 is damaged: %2 bytes cannot hold %3 × %4 pixels")
                       .arg(shownName(name))
                       .arg(bytes.size())
                       .arg(size.width())
                       .arg(size.height()));
        // libjpeg then decodes straight at a fraction of the size, which saves most of the work
        // and memory of a large photo. The size is the stored one, before the orientation.
        const QSize target = fitted(size, maxLongSide);
        if (target != size)
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull())
        refuse(Reason::damaged,
               QStringLiteral("%1 is damaged: %2").arg(shownName(name), reader.errorString()));
    const QSize target = fitted(image.size(), maxLongSide);
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

SupportPhoto PhotoImport::fromBytes(const QByteArray &bytes, const QString &name)
{
    const QImage image = decodeScaled(bytes, name, SupportPhoto::kMaxLongSide);
    return photoOf(image, exifTakenAt(bytes));
}

SupportPhoto PhotoImport::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(Reason::unreadable,
               QStringLiteral("%1 cannot be read: %2").arg(shownName(path), file.errorString()));
    if (file.size() > kMaxFileBytes)
        refuse(Reason::tooLarge, QStringLiteral("%1 is too large: %2 MB, at most %3 MB are taken")
                                     .arg(shownName(path))
                                     .arg(file.size() / (1024 * 1024))
                                     .arg(kMaxFileBytes / (1024 * 1024)));
    // Not read(kMaxFileBytes + 1), which sets aside the whole limit for every photo.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        refuse(Reason::unreadable,
               QStringLiteral("%1 cannot be read: %2").arg(shownName(path), file.errorString()));
    if (bytes.size() > kMaxFileBytes)
        refuse(Reason::tooLarge, QStringLiteral("%1 is too large").arg(shownName(path)));
    return fromBytes(bytes, path);
}

SupportPhoto PhotoImport::fromImage(const QImage &image)
{
    if (image.isNull())
        refuse(Reason::notAnImage, QStringLiteral("The pasted content is not a picture"));
    checkPixels(image.size(), QString());
    const QSize target = fitted(image.size(), SupportPhoto::kMaxLongSide);
    return photoOf(target == image.size()
                       ? image
                       : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   std::nullopt);
}

QThreadPool *PhotoImport::pool()
{
    // A pool of its own, one thread short of the processors: ten photos dropped at once keep
    // every core but one busy, and the interface thread keeps that one. It lives as long as the
    // process, as the global pool does.
    static QThreadPool *const photos = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        registerWorkerPool(created);
        return created;
    }();
    return photos;
}

QFuture<SupportPhoto> PhotoImport::fromFileInBackground(const QString &path)
{
    return runOnWorker([path] { return fromFile(path); }, pool());
}

QFuture<SupportPhoto> PhotoImport::fromImageInBackground(const QImage &image)
{
    return runOnWorker([image] { return fromImage(image); }, pool());
}

QByteArray PhotoImport::thumbnailOfJpeg(const QByteArray &jpeg)
{
    const QByteArray promised = "photo.jpg"; // anything but a JPEG is refused as the wrong type
    const QImage image
        = decodeScaled(jpeg, QString::fromLatin1(promised), SupportPhoto::kThumbnailLongSide);
    return encodeJpeg(flattened(image));
}

std::optional<QDateTime> PhotoImport::exifTakenAt(const QByteArray &bytes)
{
    // libexif finds the APP1 segment of a JPEG itself; other formats rarely carry the tag.
    if (bytes.size() < 4 || uchar(bytes.at(0)) != 0xFF || uchar(bytes.at(1)) != 0xD8)
        return std::nullopt;
    // The EXIF segment (at most 64 KiB) comes before the image data: the head of the file holds
    // it, and libexif need not look through megabytes of pixels.
    constexpr qsizetype kExifHead = 256 * 1024;
    ExifData *data
        = exif_data_new_from_data(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                  unsigned(std::min(bytes.size(), kExifHead)));
    if (!data)
        return std::nullopt;
    auto ascii = [data](ExifTag tag) -> QString {
        ExifEntry *entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], tag);
        if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data || entry->size == 0)
            return QString();
        const auto *text = reinterpret_cast<const char *>(entry->data);
        return QString::fromLatin1(text, qstrnlen(text, entry->size)).trimmed();
    };
    const QString original = ascii(EXIF_TAG_DATE_TIME_ORIGINAL);
    // OffsetTimeOriginal (EXIF 2.31) is younger than libexif's tag list.
    const QString offset = ascii(ExifTag(0x9011));
    exif_data_unref(data);

    // "2024:05:03 14:07:21"; cameras without a clock write zeros or blanks.
    QDateTime time = QDateTime::fromString(original, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!time.isValid())
        return std::nullopt;
    const QDateTime zoned = QDateTime::fromString(time.toString(Qt::ISODate) + offset, Qt::ISODate);
    if (!offset.isEmpty() && zoned.isValid())
        return zoned;
    return time;
}

} // namespace tavolune
