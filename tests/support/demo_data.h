#pragma once

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"

#include <QList>

namespace tavolune::testing {

// The demonstration records the store seeds (core/demo_records.h), for tests that draw or report
// them without a database.
Project demoProject();
Room demoRoom();
QList<SupportPlacement> demoSupports();

} // namespace tavolune::testing
