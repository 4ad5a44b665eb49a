#include "app/shell/projects/workspace_opener.h"

#include "app/shell/projects/project_list_state.h"
#include "app/widgets/page_stack.h"
#include "app/workspace/workspace_state.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace tavolune {

namespace {

constexpr int kIdleDelayMs = 50;

WorkspaceInputs lookOf(const ShellInputs &inputs)
{
    WorkspaceInputs look;
    look.unit = inputs.unit;
    look.palette = inputs.palette;
    look.strings = inputs.strings;
    look.themeStyle = inputs.themeStyle;
    return look;
}

} // namespace

WorkspaceSpare::WorkspaceSpare(PageStack &pages)
    : QObject(&pages)
    , m_pages(pages)
{
    setObjectName(QStringLiteral("workspaceSpare"));
}

WorkspaceSpare &WorkspaceSpare::of(PageStack &pages)
{
    if (auto *spare = pages.findChild<WorkspaceSpare *>(QString(), Qt::FindDirectChildrenOnly))
        return *spare;
    return *new WorkspaceSpare(pages);
}

void WorkspaceSpare::want(const WorkspaceInputs &look)
{
    WorkspaceInputs kept;
    kept.unit = look.unit;
    kept.palette = look.palette;
    kept.strings = look.strings;
    kept.themeStyle = look.themeStyle;
    if (m_spare && !WorkspaceScreen::sameLook(m_spare->inputs(), kept))
        drop();
    m_look = kept;
}

WorkspaceScreen *WorkspaceSpare::take(const WorkspaceInputs &look)
{
    if (!m_spare)
        return nullptr;
    if (!WorkspaceScreen::sameLook(m_spare->inputs(), look)
        || m_spare->isWide() != (m_pages.width() >= WorkspaceScreen::kWideFrom)) {
        drop();
        return nullptr;
    }
    WorkspaceScreen *screen = m_spare;
    m_spare = nullptr;
    return screen;
}

void WorkspaceSpare::drop()
{
    if (m_spare)
        m_spare->deleteLater();
    m_spare = nullptr;
}

void WorkspaceSpare::makeAfterPaint(std::function<bool()> ready)
{
    m_ready = std::move(ready);
    if (m_waiting)
        return;
    m_waiting = true;
    // Only while waiting: a paint anywhere in the window is what tells the screen is up.
    qApp->installEventFilter(this);
}

bool WorkspaceSpare::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !m_waiting || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_pages.window() || (m_ready && !m_ready()))
        return false;
    m_waiting = false;
    m_ready = nullptr;
    qApp->removeEventFilter(this);
    // A little after the paint: the events it let through, and the first look at what it
    // showed, go before the screen is made.
    QTimer::singleShot(kIdleDelayMs, this, &WorkspaceSpare::make);
    return false;
}

void WorkspaceSpare::make()
{
    if (m_spare || !m_look)
        return;
    // A room opened meanwhile comes first: its supports are shown before any screen is made.
    if (auto *top = qobject_cast<WorkspaceScreen *>(m_pages.topPage());
        top && top->state()->loading()) {
        makeAfterPaint(
            [top = QPointer<WorkspaceScreen>(top)] { return !top || !top->state()->loading(); });
        return;
    }
    m_spare = WorkspaceScreen::makeUnbound(*m_look, m_pages.size(), &m_pages);
}

QFuture<void> pushWorkspace(PageStack &pages, const ShellInputs &inputs, const Project &project,
                            const Room &room, ProjectListState &list)
{
    WorkspaceInputs workspace = lookOf(inputs);
    workspace.project = project;
    workspace.room = room;
    workspace.store = inputs.store;
    // Every stored change refreshes the cards behind the workspace; the list may be gone first.
    workspace.onChanged = [list = QPointer<ProjectListState>(&list), id = project.id] {
        if (list) {
            list->forgetPreview(id);
            list->refresh();
        }
    };
    WorkspaceSpare &spare = WorkspaceSpare::of(pages);
    WorkspaceScreen *screen = spare.take(workspace);
    if (screen)
        screen->bind(workspace);
    else
        screen = new WorkspaceScreen(workspace, pages.width());
    screen->setProperty("projectId", project.id);
    screen->setProperty("roomId", room.id);
    QFuture<void> closed = pages.push(screen).then([](const QVariant &) {});
    // The next one once this room shows: made meanwhile, it would hold back the room's own paint.
    spare.want(workspace);
    spare.makeAfterPaint([screen = QPointer<WorkspaceScreen>(screen)] {
        return !screen || !screen->state()->loading();
    });
    return closed;
}

void keepWorkspaceReady(PageStack &pages, const ShellInputs &inputs)
{
    WorkspaceSpare &spare = WorkspaceSpare::of(pages);
    spare.want(lookOf(inputs));
    if (!spare.spare() && !spare.waitingForPaint())
        spare.makeAfterPaint();
}

} // namespace tavolune
