#pragma once

#include "core/enums.h"

#include <QList>
#include <QPointF>

#include <array>

namespace tavolune {

struct SupportPlacement;

// A point or a direction in millimetres. In the room: x along its length, y along its width, z up
// from the floor. In a plate's own model: x along its length, y along its width, z across it.
struct Point3
{
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const Point3 &) const = default;
};

inline Point3 operator+(Point3 a, Point3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Point3 operator-(Point3 a, Point3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3 operator-(Point3 a)
{
    return {-a.x, -a.y, -a.z};
}
inline Point3 operator*(Point3 a, double k)
{
    return {a.x * k, a.y * k, a.z * k};
}

// The one conversion of a stored angle, so that the screen, the paper and the DXF turn a plate by
// exactly the same amount.
double radians(double degrees);

// p turned by the given angle, counter-clockwise when the second axis points up: the sense in
// which a support's rotation turns its plate on its surface.
QPointF turned(QPointF p, double degrees);

// The half-length and half-width of a turned plate as vectors of its surface's (u, v) plane.
struct PlateAxes
{
    QPointF along;  // from the centre to the middle of a short side
    QPointF across; // from the centre to the middle of a long side
};
PlateAxes plateAxes(double lengthMm, double widthMm, double rotationDeg);

// The quadrilateral c − a − b, c + a − b, c + a + b, c − a + b: a plate's corners from its centre
// and half-axes, in the order every drawing of a plate uses.
std::array<QPointF, 4> quadAround(QPointF c, QPointF a, QPointF b);

// A plate's corners relative to its centre in the (u, v) plane, in the order (−, −), (+, −),
// (+, +), (−, +) of its own axes.
std::array<QPointF, 4> plateCorners(double lengthMm, double widthMm, double rotationDeg);
std::array<QPointF, 4> plateCorners(const SupportPlacement &support);

// The hole centres relative to the plate centre in the (u, v) plane, turned with the plate.
QList<QPointF> plateHoleOffsets(const SupportPlacement &support);

// How a surface's own coordinates lie in the room: u and v span the surface (a plate's length runs
// along u at zero rotation), normal points into the room. Floor and ceiling: u = x, v = y; the
// walls xMin and xMax: u = y, v = z; the walls yMin and yMax: u = x, v = z.
struct SurfaceFrame
{
    Point3 normal;
    Point3 u;
    Point3 v;
};
SurfaceFrame surfaceFrame(MountSurface surface);

// The room point at (u, v) from the given point of the surface.
Point3 onSurface(const SurfaceFrame &frame, Point3 at, QPointF uv);

// A plate's corners and hole centres in the room, around the given centre (the stored position,
// or the one a drawing holds inside the room).
std::array<Point3, 4> plateOutline(const SupportPlacement &support, Point3 centre);
QList<Point3> plateHoles(const SupportPlacement &support, Point3 centre);

} // namespace tavolune
