/*
 * Places a support's plate in the room. Angles turn offsets within a surface's (u, v) plane, and
 * surfaceFrame gives each mounting surface's directions in the room. onSurface then carries a (u,
 * v) offset to a room point. plateOutline and plateHoles chain these steps: corners or hole
 * centres are first turned in the plate's own plane, then laid onto the surface around the given
 * centre.
 */
#include "core/plate_geometry.h"

#include "core/hole_layout.h"
#include "core/support_placement.h"

#include <cmath>
#include <numbers>

namespace tavolune {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

QPointF turned(QPointF p, double degrees)
{
    const double theta = radians(degrees);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The standard rotation matrix. Turning (1, 0) by 90° gives (cos 90°, sin 90°), which is (0,
    // 1) up to rounding.
    return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

PlateAxes plateAxes(double lengthMm, double widthMm, double rotationDeg)
{
    const double theta = radians(rotationDeg);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double hl = lengthMm / 2;
    const double hw = widthMm / 2;
    // The half-length and half-width vectors turned by theta. Length 200 and width 100 at 0° give
    // along (100, 0) and across (0, 50); at 90° they give about (0, 100) and (−50, 0).
    return {QPointF(hl * c, hl * s), QPointF(-hw * s, hw * c)};
}

std::array<QPointF, 4> quadAround(QPointF c, QPointF a, QPointF b)
{
    // Fed with plateAxes, the points come in the same order as plateCorners: the first is the (−,
    // −) corner.
    return {c - a - b, c + a - b, c + a + b, c - a + b};
}

std::array<QPointF, 4> plateCorners(double lengthMm, double widthMm, double rotationDeg)
{
    const double hl = lengthMm / 2;
    const double hw = widthMm / 2;
    return {turned(QPointF(-hl, -hw), rotationDeg), turned(QPointF(hl, -hw), rotationDeg),
            turned(QPointF(hl, hw), rotationDeg), turned(QPointF(-hl, hw), rotationDeg)};
}

std::array<QPointF, 4> plateCorners(const SupportPlacement &support)
{
    return plateCorners(support.plateLengthMm, support.plateWidthMm, support.rotationDeg);
}

QList<QPointF> plateHoleOffsets(const SupportPlacement &support)
{
    QList<QPointF> offsets = supportHoleCenters(support);
    for (QPointF &hole : offsets)
        hole = turned(hole, support.rotationDeg);
    return offsets;
}

SurfaceFrame surfaceFrame(MountSurface surface)
{
    constexpr Point3 x{1, 0, 0};
    constexpr Point3 y{0, 1, 0};
    constexpr Point3 z{0, 0, 1};
    // Each normal is a unit axis pointing into the room. Opposite surfaces share u and v, so the
    // ceiling is the floor frame with its normal reversed.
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
    // Values outside the listed cases get the floor frame.
    return {z, x, y};
}

Point3 onSurface(const SurfaceFrame &frame, Point3 at, QPointF uv)
{
    // The normal is not used, so the result stays in the surface's plane through at.
    return at + frame.u * uv.x() + frame.v * uv.y();
}

std::array<Point3, 4> plateOutline(const SupportPlacement &support, Point3 centre)
{
    const SurfaceFrame frame = surfaceFrame(support.surface);
    const std::array<QPointF, 4> corners = plateCorners(support);
    return {onSurface(frame, centre, corners[0]), onSurface(frame, centre, corners[1]),
            onSurface(frame, centre, corners[2]), onSurface(frame, centre, corners[3])};
}

QList<Point3> plateHoles(const SupportPlacement &support, Point3 centre)
{
    const SurfaceFrame frame = surfaceFrame(support.surface);
    QList<Point3> holes;
    for (const QPointF &offset : plateHoleOffsets(support))
        holes.append(onSurface(frame, centre, offset));
    return holes;
}

} // namespace tavolune
