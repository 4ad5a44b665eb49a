#include "app/shell/projects/workspace_opener.h"

#include "app/shell/projects/project_list_state.h"
#include "app/widgets/page_stack.h"
#include "app/workspace/workspace_screen.h"

#include <QPointer>

namespace tavolune {

QFuture<void> pushWorkspace(PageStack &pages, const ShellInputs &inputs, const Project &project,
                            const Room &room, ProjectListState &list)
{
    WorkspaceInputs workspace;
    workspace.project = project;
    workspace.room = room;
    workspace.store = inputs.store;
    workspace.unit = inputs.unit;
    workspace.palette = inputs.palette;
    workspace.strings = inputs.strings;
    workspace.themeStyle = inputs.themeStyle;
    // Every stored change refreshes the cards behind the workspace; the list may be gone first.
    workspace.onChanged = [list = QPointer<ProjectListState>(&list), id = project.id] {
        if (list) {
            list->forgetPreview(id);
            list->refresh();
        }
    };
    auto *screen = new WorkspaceScreen(workspace, pages.width());
    screen->setProperty("projectId", project.id);
    screen->setProperty("roomId", room.id);
    return pages.push(screen).then([](const QVariant &) {});
}

} // namespace tavolune
