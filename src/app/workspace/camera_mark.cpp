/*
 * Draws a stroked camera outline centred in the largest square that fits box: a rounded body, a
 * trapezoid viewfinder hump on it and a round lens. Every measure is a fraction of the square's
 * side, so the mark scales with box, and the painter's state is restored afterwards.
 */
#include "app/workspace/camera_mark.h"

#include <QPainter>
#include <QPainterPath>

namespace tavolune {

void paintCameraMark(QPainter &painter, const QRectF &box, const QColor &color)
{
    const qreal side = qMin(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // A tenth of the side but never under one pixel; at side 24 the stroke is 2.4.
    const qreal stroke = qMax(1.0, side / 10);
    const QRectF body(square.left() + stroke / 2, square.top() + side * 0.28, side - stroke,
                      side * 0.62 - stroke / 2);
    QPainterPath outline;
    outline.addRoundedRect(body, side * 0.12, side * 0.12);
    // The viewfinder's hump on top of the body.
    QPainterPath hump;
    hump.moveTo(body.left() + side * 0.28, body.top());
    hump.lineTo(body.left() + side * 0.36, square.top() + side * 0.12);
    hump.lineTo(body.left() + side * 0.64, square.top() + side * 0.12);
    hump.lineTo(body.left() + side * 0.72, body.top());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.drawPath(hump);
    const qreal lens = side * 0.2;
    painter.drawEllipse(QPointF(body.center().x(), body.center().y() + stroke / 4), lens, lens);
    painter.restore();
}

} // namespace tavolune
