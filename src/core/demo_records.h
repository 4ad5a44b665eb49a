#pragma once

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"

#include <QList>

namespace tavolune::demo {

// The demonstration project a new database is seeded with: project "Atelier A", its room
// "Local 01" and the room's three supports. The tests draw and report the same records.
Project project();
Room room();
QList<SupportPlacement> supports();

} // namespace tavolune::demo
