/*
 * Builds the inputs for the photo import tests. The base is a gradient picture with a red top-left
 * quarter that makes turns visible. It can be encoded in any Qt image format with an optional
 * orientation transform. The helpers also make a JPEG with an inserted EXIF block carrying a
 * capture time, and JPEG or PNG bytes whose headers claim a size their data does not hold.
 */
#include "tests/photos/photo_samples.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <zlib.h>

namespace tavolune::testing {

QImage samplePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), 128);
    }
    QPainter painter(&image);
    // For example, the block is 750 × 500 on a 3000 × 2000 picture, so any turn or mirror moves
    // it.
    painter.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), Qt::red);
    return image;
}

QByteArray encodedPicture(const QImage &image, const char *format,
                          QImageIOHandler::Transformations transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    // The tests expect readers to apply the transformation on decode, so the pixels themselves are
    // written unturned.
    writer.setTransformation(transformation);
    writer.write(image);
    return bytes;
}

namespace {

// These append little-endian integers, matching the "II" byte order the TIFF block declares.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

QByteArray jpegWithExifTime(const QImage &image, const QByteArray &dateTimeOriginal,
                            const QByteArray &offset)
{
    // TIFF, little-endian: IFD0 with one entry pointing to the EXIF IFD, which holds the texts.
    const QByteArray date = dateTimeOriginal + '\0';
    const QByteArray zone = offset.isEmpty() ? QByteArray() : offset + '\0';
    const quint16 exifEntries = zone.isEmpty() ? 1 : 2;
    // Offsets count from the start of the TIFF block. IFD0 sits at 8, after the header; its count,
    // one 12-byte entry and the next-IFD link put the EXIF IFD at 8 + 2 + 12 + 4 = 26. The texts
    // follow at 26 + 2 + 12n + 4, which is 44 with one entry and 56 with two.
    const quint32 ifd0 = 8;
    const quint32 exifIfd = ifd0 + 2 + 12 + 4;
    const quint32 values = exifIfd + 2 + 12 * exifEntries + 4;
    QByteArray tiff("II");
    put16(tiff, 42);
    put32(tiff, ifd0);
    put16(tiff, 1);
    put16(tiff, 0x8769); // ExifIFDPointer
    put16(tiff, 4);
    put32(tiff, 1);
    put32(tiff, exifIfd);
    put32(tiff, 0);
    put16(tiff, exifEntries);
    put16(tiff, 0x9003); // DateTimeOriginal
    put16(tiff, 2);
    put32(tiff, quint32(date.size()));
    put32(tiff, values);
    if (!zone.isEmpty()) {
        put16(tiff, 0x9011); // OffsetTimeOriginal
        put16(tiff, 2);
        put32(tiff, quint32(zone.size()));
        // The zone follows the date and its terminating zero: a 19-character date takes 20 bytes,
        // so the zone starts at values + 20.
        put32(tiff, values + quint32(date.size()));
    }
    // A zero next-IFD link ends the EXIF IFD.
    put32(tiff, 0);
    tiff += date + zone;

    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1");
    // The APP1 length is big-endian and counts its own two bytes besides the payload.
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    app1 += payload;
    QByteArray jpeg = encodedPicture(image, "jpeg");
    // Inserting after the first two bytes puts the EXIF segment right after the JPEG start marker,
    // ahead of every segment the encoder wrote.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

QByteArray jpegClaimingSize(const QByteArray &jpeg, int width, int height)
{
    QByteArray out = jpeg;
    // Only the first baseline or progressive frame header is changed: its height, then width, sit
    // big-endian at 5 to 8 bytes past the marker. The i + 9 bound keeps those writes inside the
    // array, and with no such header the bytes return unchanged.
    for (qsizetype i = 2; i + 9 < out.size(); ++i) {
        const uchar m = uchar(out.at(i + 1));
        if (uchar(out.at(i)) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            out[i + 5] = char(height >> 8);
            out[i + 6] = char(height & 0xFF);
            out[i + 7] = char(width >> 8);
            out[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return out;
}

namespace {

void appendChunk(QByteArray &png, const QByteArray &type, const QByteArray &data)
{
    char b[4];
    // Each chunk is length, type, data and a CRC-32 over type and data only, all big-endian.
    qToBigEndian(quint32(data.size()), b);
    png.append(b, 4);
    const QByteArray chunk = type + data;
    png += chunk;
    qToBigEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()))),
        b);
    png.append(b, 4);
}

} // namespace

// The chunks are framed with correct lengths and CRCs, so only the claimed size in IHDR differs
// from a real picture.
QByteArray pngHeaderClaimingSize(int width, int height)
{
    QByteArray header;
    char b[4];
    qToBigEndian(quint32(width), b);
    header.append(b, 4);
    qToBigEndian(quint32(height), b);
    header.append(b, 4);
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    // A few bytes of image data where 2.7 GB would be due.
    appendChunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace tavolune::testing
