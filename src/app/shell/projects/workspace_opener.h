#pragma once

#include "app/shell/shell_inputs.h"
#include "app/workspace/workspace_screen.h"
#include "core/project.h"
#include "core/room.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace tavolune {

class PageStack;
class ProjectListState;

// The one place where the home shell shows a room's workspace in front of itself. The future
// ends when the workspace is closed; every change the workspace stores meanwhile asks list to
// re-read itself. The screen made ahead is used when it has the shell's look; otherwise the
// screen is built there and then, as without one.
QFuture<void> pushWorkspace(PageStack &pages, const ShellInputs &inputs, const Project &project,
                            const Room &room, ProjectListState &list);

// Has a workspace screen made ahead for the rooms opened with inputs' language, unit, palette
// and theme, once the interface has painted and waits for the user. A screen made for other
// preferences goes at once.
void keepWorkspaceReady(PageStack &pages, const ShellInputs &inputs);

// The screen made ahead, in the page stack beside its pages and hidden: widgets only, no room
// and no store. Each open takes it and the next one is made after the opened room has painted,
// so no two rooms ever share a screen.
class WorkspaceSpare final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceSpare)

public:
    // The one of pages, made on first use.
    static WorkspaceSpare &of(PageStack &pages);

    // The look of the rooms to come (only what is not the room's is kept); a screen made for
    // another one goes.
    void want(const WorkspaceInputs &look);
    // The screen made ahead, handed over, when it matches look and the page stack's width;
    // null otherwise (a screen that does not match goes).
    WorkspaceScreen *take(const WorkspaceInputs &look);
    // A screen is made once a paint in the page stack's window has happened with ready() true
    // (always, without it) and the event loop has run the events waiting behind it.
    void makeAfterPaint(std::function<bool()> ready = {});

    WorkspaceScreen *spare() const { return m_spare; }
    bool waitingForPaint() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WorkspaceSpare(PageStack &pages);
    void make();
    void drop();

    PageStack &m_pages;
    std::optional<WorkspaceInputs> m_look;
    QPointer<WorkspaceScreen> m_spare;
    std::function<bool()> m_ready;
    bool m_waiting = false;
};

} // namespace tavolune
