#pragma once

#include "core/room.h"
#include "core/support_placement.h"
#include "tests/support/demo_data.h"

#include <QList>

namespace tavolune::testing {

// A room whose pipe runs through three saddles, with one plate beside them.
Room pipeRoom();
QList<SupportPlacement> pipeSupports();

SupportPlacement plate(QString id, QString label, MountSurface surface, double x, double y,
                       double z, double length = 240, double width = 160);
SupportPlacement saddle(QString id, QString label, double x, double y, double z, int routeOrder,
                        double diameter = 114.3, double height = 900);

} // namespace tavolune::testing
