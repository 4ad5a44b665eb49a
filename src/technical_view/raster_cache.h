#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace tavolune {

// Pieces of the drawing that look the same from one picture to the next, kept as images for
// painters on raster surfaces (the screen and offscreen images). Vector surfaces such as PDF
// always get the shapes themselves.
namespace raster_cache {

bool usable(const QPainter &painter);

// The background colour with the dot grid over it, for a canvas of this logical size.
QImage backgroundWithGrid(QSizeF canvasSize, qreal devicePixelRatio, const QColor &background,
                          const QColor &dotColor);

// Copies a picture whose pixels are all opaque over the whole of the painter's image when both have
// the same pixels and format and nothing moves or clips it; false when it cannot, to be drawn as
// usual. The engine blits an image this large on worker threads, which leaves its pixels in other
// cores' caches just before the drawing of the frame reads them back.
bool copyWholeOpaque(QPainter &painter, const QImage &picture);

// A badge of radius 4 at the origin: filled, and stroked with a 1 px line unless stroke is
// invalid. The image carries a 1 px transparent margin.
QImage badge(QSizeF size, const QColor &fill, const QColor &stroke, qreal devicePixelRatio);
inline constexpr int kBadgeMargin = 1;

// Fills a disc of the given diameter centred on the point from a cached image placed to a
// quarter of a device pixel; for the many equal discs of a route. The painter must be usable().
void drawDisc(QPainter &painter, QPointF centre, double diameter, const QColor &color);

} // namespace raster_cache
} // namespace tavolune
