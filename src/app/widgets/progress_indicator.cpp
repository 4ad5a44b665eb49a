/*
 * Draws a 270-degree arc in the palette's highlight colour and spins it by moving its start angle
 * through a looping 0 to 360 animation that repaints on every step. The animation runs only
 * between show and hide.
 */
#include "app/widgets/progress_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavolune {

ProgressIndicator::ProgressIndicator(int side, qreal strokeWidth, QWidget *parent)
    : QWidget(parent)
    , m_strokeWidth(strokeWidth)
    , m_spin(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1100);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_strokeWidth / 2 + 1;
    const QRectF arcRect = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPen pen(palette().color(QPalette::Highlight), m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // QPainter angles are sixteenths of a degree, counter-clockwise positive, so negating spins
    // the arc clockwise; a value of 90 gives start -1440.
    const int start = -qRound(m_spin->currentValue().toDouble() * 16);
    painter.drawArc(arcRect, start, 270 * 16);
}

void ProgressIndicator::showEvent(QShowEvent *event)
{
    m_spin->start();
    QWidget::showEvent(event);
}

void ProgressIndicator::hideEvent(QHideEvent *event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}

} // namespace tavolune
