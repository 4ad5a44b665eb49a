/*
 * Paints a fixed 24-pixel square holding one letter in a given colour: a faint fill and a stronger
 * border of that colour, and the letter centred in bold 11-pixel type.
 */
#include "technical_view/axis_key.h"

#include <QPainter>

namespace tavolune {

AxisKey::AxisKey(const QString &letter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_letter(letter)
    , m_color(color)
{
    setFixedSize(24, 24);
}

void AxisKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(0.13f);
    QColor border = m_color;
    border.setAlphaF(0.65f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // Inset by half a pixel so the one-pixel border falls on whole pixels within the widget.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 5, 5);
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    painter.setFont(f);
    painter.setPen(m_color);
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, m_letter);
}

} // namespace tavolune
