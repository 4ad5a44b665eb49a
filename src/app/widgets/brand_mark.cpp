/*
 * Draws the application's mark and keeps a per-widget picture of it. BrandPainter::paint strokes a
 * crosshair with a small centre square and a rounded frame, then restores the painter. BrandMark
 * calls it into a pixmap at the screen's pixel ratio and copies that pixmap on every paint.
 * setColors drops the pixmap, so the next paint redraws it in the new colours.
 */
#include "app/widgets/brand_mark.h"

#include <QPainter>
#include <QPixmap>

namespace tavolune {

void BrandPainter::paint(QPainter &painter, qreal w, qreal h, const QColor &lines,
                         const QColor &frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre(w / 2, h / 2);
    painter.setPen(QPen(lines, 1.2));
    // The arms stop 4 px short of every edge, so they never touch the frame.
    painter.drawLine(QPointF(centre.x(), 4), QPointF(centre.x(), h - 4));
    painter.drawLine(QPointF(4, centre.y()), QPointF(w - 4, centre.y()));
    // A 7 by 7 square centred on the crossing: for side 28 it spans 10.5 to 17.5 on both axes.
    painter.drawRect(QRectF(centre.x() - 3.5, centre.y() - 3.5, 7, 7));
    painter.setPen(QPen(frame, 1.2));
    // Inset by half the stroke so the frame is not clipped at the square's edge.
    painter.drawRoundedRect(QRectF(0.6, 0.6, w - 1.2, h - 1.2), 6, 6);
    painter.restore();
}

BrandMark::BrandMark(int side, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BrandMark::setColors(const QColor &lines, const QColor &frame)
{
    if (lines == m_lines && frame == m_frame)
        return;
    m_lines = lines;
    m_frame = frame;
    m_cache = QPixmap();
    update();
}

void BrandMark::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // A changed ratio, as when the window moves to another screen, rebuilds the pixmap; for side
    // 28 at ratio 2 it is 56 by 56.
    if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio) {
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter cachePainter(&m_cache);
        BrandPainter::paint(cachePainter, width(), height(), m_lines, m_frame);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
}

} // namespace tavolune
