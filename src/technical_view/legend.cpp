#include "technical_view/legend.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tavolune {

namespace {
constexpr double kSquare = 8;
constexpr double kGap = 6;
} // namespace

Legend::Legend(const QColor &color, const QString &text, const QColor &textColor, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_text(text)
    , m_textColor(textColor)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Legend::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Legend::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

QFont Legend::textFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

QSize Legend::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    return QSize(int(std::ceil(kSquare + kGap + metrics.horizontalAdvance(m_text))),
                 int(std::ceil(std::max(kSquare, metrics.height()))));
}

void Legend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(0, mid - kSquare / 2, kSquare, kSquare), 2, 2);
    painter.setFont(textFont());
    painter.setPen(m_textColor);
    painter.drawText(QRectF(kSquare + kGap, 0, width() - kSquare - kGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace tavolune
