// The report's photo appendix: every photo at a readable size, two to a page, each under its
// caption line.

#include "services/report/report_photos.h"

#include "services/report/layout_builder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtMath>

namespace tavolune::report {

QString reportPhotoCaption(const ReportPhoto &photo)
{
    QString text
        = QString::number(photo.supportNumber) + QStringLiteral(" · ") + photo.supportLabel;
    if (!photo.caption.trimmed().isEmpty())
        text += QStringLiteral(" — ") + photo.caption.trimmed();
    return text;
}

QHash<int, CardPhotos> cardPhotosBySupport(const QList<ReportPhoto> &photos)
{
    QHash<int, CardPhotos> cards;
    for (const ReportPhoto &photo : photos) {
        CardPhotos &card = cards[photo.supportNumber];
        ++card.total;
        if (!photo.thumbnail.isEmpty() && card.thumbnails.size() < CardPhotos::kShown)
            card.thumbnails.append(photo.thumbnail);
    }
    // A support whose photos all lack a thumbnail keeps its card as it is.
    for (auto it = cards.begin(); it != cards.end();) {
        if (it->thumbnails.isEmpty())
            it = cards.erase(it);
        else
            ++it;
    }
    return cards;
}

QSizeF printedPictureSize(const QSizeF &pixels, const QSizeF &frame)
{
    constexpr double kMaxPointsPerPixel = 2;
    if (pixels.isEmpty() || frame.isEmpty())
        return QSizeF(0, 0);
    const QSizeF fitted = pixels.scaled(frame, Qt::KeepAspectRatio);
    const QSizeF largest = pixels * kMaxPointsPerPixel;
    return fitted.width() > largest.width() ? largest : fitted;
}

QImage pictureForPrint(const QByteArray &jpeg, const QSizeF &printedPoints)
{
    // Beyond about 200 dpi paper shows nothing more; every pixel above that only swells the PDF.
    constexpr double kPrintDpi = 200;
    constexpr double kPointsPerInch = 72;
    QImage picture = QImage::fromData(jpeg, "JPEG");
    if (picture.isNull() || printedPoints.isEmpty())
        return picture;
    const QSize wanted(qCeil(printedPoints.width() / kPointsPerInch * kPrintDpi),
                       qCeil(printedPoints.height() / kPointsPerInch * kPrintDpi));
    if (picture.width() <= wanted.width() && picture.height() <= wanted.height())
        return picture;
    return picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace layout {

// The picture's size from its header alone: the layout never decodes a photo.
QSizeF storedPictureSize(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    reader.setAutoTransform(false); // the import already turned the picture upright
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? QSizeF(size) : QSizeF(4, 3);
}

void LayoutBuilder::photoAppendix()
{
    if (m_in.photos.isEmpty())
        return;
    constexpr int kPerPage = 2;
    constexpr double kCaptionGap = 6;
    constexpr double kSlotGap = 18;
    const TextStyle captionStyle = style(10, true);
    newPage();
    placeWhole(heading(QStringLiteral("Photos")), PlacedBlock::Kind::heading);
    // The first page has the heading above its two photos; each slot is half of what is left.
    const double firstSlot = (remaining() - kSlotGap) / kPerPage;
    const double slot = (pageRoom() - kSlotGap) / kPerPage;
    for (int i = 0; i < m_in.photos.size(); ++i) {
        const ReportPhoto &photo = m_in.photos.at(i);
        const bool firstPage = i < kPerPage;
        if (i > 0 && i % kPerPage == 0)
            newPage();
        else if (i % kPerPage == 1)
            space(kSlotGap);
        const double height = firstPage ? firstSlot : slot;
        Fragment f;
        const double captionHeight
            = addText(f.items, reportPhotoCaption(photo), captionStyle, kLeft, 0, kContentWidth);
        const QSizeF fitted
            = printedPictureSize(storedPictureSize(photo.jpeg),
                                 QSizeF(kContentWidth, height - captionHeight - kCaptionGap));
        const QRectF image(kLeft + (kContentWidth - fitted.width()) / 2,
                           captionHeight + kCaptionGap, fitted.width(), fitted.height());
        f.items.images.append(PageImage{image, photo.jpeg});
        f.items.boxes.append(PageBox{image, QColor(), QColor::fromRgba(kRule), 0.5, 0});
        f.height = image.bottom();
        place(f, PlacedBlock::Kind::photo, photo.supportNumber);
    }
}

} // namespace layout
std::optional<bool> reportPhotosChoice(const std::optional<QString> &stored)
{
    if (stored == reportPhotosCode(true))
        return true;
    if (stored == reportPhotosCode(false))
        return false;
    return std::nullopt;
}

QString reportPhotosCode(bool withPhotos)
{
    return withPhotos ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace tavolune::report
