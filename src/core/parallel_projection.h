#pragma once

#include "core/enums.h"
#include "core/plate_geometry.h"

#include <QPointF>

namespace tavolune {

// A parallel projection of the room onto a flat drawing: where the room's origin lands and how far
// one millimetre along each room axis moves on the drawing. The screen's perspective and the
// report's are both of this kind, with their own axes.
struct ParallelProjection
{
    QPointF origin;
    QPointF x;
    QPointF y;
    QPointF z;

    QPointF map(Point3 p) const { return origin + along(p); }
    QPointF map(double px, double py, double pz) const { return map(Point3{px, py, pz}); }
    // The drawing displacement of a room displacement.
    QPointF along(Point3 d) const { return x * d.x + y * d.y + z * d.z; }
};

// A surface's frame as drawn, in drawing units per millimetre: u along a plate's length at zero
// rotation, v along its width, n into the room.
struct SurfaceBasis
{
    QPointF n;
    QPointF u;
    QPointF v;

    // The drawing displacement of (u, v) millimetres on the surface.
    QPointF along(QPointF uv) const { return u * uv.x() + v * uv.y(); }
};
SurfaceBasis surfaceBasis(const ParallelProjection &projection, MountSurface surface);

} // namespace tavolune
