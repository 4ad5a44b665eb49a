#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace tavolune::report {

// One photo for the report: the support it documents (its number in the report and its label),
// the caption, the stored JPEG for the appendix and the stored thumbnail for the support's card
// (none: the card leaves that photo out).
struct ReportPhoto
{
    int supportNumber = 0;
    QString supportLabel;
    QString caption;
    QByteArray jpeg;
    QByteArray thumbnail;
};

// Read when the report is laid out, on its worker thread: the photos go straight from the store
// into the layout and are not kept by the interface meanwhile.
using ReportPhotoSource = std::function<QList<ReportPhoto>()>;

// A photo placed on a page; the JPEG is decoded only when the page is painted, one at a time.
struct PageImage
{
    QRectF rect;
    QByteArray jpeg;
};

// What a support's card shows of its photos: the first thumbnails, and how many photos it has in
// all, so that the card can say that more follow in the appendix.
struct CardPhotos
{
    static constexpr int kShown = 3;
    QList<QByteArray> thumbnails;
    int total = 0;
};

// The card photos of each support number, in the photos' order.
QHash<int, CardPhotos> cardPhotosBySupport(const QList<ReportPhoto> &photos);

// The stored choice of a project's reports ("on", "off"); nothing for "auto", none stored or a
// value not known, where the reports carry the photos when there are some.
std::optional<bool> reportPhotosChoice(const std::optional<QString> &stored);
QString reportPhotosCode(bool withPhotos);

// The size a picture of `pixels` takes within `frame` (page points): as large as fits, keeping
// its shape, but never more than twice its pixel size, past which a small photo only gets blurred.
QSizeF printedPictureSize(const QSizeF &pixels, const QSizeF &frame);

// The stored JPEG decoded for a printed size in page points: scaled down to about 200 dots per
// inch there, never up. A null image when the bytes do not decode.
QImage pictureForPrint(const QByteArray &jpeg, const QSizeF &printedPoints);

// "12 · Console pompe — cheville M10", or without the dash when there is no caption.
QString reportPhotoCaption(const ReportPhoto &photo);

} // namespace tavolune::report
