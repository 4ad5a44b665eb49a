#include "app/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace tavolune {

namespace {

// Every icon is drawn in a 24 × 24 box.
void drawIcon(QPainter &p, IconKind kind)
{
    switch (kind) {
    case IconKind::projects:
        p.drawRoundedRect(QRectF(9, 3, 6, 5), 1, 1);
        p.drawRoundedRect(QRectF(3, 16, 6, 5), 1, 1);
        p.drawRoundedRect(QRectF(15, 16, 6, 5), 1, 1);
        p.drawLine(QPointF(12, 8), QPointF(12, 12));
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        p.drawLine(QPointF(6, 12), QPointF(6, 16));
        p.drawLine(QPointF(18, 12), QPointF(18, 16));
        break;
    case IconKind::library:
        p.drawLine(QPointF(4, 21), QPointF(14, 21));
        p.drawLine(QPointF(9, 21), QPointF(7, 13));
        p.drawEllipse(QPointF(7, 12), 1.6, 1.6);
        p.drawLine(QPointF(8, 11), QPointF(15, 6));
        p.drawEllipse(QPointF(16, 5.5), 1.6, 1.6);
        p.drawLine(QPointF(17, 6.5), QPointF(20, 10));
        p.drawLine(QPointF(20, 10), QPointF(18, 12.5));
        p.drawLine(QPointF(20, 10), QPointF(21.5, 13));
        break;
    case IconKind::settings:
        for (int i = 0; i < 3; ++i) {
            const qreal y = 6 + i * 6;
            const qreal knob = i == 1 ? 15 : (i == 0 ? 8 : 11);
            p.drawLine(QPointF(3, y), QPointF(knob - 2, y));
            p.drawLine(QPointF(knob + 2, y), QPointF(21, y));
            p.drawEllipse(QPointF(knob, y), 2, 2);
        }
        break;
    case IconKind::moon: {
        QPainterPath outer;
        outer.addEllipse(QPointF(12, 12), 8, 8);
        QPainterPath cut;
        cut.addEllipse(QPointF(16.5, 8.5), 7, 7);
        p.drawPath(outer.subtracted(cut));
        break;
    }
    case IconKind::sun:
        p.drawEllipse(QPointF(12, 12), 4, 4);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                       QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)));
        }
        break;
    case IconKind::shield: {
        QPainterPath path;
        path.moveTo(12, 3);
        path.lineTo(19, 6);
        path.lineTo(19, 11);
        path.cubicTo(19, 16, 16, 19.5, 12, 21);
        path.cubicTo(8, 19.5, 5, 16, 5, 11);
        path.lineTo(5, 6);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(9, 12), QPointF(11.3, 14.3));
        p.drawLine(QPointF(11.3, 14.3), QPointF(15.5, 9.8));
        break;
    }
    case IconKind::document: {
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
    case IconKind::info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case IconKind::article:
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        p.drawLine(QPointF(8, 9), QPointF(16, 9));
        p.drawLine(QPointF(8, 12.5), QPointF(16, 12.5));
        p.drawLine(QPointF(8, 16), QPointF(13, 16));
        break;
    case IconKind::chevronRight:
        p.drawLine(QPointF(9, 6), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(9, 18));
        break;
    case IconKind::back:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawLine(QPointF(5, 12), QPointF(11, 6));
        p.drawLine(QPointF(5, 12), QPointF(11, 18));
        break;
    }
}

} // namespace

QIcon lineIcon(IconKind kind, const QColor &color, int side)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side * scale / 24.0, side * scale / 24.0);
        QPen pen(color, 1.7);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        drawIcon(painter, kind);
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tavolune
