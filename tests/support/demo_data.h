#pragma once

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"

#include <QList>

namespace tavolune::testing {

// The demonstration project the store seeds: project "Atelier A", room "Local 01" and its three
// supports, as records, for tests that draw or report them without a database.
Project demoProject();
Room demoRoom();
QList<SupportPlacement> demoSupports();

} // namespace tavolune::testing
