#include "app/shell/projects/project_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tavolune {

namespace {

// Drawn in a 24 × 24 box.
void drawIcon(QPainter &p, ProjectIcon kind)
{
    switch (kind) {
    case ProjectIcon::folder: {
        QPainterPath path;
        path.moveTo(3, 6.5);
        path.lineTo(9.5, 6.5);
        path.lineTo(11.5, 8.5);
        path.lineTo(21, 8.5);
        path.lineTo(21, 19);
        path.lineTo(3, 19);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case ProjectIcon::openFolder: {
        QPainterPath back;
        back.moveTo(3, 19);
        back.lineTo(3, 6.5);
        back.lineTo(9.5, 6.5);
        back.lineTo(11.5, 8.5);
        back.lineTo(19, 8.5);
        back.lineTo(19, 11);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(3, 19);
        front.lineTo(6, 11);
        front.lineTo(22, 11);
        front.lineTo(19, 19);
        front.closeSubpath();
        p.drawPath(front);
        break;
    }
    case ProjectIcon::plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case ProjectIcon::history:
        p.drawArc(QRectF(4, 4, 16, 16), 150 * 16, -300 * 16);
        p.drawLine(QPointF(5.1, 8), QPointF(4.6, 4.6));
        p.drawLine(QPointF(5.1, 8), QPointF(8.5, 7.6));
        p.drawLine(QPointF(12, 8), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15, 14));
        break;
    case ProjectIcon::box3d: {
        const QPointF top(12, 3), left(4, 7.5), right(20, 7.5), centre(12, 12);
        const QPointF bottom(12, 21), leftLow(4, 16.5), rightLow(20, 16.5);
        p.drawPolygon(QPolygonF{top, right, rightLow, bottom, leftLow, left});
        p.drawLine(left, centre);
        p.drawLine(right, centre);
        p.drawLine(centre, bottom);
        break;
    }
    case ProjectIcon::save:
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawLine(QPointF(12, 15), QPointF(7.5, 10.5));
        p.drawLine(QPointF(12, 15), QPointF(16.5, 10.5));
        p.drawPolyline(QPolygonF{QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)});
        break;
    case ProjectIcon::more:
        p.setBrush(p.pen().color());
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(12, 6 + 6 * i), 1.4, 1.4);
        break;
    }
}

} // namespace

void paintProjectIcon(QPainter &painter, ProjectIcon kind, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    drawIcon(painter, kind);
    painter.restore();
}

QIcon projectIcon(ProjectIcon kind, const QColor &color, int side)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintProjectIcon(painter, kind, QRectF(0, 0, side, side), color);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tavolune
