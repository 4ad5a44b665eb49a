#include "technical_view/view_geometry.h"

#include "core/room.h"
#include "core/support_placement.h"
#include "technical_view/technical_view_state.h"

#include <algorithm>

namespace tavolune {

QPointF ViewGeometry::point(double x, double y, double z) const
{
    if (mode == TechnicalViewMode::perspective)
        return isometricPoint(*room, frame, x, y, z);
    return orthographicPoint(*room, mode, observedWall, rect, x, y, z);
}

QPointF ViewGeometry::supportPoint(const SupportPlacement &support) const
{
    return point(support.xMm, support.yMm, support.zMm);
}

ViewGeometry makeViewGeometry(const Room &room, const TechnicalViewState &state, QSizeF canvasSize,
                              const IsometricFrame &frame)
{
    ViewGeometry geometry;
    geometry.room = &room;
    geometry.mode = state.mode;
    geometry.observedWall = state.observedWall;
    geometry.canvasSize = canvasSize;
    geometry.frame = frame;
    if (state.mode != TechnicalViewMode::perspective)
        geometry.rect = orthographicRect(room, state.mode, state.observedWall, canvasSize,
                                         state.orthographicPan, state.orthographicZoom);
    return geometry;
}

SurfaceBasis perspectiveBasis(const Room &room, const IsometricFrame &frame, MountSurface surface)
{
    const QPointF x = frame.xAxis / std::max(room.lengthMm, 1.0);
    const QPointF y = frame.yAxis / std::max(room.widthMm, 1.0);
    const QPointF z = frame.zAxis / std::max(room.heightMm, 1.0);
    switch (surface) {
    case MountSurface::floor:
        return {z, x, y};
    case MountSurface::ceiling:
        return {-z, x, y};
    case MountSurface::xMin:
        return {x, y, z};
    case MountSurface::xMax:
        return {-x, y, z};
    case MountSurface::yMin:
        return {y, x, z};
    case MountSurface::yMax:
        return {-y, x, z};
    }
    return {z, x, y};
}

bool visibleInSideView(MountSurface surface, MountSurface observedWall)
{
    return !isWall(surface) || surface == observedWall;
}

} // namespace tavolune
