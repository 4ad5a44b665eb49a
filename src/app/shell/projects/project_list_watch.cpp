/*
 * Drives the state's change checks from a timer that follows the list's visibility. Every event of
 * the list and of its window goes through follow, which moves the filter to the list's current
 * window, stops the timer once the list is off screen, and otherwise starts it and may look at
 * once. Each tick goes to look, which checks visibility again before asking the state.
 */
#include "app/shell/projects/project_list_watch.h"

#include "app/shell/projects/project_list_state.h"

#include <QEvent>
#include <QWidget>

namespace tavolune {

ProjectListWatch::ProjectListWatch(QWidget *list, ProjectListState *state, int intervalMs)
    : QObject(list)
    , m_list(list)
    , m_state(state)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProjectListWatch::look);
    list->installEventFilter(this);
    // Nothing is looked at here: this only picks up the window and starts the timer if the list is
    // already on screen.
    follow(false);
}

bool ProjectListWatch::listOnScreen() const
{
    const QWidget *window = m_list->window();
    return m_list->isVisible() && !(window->windowState() & Qt::WindowMinimized);
}

void ProjectListWatch::follow(bool lookNow)
{
    // The list is built before it has its window: the window is followed from its first show.
    if (QWidget *window = m_list->window(); window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        window->installEventFilter(this);
    }
    if (!listOnScreen()) {
        m_timer.stop();
        return;
    }
    if (!m_timer.isActive())
        m_timer.start();
    if (lookNow)
        look();
}

void ProjectListWatch::look()
{
    if (listOnScreen())
        m_state->checkForChanges();
    else
        m_timer.stop();
}

bool ProjectListWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (watched == m_list || watched == m_window)
            follow(event->type() == QEvent::Show);
        break;
    case QEvent::WindowStateChange:
        if (watched == m_window)
            follow(true);
        break;
    case QEvent::WindowActivate:
        if (watched == m_window)
            follow(true);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavolune
