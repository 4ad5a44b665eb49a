#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPen>

class QPainter;
class QPainterPath;

namespace tavolune {

QPen strokePen(const QColor &color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin);

// Strokes an opaque path with round caps and joins. On raster surfaces it is drawn as straight
// pieces and discs, which the rasteriser handles far faster than one wide outline.
void strokeInPieces(QPainter &painter, const QPainterPath &path, const QColor &color, double width);

// Draws lines with the painter's pen, which may be translucent.
void drawTranslucentLines(QPainter &painter, const QList<QLineF> &lines);

// The device-pixel-aligned shift of a point, for a painter that only translates.
QPointF pixelSnap(const QPainter &painter, QPointF point, qreal ratio);

} // namespace tavolune
