#pragma once

#include "app/shell/shell_inputs.h"
#include "core/project.h"
#include "core/room.h"

#include <QFuture>

namespace tavolune {

class PageStack;
class ProjectListState;

// The one place where the home shell shows a room's workspace in front of itself. The future
// ends when the workspace is closed; every change the workspace stores meanwhile asks list to
// re-read itself.
QFuture<void> pushWorkspace(PageStack &pages, const ShellInputs &inputs, const Project &project,
                            const Room &room, ProjectListState &list);

} // namespace tavolune
