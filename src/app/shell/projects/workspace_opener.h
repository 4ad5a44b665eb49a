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
//
// PLACEHOLDER until the workspace screen is merged: for now this pushes a plain page naming the
// project and the room, closed by its back control. Replace the body with the workspace screen,
// connected to list.refresh() for its changes; nothing else in the shell needs to change.
QFuture<void> pushWorkspace(PageStack &pages, const ShellInputs &inputs, const Project &project,
                            const Room &room, ProjectListState &list);

} // namespace tavolune
