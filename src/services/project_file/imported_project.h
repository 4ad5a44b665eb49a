#pragma once

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"

#include <QList>

namespace tavolune {

// A project as read from a project file, with new identifiers throughout: the rooms point to the
// new project, the supports to their new rooms.
struct ImportedProject
{
    Project project;
    QList<Room> rooms; // in file order
    // Every room's supports, room after room, each room's in file order.
    QList<SupportPlacement> supports;
};

} // namespace tavolune
