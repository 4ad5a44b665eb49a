#pragma once

#include "core/enums.h"
#include "core/support_placement.h"

#include <QList>

namespace tavolune {

// One point of the pipe route, plan coordinates in millimetres; z is the pipe axis height.
struct PipeRoutePoint
{
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const PipeRoutePoint &) const = default;
};

// The pipe saddles alone, by route order, then by lower-cased label.
QList<SupportPlacement> orderedPipeSupports(const QList<SupportPlacement> &supports);

// The route of the room's one pipe through its saddles; empty without a saddle. Heights change
// only at the saddles; each leg bends once, at 45° or at a right angle.
QList<PipeRoutePoint> buildPipeRoute(const QList<SupportPlacement> &supports, PipeRouteMode mode);

} // namespace tavolune
