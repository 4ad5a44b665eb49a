#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace tavolune {

class ProjectListState;

// Keeps a shown project list in step with the database when another program writes to it (the
// command-line tool importing a project, say): the list asks the state to look again when it is
// shown again, when its window becomes active again, and on a slow timer while it is visible.
// The timer stops while the list is hidden or its window minimised; each look asks only the
// store's revision unless something moved.
class ProjectListWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectListWatch)

public:
    static constexpr int kDefaultIntervalMs = 2000;

    ProjectListWatch(QWidget *list, ProjectListState *state, int intervalMs = kDefaultIntervalMs);

    bool timerRunning() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool listOnScreen() const;
    // Starts or stops the timer as the list is seen or not, and looks once when it comes back.
    void follow(bool lookNow);
    void look();

    QWidget *m_list;
    ProjectListState *m_state;
    QPointer<QWidget> m_window;
    QTimer m_timer;
};

} // namespace tavolune
