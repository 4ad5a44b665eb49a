#include "technical_view/legend.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace tavolune {

namespace {
constexpr double kSquare = 10;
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
    // A surface colour may be as pale as the page behind it (about 2:1 on beige): the swatch's
    // outline in the text colour keeps it visible whatever colour the user chose.
    QColor outline = m_textColor;
    outline.setAlphaF(0.85);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(0.5, mid - kSquare / 2 + 0.5, kSquare - 1, kSquare - 1), 2, 2);
    painter.setFont(textFont());
    painter.setPen(m_textColor);
    painter.drawText(QRectF(kSquare + kGap, 0, width() - kSquare - kGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace tavolune
