#include "technical_view/raster_strokes.h"

#include "technical_view/raster_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavolune {

QPen strokePen(const QColor &color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPen pen(color, width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    return pen;
}

namespace {

QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p1, double t)
{
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}

double turnBetween(const QLineF &a, const QLineF &b)
{
    const double turn = std::abs(a.angleTo(b));
    return std::min(turn, 360 - turn);
}

} // namespace

// Strokes an opaque path with round caps and joins as flat-ended straight pieces, each rounded
// bend cut into short pieces, with a disc at every joint and end: the union is the round-joined
// stroke. The rasteriser then takes its fast path for straight wide lines, and the discs come
// from one cached image; one wide outline of a long route, crossing itself at every bend, took
// hundreds of milliseconds for a hundred saddles.
void strokeInPieces(QPainter &painter, const QPainterPath &path, const QColor &color, double width)
{
    // Overlapping pieces would show through a translucent colour.
    if (!raster_cache::usable(painter) || color.alpha() != 255) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(strokePen(color, width, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    QList<QLineF> pieces;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c1 = e;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF end = path.elementAt(i + 2);
            // Pieces short enough that the chord strays under 0.2 device pixel from the bend,
            // whose radius is the distance from its start to the corner (c1 lies 2/3 of the way).
            const double turn = turnBetween(QLineF(last, c1), QLineF(c2, end));
            const double radius = QLineF(last, c1).length() * 1.5 * ratio;
            const double step
                = radius > 0.2 ? 2 * std::acos(1 - 0.2 / radius) * 180 / std::numbers::pi : 180;
            const int count = std::clamp(int(std::ceil(turn / step)), 2, 64);
            for (int k = 1; k <= count; ++k) {
                const QPointF next = cubicPoint(last, c1, c2, end, double(k) / count);
                pieces.append(QLineF(last, next));
                last = next;
            }
            i += 2;
            continue;
        }
        if (e.isLineTo())
            pieces.append(QLineF(last, e));
        last = e;
    }
    if (pieces.isEmpty())
        return;
    QList<QPointF> discs{pieces.first().p1()};
    for (const QLineF &piece : pieces)
        discs.append(piece.p2());
    // Abutting antialiased ends would let the casing show through as a hairline at every joint;
    // overlapping them by a fraction of a pixel closes it (the colour is opaque).
    for (QLineF &piece : pieces) {
        const double length = piece.length();
        if (length > 0) {
            const QPointF along = (piece.p2() - piece.p1()) * (0.6 / length);
            piece = QLineF(piece.p1() - along, piece.p2() + along);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(color, width, Qt::FlatCap, Qt::MiterJoin));
    painter.drawLines(pieces);

    for (const QPointF &d : discs)
        raster_cache::drawDisc(painter, d, width, color);
}

// Draws lines in a translucent colour. On raster surfaces the rasteriser's cost for a
// translucent wide line grows with the area of its bounding box, so long slanted lines are cut
// into short pieces laid end to end.
void drawTranslucentLines(QPainter &painter, const QList<QLineF> &lines)
{
    constexpr double kPiece = 24;
    if (!raster_cache::usable(painter) || painter.pen().color().alpha() == 255) {
        painter.drawLines(lines);
        return;
    }
    QList<QLineF> pieces;
    for (const QLineF &line : lines) {
        const int count = std::max(1, int(std::ceil(line.length() / kPiece)));
        for (int k = 0; k < count; ++k)
            pieces.append(
                QLineF(line.pointAt(double(k) / count), line.pointAt(double(k + 1) / count)));
    }
    painter.drawLines(pieces);
}

QPointF pixelSnap(const QPainter &painter, QPointF point, qreal ratio)
{
    const QPointF device
        = (point + QPointF(painter.worldTransform().dx(), painter.worldTransform().dy())) * ratio;
    const QPointF snapped(std::round(device.x()), std::round(device.y()));
    return (snapped - device) / ratio;
}

} // namespace tavolune
