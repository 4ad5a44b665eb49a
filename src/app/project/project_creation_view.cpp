/*
 * Shows a full-window overlay with an endlessly repeating axes animation and one line of message.
 * A QVariantAnimation runs from 0 to 1 over kLoopMs and feeds each value to the AxesView as its
 * progress. Showing the view starts the loop and hiding it stops it, so isAnimating reports true
 * only while it is shown. setMessage keeps the accessible name equal to the visible text.
 */
#include "app/project/project_creation_view.h"

#include "app/widgets/ui_fonts.h"
#include "technical_view/axes_painter.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavolune {

ProjectCreationView::ProjectCreationView(const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_axes(new AxesView(this))
    , m_message(new QLabel(message, this))
    , m_loop(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("projectCreationView"));
    setAccessibleName(message);
    // Covers the shell: nothing under it may be clicked while the work runs.
    setAttribute(Qt::WA_NoMousePropagation);
    // StrongFocus lets the overlay take keyboard focus by tab or click, away from the shell
    // underneath.
    setFocusPolicy(Qt::StrongFocus);
    m_axes->setFixedSize(250, 250);
    setUiFont(m_message, 17, QFont::Medium);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #E7EBEF; background: transparent;"));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_axes, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addStretch();

    m_loop->setStartValue(0.0);
    m_loop->setEndValue(1.0);
    m_loop->setDuration(kLoopMs);
    // A loop count of -1 repeats until stop() is called.
    m_loop->setLoopCount(-1);
    // m_axes is the connection's context, so the link goes away with the axes widget.
    connect(m_loop, &QVariantAnimation::valueChanged, m_axes,
            [this](const QVariant &value) { m_axes->setProgress(value.toDouble()); });
}

void ProjectCreationView::setMessage(const QString &message)
{
    m_message->setText(message);
    setAccessibleName(message);
}

QString ProjectCreationView::message() const
{
    return m_message->text();
}

bool ProjectCreationView::isAnimating() const
{
    return m_loop->state() == QAbstractAnimation::Running;
}

void ProjectCreationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An opaque fill over the whole rect keeps the shell below from showing through.
    painter.fillRect(rect(), QColor(0xFF0E1114));
}

void ProjectCreationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The loop is started after the base handler, each time the view becomes visible.
    m_loop->start();
}

void ProjectCreationView::hideEvent(QHideEvent *event)
{
    // Hidden or removed: the loop stops, it does not run on for a view nobody sees.
    m_loop->stop();
    QWidget::hideEvent(event);
}

} // namespace tavolune
