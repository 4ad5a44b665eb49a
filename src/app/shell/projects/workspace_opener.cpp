#include "app/shell/projects/workspace_opener.h"

#include "app/shell/projects/project_list_state.h"
#include "app/widgets/page_header.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/ui_fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavolune {

QFuture<void> pushWorkspace(PageStack &pages, const ShellInputs &inputs, const Project &project,
                            const Room &room, ProjectListState &list)
{
    Q_UNUSED(list); // the workspace's change notice goes here once it lands
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("workspacePlaceholder"));
    page->setProperty("tavRole", QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setProperty("projectId", project.id);
    page->setProperty("roomId", room.id);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header
        = new PageHeader(project.name + QStringLiteral(" — ") + room.name,
                         inputs.strings.pick("Back", "Retour"), inputs.theme().onSurface, page);
    column->addWidget(header);
    auto *body = new QLabel(room.name, page);
    body->setAlignment(Qt::AlignCenter);
    setUiFont(body, 21, QFont::DemiBold);
    column->addWidget(body, 1);
    return pages.push(page).then([](const QVariant &) {});
}

} // namespace tavolune
