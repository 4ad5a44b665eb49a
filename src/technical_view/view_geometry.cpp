/*
 * Fixes one picture's projection in a ViewGeometry so that every point goes through the same
 * mapping. makeViewGeometry copies the view state and computes the orthographic rectangle once for
 * the top and side views. In perspective it keeps the caller's frame instead. point then sends
 * each plan point through the matching function in view_projection.
 */
#include "technical_view/view_geometry.h"

#include "core/room.h"
#include "core/support_placement.h"
#include "technical_view/technical_view_state.h"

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

// The room is held by pointer, so it must outlive the geometry. rect is computed only for the top
// and side views; in perspective it stays empty.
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
    return surfaceBasis(isometricProjection(room, frame), surface);
}

// Surfaces that isWall rejects are always shown. A wall shows only when it is the wall being
// observed.
bool visibleInSideView(MountSurface surface, MountSurface observedWall)
{
    return !isWall(surface) || surface == observedWall;
}

} // namespace tavolune
