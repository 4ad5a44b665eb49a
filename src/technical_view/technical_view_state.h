#pragma once

#include "core/enums.h"
#include "technical_view/view_projection.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

namespace tavolune {

// A point of the room in plan millimetres.
struct PlanPoint
{
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const PlanPoint &) const = default;
};

// Everything about how the room is looked at, owned and filled by the screen that embeds the
// drawing. The defaults are the workspace's reset view.
struct TechnicalViewState
{
    TechnicalViewMode mode = TechnicalViewMode::perspective;
    MountSurface observedWall = MountSurface::yMin; // only read by the side view
    MeasureUnit unit = MeasureUnit::mm;
    double yaw = kDefaultYaw;
    double pitch = kDefaultPitch;
    double zoom = 1;
    double orthographicZoom = 1;
    QPointF orthographicPan;
    QString selectedId; // empty: nothing selected
    // The perspective is centred on the selected support; framing the room turns this off so
    // that the whole room is seen again while that support stays selected.
    bool centreOnSelection = true;
    QSet<QString> selectedIds;       // the others selected with it, outlined too (empty: only one)
    QSet<QString> dimmedIds;         // supports a search leaves out, drawn faded
    QHash<QString, int> photoCounts; // supports with photos and how many: they get a camera mark
    bool showDetails = true;
    bool showPipeRoute = true;
    PipeRouteMode pipeRouteMode = PipeRouteMode::ninety;
    // Direct manipulation: the support being dragged (its guides measure the nearest walls and
    // the pipe route is redrawn only around it), and the measure tool with its picked points.
    QString draggedId;
    bool measuring = false;
    QList<PlanPoint> measurePoints;

    bool operator==(const TechnicalViewState &) const = default;
};

} // namespace tavolune
