#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace tavolune::report {

// One photo for the report's appendix: the support it documents (its number in the report and
// its label), the caption and the stored JPEG.
struct ReportPhoto
{
    int supportNumber = 0;
    QString supportLabel;
    QString caption;
    QByteArray jpeg;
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

// The stored choice of a project's reports ("on", "off"); nothing for "auto", none stored or a
// value not known, where the reports carry the photos when there are some.
std::optional<bool> reportPhotosChoice(const std::optional<QString> &stored);
QString reportPhotosCode(bool withPhotos);

// "12 · Console pompe — cheville M10", or without the dash when there is no caption.
QString reportPhotoCaption(const ReportPhoto &photo);

} // namespace tavolune::report
