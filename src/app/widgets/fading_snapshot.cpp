/*
 * Takes a picture of what the window shows over an area of a host widget, lays it over that area
 * as a child widget, and fades it out. cover renders the top-level window, clipped to the area
 * mapped into window coordinates, at the host's pixel ratio. The constructor starts an animation
 * whose values set m_opacity and trigger repaints, and it deletes the widget once the animation
 * finishes. Mouse events pass through, so the content underneath stays usable during the fade.
 */
#include "app/widgets/fading_snapshot.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace tavolune {

FadingSnapshot *FadingSnapshot::cover(QWidget *host, const QRect &area, int durationMs)
{
    QWidget *top = host->window();
    const qreal ratio = host->devicePixelRatioF();
    // For a 200 by 40 area at ratio 1.5 this gives a 300 by 60 pixmap.
    QPixmap picture((QSizeF(area.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    // The window colour goes down first, so any part the render leaves unpainted stays opaque.
    picture.fill(top->palette().color(QPalette::Window));
    const QRect inTop(host->mapTo(top, area.topLeft()), area.size());
    // The region's top-left lands at the pixmap's origin, which matches the snapshot's geometry.
    top->render(&picture, QPoint(), QRegion(inTop),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    auto *snapshot = new FadingSnapshot(host, picture, durationMs);
    snapshot->setGeometry(area);
    snapshot->show();
    snapshot->raise();
    return snapshot;
}

FadingSnapshot::FadingSnapshot(QWidget *host, QPixmap picture, int durationMs)
    : QWidget(host)
    , m_picture(std::move(picture))
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("fadingSnapshot"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The old picture gives way early: by halfway little of it is left over the new content.
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(durationMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        update();
    });
    // Once finished, the widget deletes itself, so the pointer cover returned must not be kept
    // past the fade.
    connect(m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_fade->start();
}

void FadingSnapshot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace tavolune
