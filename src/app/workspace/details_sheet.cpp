/*
 * Shows the inspector in a panel that slides up over its host and shades the rest of it. One
 * animation, m_slide, runs from 0 to 1 on open() and back toward 0 on dismiss(). Each step calls
 * place(), which sets the panel's top from that value, and paintEvent() draws the shade with an
 * alpha that follows the same value. The host's resizes reach the event filter, so the sheet keeps
 * covering the host. When the closing slide finishes the sheet deletes itself, so a dismissed
 * sheet cannot be opened again.
 */
#include "app/workspace/details_sheet.h"

#include "app/workspace/inspector.h"
#include "app/workspace/workspace_state.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavolune {

// m_panel is built before m_inspector, which takes it as parent; the members are declared in that
// order.
DetailsSheet::DetailsSheet(WorkspaceState *state, const TavolTheme &theme, QWidget *host)
    : QWidget(host)
    , m_panel(new QWidget(this))
    , m_inspector(new Inspector(state, theme, m_panel))
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("detailsSheet"));
    // Clicked, the sheet keeps Escape for itself; Tab only stops on what it holds.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(state->strings()(QStringLiteral("supportDetails")));
    m_panel->setObjectName(QStringLiteral("detailsSheetPanel"));
    m_panel->setProperty("tavRole", QStringLiteral("sheet"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setAccessibleName(state->strings()(QStringLiteral("supportDetails")));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    // The drag handle every sheet shows at its top.
    auto *handle = new QWidget(m_panel);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(theme.outline.name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addWidget(m_inspector, 1);
    // The host's resize events come to eventFilter(), which stretches the sheet over the host
    // again.
    host->installEventFilter(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step moves the panel, and place() also repaints the shade.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this] { place(); });
    // Only the closing slide ends in deletion; the end of the opening slide does nothing here.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            deleteLater();
    });
    hide();
}

void DetailsSheet::open()
{
    // The sheet covers the host before placing, because place() works from this widget's height.
    setGeometry(parentWidget()->rect());
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    // place() reads a value that is not valid as 0, which puts the panel just below the bottom
    // edge before the first frame.
    place();
    show();
    raise();
    m_slide->start();
    m_inspector->setFocus();
    focusNextChild();
}

void DetailsSheet::dismiss()
{
    // A second dismiss while closing returns at once, so closed() is sent only once.
    if (m_closing)
        return;
    m_closing = true;
    emit closed();
    m_slide->stop();
    // The slide back starts from where it stands, so a dismiss during the opening reverses from
    // there; with no value yet it starts fully shown at 1.0.
    m_slide->setStartValue(m_slide->currentValue().isValid() ? m_slide->currentValue() : 1.0);
    m_slide->setEndValue(0.0);
    m_slide->setEasingCurve(QEasingCurve::InCubic);
    m_slide->start();
}

void DetailsSheet::place()
{
    const double shown
        = m_slide->currentValue().isValid() ? m_slide->currentValue().toDouble() : 0.0;
    // With a host 1000 high the panel is 820 high; at 0.5 its top is 1000 − 410 = 590, at 1 it is
    // 180, and at 0 it is 1000, just off the bottom.
    const int height = int(this->height() * kHeightShare);
    const int top = this->height() - int(height * shown);
    m_panel->setGeometry(0, top, width(), height);
    update();
}

bool DetailsSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void DetailsSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the sheet and stops there, so the page behind stays open.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DetailsSheet::mousePressEvent(QMouseEvent *event)
{
    // A press on the shade outside the panel dismisses; the press is accepted either way, so
    // nothing behind the sheet receives it.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void DetailsSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double shown
        = m_slide->currentValue().isValid() ? m_slide->currentValue().toDouble() : 0.0;
    // The shade darkens with the slide, from alpha 0 when hidden to 0x8A when fully shown.
    painter.fillRect(rect(), QColor(0, 0, 0, int(0x8A * shown)));
}

} // namespace tavolune
