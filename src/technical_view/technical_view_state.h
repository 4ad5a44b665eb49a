#pragma once

#include "core/enums.h"
#include "technical_view/view_projection.h"

#include <QPointF>
#include <QSet>
#include <QString>

namespace tavolune {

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
    QString selectedId;        // empty: nothing selected
    QSet<QString> selectedIds; // the others selected with it, outlined too (empty: only one)
    QSet<QString> dimmedIds;   // supports a search leaves out, drawn faded
    bool showDetails = true;
    bool showPipeRoute = true;
    PipeRouteMode pipeRouteMode = PipeRouteMode::ninety;

    bool operator==(const TechnicalViewState &) const = default;
};

} // namespace tavolune
