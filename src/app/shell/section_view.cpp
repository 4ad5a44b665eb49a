#include "app/shell/section_view.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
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
    centring->addWidget(m_column, 10000, Qt::AlignTop);
    centring->addStretch(1);
    setWidget(holder);
    viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);

    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(kTransitionMs);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        const double in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        const double out = QEasingCurve(QEasingCurve::InCubic).valueForProgress(t);
        if (m_content) {
            if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_content->graphicsEffect()))
                effect->setOpacity(in);
            const int lift = qRound((1 - in) * 0.025 * m_content->height());
            m_column->layout()->setContentsMargins(0, lift, 0, 0);
        }
        if (m_outgoing) {
            if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_outgoing->graphicsEffect()))
                effect->setOpacity(1 - out);
        }
    });
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        if (m_content)
            m_content->setGraphicsEffect(nullptr);
        m_column->layout()->setContentsMargins(0, 0, 0, 0);
        if (m_outgoing) {
            m_outgoing->deleteLater();
            m_outgoing = nullptr;
        }
    });
}

void SectionView::setContent(QWidget *content, bool animated)
{
    m_transition->stop();
    if (m_outgoing) {
        m_outgoing->deleteLater();
        m_outgoing = nullptr;
    }
    if (m_content) {
        if (animated && isVisible()) {
            // The old section fades out as a picture over the viewport, so its widgets can go.
            m_outgoing = new QLabel(viewport());
            m_outgoing->setPixmap(m_content->grab());
            m_outgoing->move(m_content->mapTo(viewport(), QPoint(0, 0)));
            m_outgoing->resize(m_content->size());
            m_outgoing->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_outgoing->setGraphicsEffect(new QGraphicsOpacityEffect(m_outgoing));
            m_outgoing->show();
        }
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_column->layout()->addWidget(content);
    verticalScrollBar()->setValue(0);
    if (animated && isVisible()) {
        auto *effect = new QGraphicsOpacityEffect(content);
        effect->setOpacity(0);
        content->setGraphicsEffect(effect);
        m_transition->start();
    } else {
        m_column->layout()->setContentsMargins(0, 0, 0, 0);
    }
}

} // namespace tavolune
