#include "app/shell/palette_row.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavolune {

const QList<quint32> &paletteChoices()
{
    static const QList<quint32> choices{0xFFE9A35C, 0xFFD9785D, 0xFF79ADE1, 0xFF63A979,
                                        0xFFB59BE0, 0xFFD7B861, 0xFF84949F};
    return choices;
}

QString colorTooltip(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

ColorDisc::ColorDisc(quint32 argb, QWidget *parent)
    : QAbstractButton(parent)
    , m_argb(argb)
{
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setToolTip(colorTooltip(argb));
    setAccessibleName(colorTooltip(argb));
}

void ColorDisc::setCurrent(bool current, const QColor &ringColor)
{
    m_current = current;
    m_ring = ringColor;
    update();
}

void ColorDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_argb));
    painter.drawEllipse(QRectF(0, 0, 28, 28));
    if (!m_current)
        return;
    // The ring sits inside the disc's edge so that it is not clipped.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_ring, 2.5));
    painter.drawEllipse(QRectF(1.25, 1.25, 25.5, 25.5));
    QPen check(Qt::white, 2.2);
    check.setCapStyle(Qt::RoundCap);
    check.setJoinStyle(Qt::RoundJoin);
    painter.setPen(check);
    // A check mark of size 16, centred.
    QPainterPath mark;
    mark.moveTo(8.0, 14.5);
    mark.lineTo(12.0, 18.5);
    mark.lineTo(20.0, 9.5);
    painter.drawPath(mark);
}

PaletteRow::PaletteRow(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setWordWrap(true);
    for (quint32 argb : paletteChoices()) {
        auto *disc = new ColorDisc(argb, this);
        connect(disc, &QAbstractButton::clicked, this, [this, argb] { emit colorChosen(argb); });
        m_discs.append(disc);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PaletteRow::setLabel(const QString &label)
{
    m_label->setText(label);
    setAccessibleName(label);
}

void PaletteRow::setCurrent(quint32 argb, const QColor &ringColor)
{
    for (ColorDisc *disc : m_discs)
        disc->setCurrent(disc->argb() == argb, ringColor);
}

QList<QRect> PaletteRow::discGeometry(int width) const
{
    QList<QRect> rects;
    int x = kLabelWidth;
    int y = 0;
    for (int i = 0; i < m_discs.size(); ++i) {
        if (x + 28 > width && x > kLabelWidth) {
            x = kLabelWidth;
            y += 28 + kGap;
        }
        rects.append(QRect(x, y, 28, 28));
        x += 28 + kGap;
    }
    return rects;
}

int PaletteRow::heightForWidth(int width) const
{
    const QList<QRect> rects = discGeometry(width);
    return rects.isEmpty() ? 28 : rects.last().bottom() + 1;
}

QSize PaletteRow::sizeHint() const
{
    const int width = kLabelWidth + int(m_discs.size()) * (28 + kGap) - kGap;
    return QSize(width, 28);
}

QSize PaletteRow::minimumSizeHint() const
{
    return QSize(kLabelWidth + 28, 28);
}

void PaletteRow::resizeEvent(QResizeEvent *)
{
    m_label->setGeometry(0, 0, kLabelWidth - 6, 28);
    const QList<QRect> rects = discGeometry(width());
    for (int i = 0; i < m_discs.size(); ++i)
        m_discs[i]->setGeometry(rects[i]);
}

} // namespace tavolune
