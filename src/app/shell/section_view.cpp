/*
 * Shows one section at a time in a scroll area whose holder centres a column capped at kMaxWidth.
 * setContent swaps sections: it stops any slide, drops the previous snapshot, may cover the
 * viewport with a fading picture of the old section, and schedules the old section for deletion.
 * It then starts the slide, which lowers the column's top margin from a lift down to zero.
 */
#include "app/shell/section_view.h"

#include "app/widgets/fading_snapshot.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavolune {

SectionView::SectionView(QWidget *parent)
    : QScrollArea(parent)
    , m_column(new QWidget)
    , m_transition(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sectionView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    holder->setProperty("tavRole", QStringLiteral("scrollContent"));
    auto *centring = new QHBoxLayout(holder);
    centring->setContentsMargins(28, 26, 28, 60);
    m_column->setMaximumWidth(kMaxWidth);
    auto *columnLayout = new QVBoxLayout(m_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // The stretches share what the column leaves once it reaches its maximum width.
    centring->addStretch(1);
    // A factor of 10000 against 1 and 1 gives the column nearly all the width while it is below
    // its maximum.
    centring->addWidget(m_column, 10000, Qt::AlignTop);
    centring->addStretch(1);
    setWidget(holder);
    viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);

    // Tab goes from control to control, and the view follows the focus; the view itself is no
    // stop of its own.
    setFocusPolicy(Qt::NoFocus);

    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(kTransitionMs);
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (!m_content)
            return;
        // The lift is 2.5 % of the content height, shrinking as the value rises: for a height of
        // 800 it is 20 px at the start, 10 px at 0.5 and 0 at the end.
        const int lift = qRound((1 - value.toDouble()) * 0.025 * m_content->height());
        m_column->layout()->setContentsMargins(0, lift, 0, 0);
    });
    connect(m_transition, &QVariantAnimation::finished, this,
            [this] { m_column->layout()->setContentsMargins(0, 0, 0, 0); });
}

void SectionView::setContent(QWidget *content, bool animated)
{
    // Stopping does not emit finished, so a lift left mid-way is cleared either by the new slide
    // or by the reset at the end.
    m_transition->stop();
    if (m_outgoing)
        m_outgoing->deleteLater();
    // A fade needs an old section to picture and a view on screen.
    const bool fade = animated && m_content && isVisible();
    if (fade)
        m_outgoing = FadingSnapshot::cover(this, viewport()->geometry(), kTransitionMs);
    if (m_content) {
        // Hidden at once because deleteLater keeps it in the column until the event loop runs, and
        // it would otherwise still take up room there.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_column->layout()->addWidget(content);
    // Each new section starts at its top.
    verticalScrollBar()->setValue(0);
    if (animated && isVisible())
        m_transition->start();
    else
        m_column->layout()->setContentsMargins(0, 0, 0, 0);
}

} // namespace tavolune
