#pragma once

#include "core/enums.h"
#include "technical_view/view_projection.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tavolune {

struct Room;
struct SupportPlacement;
struct TechnicalViewState;

// One picture's projection, fixed once: the rectangle of the top and side views or the frame of
// the perspective. Every element of the picture goes through the same one.
struct ViewGeometry
{
    const Room *room = nullptr;
    TechnicalViewMode mode = TechnicalViewMode::top;
    MountSurface observedWall = MountSurface::yMin;
    QSizeF canvasSize;
    QRectF rect;          // top and side views
    IsometricFrame frame; // perspective

    QPointF point(double x, double y, double z) const;
    QPointF supportPoint(const SupportPlacement &support) const;
    bool isPerspective() const { return mode == TechnicalViewMode::perspective; }
};

ViewGeometry makeViewGeometry(const Room &room, const TechnicalViewState &state, QSizeF canvasSize,
                              const IsometricFrame &frame);

// A surface's frame in the perspective, in canvas pixels per millimetre.
SurfaceBasis perspectiveBasis(const Room &room, const IsometricFrame &frame, MountSurface surface);

// Whether the side view of observedWall shows supports fixed to this surface.
bool visibleInSideView(MountSurface surface, MountSurface observedWall);

} // namespace tavolune
