#include "app/workspace/workspace_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace tavolune {

namespace {

void arrowHead(QPainter &p, QPointF tip, QPointF a, QPointF b)
{
    p.drawLine(tip, a);
    p.drawLine(tip, b);
}

// Every icon is drawn in a 24 × 24 box.
void drawIcon(QPainter &p, WorkspaceIcon kind)
{
    switch (kind) {
    case WorkspaceIcon::undo: {
        QPainterPath path;
        path.moveTo(5, 9);
        path.lineTo(14, 9);
        path.cubicTo(18, 9, 20, 12, 20, 14.5);
        path.cubicTo(20, 17, 18, 19.5, 14, 19.5);
        path.lineTo(9, 19.5);
        p.drawPath(path);
        arrowHead(p, QPointF(5, 9), QPointF(9, 5), QPointF(9, 13));
        break;
    }
    case WorkspaceIcon::redo: {
        QPainterPath path;
        path.moveTo(19, 9);
        path.lineTo(10, 9);
        path.cubicTo(6, 9, 4, 12, 4, 14.5);
        path.cubicTo(4, 17, 6, 19.5, 10, 19.5);
        path.lineTo(15, 19.5);
        p.drawPath(path);
        arrowHead(p, QPointF(19, 9), QPointF(15, 5), QPointF(15, 13));
        break;
    }
    case WorkspaceIcon::sliders:
        for (int i = 0; i < 3; ++i) {
            const qreal y = 6 + i * 6;
            const qreal knob = i == 1 ? 15 : (i == 0 ? 8 : 11);
            p.drawLine(QPointF(3, y), QPointF(knob - 2, y));
            p.drawLine(QPointF(knob + 2, y), QPointF(21, y));
            p.drawEllipse(QPointF(knob, y), 2, 2);
        }
        break;
    case WorkspaceIcon::document: {
        QPainterPath path;
        path.moveTo(6, 3);
        path.lineTo(14, 3);
        path.lineTo(19, 8);
        path.lineTo(19, 21);
        path.lineTo(6, 21);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(14, 3), QPointF(14, 8));
        p.drawLine(QPointF(14, 8), QPointF(19, 8));
        p.drawLine(QPointF(9, 13), QPointF(16, 13));
        p.drawLine(QPointF(9, 17), QPointF(16, 17));
        break;
    }
    case WorkspaceIcon::plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case WorkspaceIcon::square:
        p.drawRoundedRect(QRectF(5, 5, 14, 14), 1.5, 1.5);
        break;
    case WorkspaceIcon::stackedRows:
        p.drawRoundedRect(QRectF(4, 5, 16, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4, 13, 16, 6), 1.5, 1.5);
        break;
    case WorkspaceIcon::box3d: {
        const QPointF top(12, 3), left(4, 7.5), right(20, 7.5), centre(12, 12);
        const QPointF bottom(12, 21), bottomLeft(4, 16.5), bottomRight(20, 16.5);
        p.drawPolygon(QPolygonF({top, right, bottomRight, bottom, bottomLeft, left}));
        p.drawLine(left, centre);
        p.drawLine(right, centre);
        p.drawLine(centre, bottom);
        break;
    }
    case WorkspaceIcon::layers:
        p.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(21, 9), QPointF(12, 14), QPointF(3, 9)}));
        p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(12, 18), QPointF(21, 13)}));
        break;
    case WorkspaceIcon::grid:
        p.drawRect(QRectF(4, 4, 16, 16));
        p.drawLine(QPointF(9.33, 4), QPointF(9.33, 20));
        p.drawLine(QPointF(14.67, 4), QPointF(14.67, 20));
        p.drawLine(QPointF(4, 9.33), QPointF(20, 9.33));
        p.drawLine(QPointF(4, 14.67), QPointF(20, 14.67));
        break;
    case WorkspaceIcon::route:
        p.drawEllipse(QPointF(6, 18), 2.2, 2.2);
        p.drawEllipse(QPointF(18, 6), 2.2, 2.2);
        p.drawPolyline(
            QPolygonF({QPointF(8.2, 18), QPointF(14, 18), QPointF(14, 6), QPointF(15.8, 6)}));
        break;
    case WorkspaceIcon::setSquare:
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(4, 20), QPointF(20, 20)}));
        p.drawPolygon(QPolygonF({QPointF(8, 11), QPointF(8, 16), QPointF(13, 16)}));
        break;
    case WorkspaceIcon::centreFocus:
        p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
        p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(4, 4), QPointF(9, 4)}));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(20, 4), QPointF(20, 9)}));
        p.drawPolyline(QPolygonF({QPointF(20, 15), QPointF(20, 20), QPointF(15, 20)}));
        p.drawPolyline(QPolygonF({QPointF(9, 20), QPointF(4, 20), QPointF(4, 15)}));
        break;
    case WorkspaceIcon::mouse:
        p.drawRoundedRect(QRectF(7, 3, 10, 18), 5, 5);
        p.drawLine(QPointF(12, 6.5), QPointF(12, 10));
        break;
    case WorkspaceIcon::check:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9.5)}));
        break;
    case WorkspaceIcon::location: {
        QPainterPath path;
        path.moveTo(12, 21);
        path.cubicTo(7, 15, 5, 12, 5, 9.5);
        path.cubicTo(5, 5.5, 8, 3, 12, 3);
        path.cubicTo(16, 3, 19, 5.5, 19, 9.5);
        path.cubicTo(19, 12, 17, 15, 12, 21);
        p.drawPath(path);
        p.drawEllipse(QPointF(12, 9.5), 2.5, 2.5);
        break;
    }
    case WorkspaceIcon::expand:
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        break;
    case WorkspaceIcon::rotate: {
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 90 * 16, 270 * 16);
        arrowHead(p, QPointF(12, 4.5), QPointF(8.5, 1.5), QPointF(8.5, 7.5));
        break;
    }
    case WorkspaceIcon::edit:
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(16, 4.5),
                                 QPointF(19.5, 8), QPointF(8.5, 19)}));
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
    case WorkspaceIcon::squareOutline:
        p.drawRect(QRectF(5, 5, 14, 14));
        p.drawEllipse(QPointF(8, 8), 0.8, 0.8);
        p.drawEllipse(QPointF(16, 8), 0.8, 0.8);
        p.drawEllipse(QPointF(8, 16), 0.8, 0.8);
        p.drawEllipse(QPointF(16, 16), 0.8, 0.8);
        break;
    case WorkspaceIcon::plumbing:
        // A pipe resting in a saddle on two posts.
        p.drawEllipse(QPointF(12, 9), 5, 5);
        p.drawArc(QRectF(5, 2, 14, 14), 200 * 16, 140 * 16);
        p.drawLine(QPointF(7, 14), QPointF(7, 20));
        p.drawLine(QPointF(17, 14), QPointF(17, 20));
        p.drawLine(QPointF(4, 20), QPointF(20, 20));
        break;
    case WorkspaceIcon::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)}));
        break;
    case WorkspaceIcon::copy:
        p.drawRoundedRect(QRectF(8, 8, 12, 12), 2, 2);
        p.drawPolyline(QPolygonF(
            {QPointF(5, 15), QPointF(4, 15), QPointF(4, 4), QPointF(15, 4), QPointF(15, 5)}));
        break;
    case WorkspaceIcon::trash:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawPolyline(
            QPolygonF({QPointF(9, 6.5), QPointF(9.5, 3.5), QPointF(14.5, 3.5), QPointF(15, 6.5)}));
        p.drawPolyline(
            QPolygonF({QPointF(6, 6.5), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6.5)}));
        break;
    }
}

} // namespace

void paintWorkspaceIcon(QPainter &painter, WorkspaceIcon kind, const QColor &color, qreal side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 24.0, side / 24.0);
    QPen pen(color, 1.7);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    drawIcon(painter, kind);
    painter.restore();
}

QIcon workspaceIcon(WorkspaceIcon kind, const QColor &color, int side)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintWorkspaceIcon(painter, kind, color, side * scale);
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tavolune
