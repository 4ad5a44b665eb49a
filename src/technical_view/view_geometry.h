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

// In-plane axes of a plate on a surface (u along the plate length, v along its width) and the
// normal pointing into the room, in canvas pixels per millimetre.
struct SurfaceBasis
{
    QPointF n;
    QPointF u;
    QPointF v;
};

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

SurfaceBasis perspectiveBasis(const Room &room, const IsometricFrame &frame, MountSurface surface);

// Whether the side view of observedWall shows supports fixed to this surface.
bool visibleInSideView(MountSurface surface, MountSurface observedWall);

} // namespace tavolune
