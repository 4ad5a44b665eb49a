/*
 * Turns supports into canvas shapes for the technical drawing: plate outlines for each view mode,
 * their bounding boxes, the thickness offset and hole rings of a plate in the perspective, and the
 * outline of a pipe saddle. In top and side views platePath scales millimetres by the view
 * rectangle. In the perspective it projects the plate axes through a surface basis, and the
 * thickness and hole helpers take that basis directly. Several helpers raise tiny projected sizes
 * to a minimum, so that small or distant plates stay visible.
 */
#include "technical_view/support_geometry.h"

#include "core/plate_geometry.h"
#include "core/room.h"
#include "core/support_placement.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavolune {

namespace {

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

} // namespace

// plateAxes turns the size and angle into along and across vectors, and quadAround lays the four
// corners around c from them.
Quad rotatedRect(QPointF c, double w, double h, double angleDeg)
{
    // The canvas's y points down, so the plate's counter-clockwise turn shows clockwise here.
    const PlateAxes axes = plateAxes(w, h, angleDeg);
    return quadAround(c, axes.along, axes.across);
}

// Example: (1, 0) has length 1 and becomes (3, 0). (5, 0) is returned unchanged, and (0, 0) stays
// zero because of the len > 0 test.
QPointF visibleVector(QPointF v)
{
    const double len = length(v);
    if (len > 0 && len < 3)
        return v * (3 / len);
    return v;
}

Quad platePath(const ViewGeometry &view, const SupportPlacement &support, QPointF p, bool selected)
{
    const Room &room = *view.room;
    // The selected plate keeps at least 4 px on each side and the others 3 px; the lambda applies
    // this floor to both sides of every orthographic outline.
    const double minSide = selected ? 4 : 3;
    auto boxed = [&](double w, double h, double rotation) {
        return rotatedRect(p, std::max(w, minSide), std::max(h, minSide), rotation);
    };

    switch (view.mode) {
    case TechnicalViewMode::top: {
        // Pixels per millimetre along each canvas axis; the max with 1 keeps a zero-size room from
        // dividing by zero. Example: a 600 px wide rect over a 6000 mm long room gives 0.1 px/mm,
        // so a 200 mm plate spans 20 px.
        const double sx = view.rect.width() / std::max(room.lengthMm, 1.0);
        const double sy = view.rect.height() / std::max(room.widthMm, 1.0);
        switch (support.surface) {
        case MountSurface::floor:
        case MountSurface::ceiling:
            // Canvas y points down while plan y points up: the turn is mirrored.
            return boxed(support.plateLengthMm * sx, support.plateWidthMm * sy,
                         -support.rotationDeg);
        // Wall plates are seen edge-on from above: their thickness runs across the wall, their
        // length runs along it, and rotation is dropped.
        case MountSurface::xMin:
        case MountSurface::xMax:
            return boxed(support.plateThicknessMm * sx, support.plateLengthMm * sy, 0);
        case MountSurface::yMin:
        case MountSurface::yMax:
            return boxed(support.plateLengthMm * sx, support.plateThicknessMm * sy, 0);
        }
        break;
    }
    case TechnicalViewMode::side: {
        // The horizontal canvas axis follows the room's width when sideViewAlongY says so and its
        // length otherwise; the vertical axis always follows the height.
        const bool alongY = sideViewAlongY(view.observedWall);
        const double sh = view.rect.width() / std::max(alongY ? room.widthMm : room.lengthMm, 1.0);
        const double sv = view.rect.height() / std::max(room.heightMm, 1.0);
        // A plate on the observed wall is seen face-on with its own rotation. Any other plate is
        // seen edge-on: its thickness shows vertically, and horizontally it shows its width or its
        // length depending on the viewing axis.
        if (support.surface == view.observedWall)
            return boxed(support.plateLengthMm * sh, support.plateWidthMm * sv,
                         support.rotationDeg);
        const double across = alongY ? support.plateWidthMm : support.plateLengthMm;
        return boxed(across * sh, support.plateThicknessMm * sv, 0);
    }
    // The perspective falls through to the projection after the switch, and so does a top-view
    // surface value outside the listed cases.
    case TechnicalViewMode::perspective:
        break;
    }

    // Here no minSide box applies: the plate's millimetre axes are mapped through the surface
    // basis, and visibleVector keeps each projected edge vector at least 3 px long.
    const SurfaceBasis basis = perspectiveBasis(room, view.frame, support.surface);
    const PlateAxes axes
        = plateAxes(support.plateLengthMm, support.plateWidthMm, support.rotationDeg);
    return quadAround(p, visibleVector(basis.along(axes.along)),
                      visibleVector(basis.along(axes.across)));
}

QRectF quadBounds(const Quad &quad)
{
    // The box is seeded from the first corner, then widened over all four.
    double minX = quad[0].x(), maxX = minX, minY = quad[0].y(), maxY = minY;
    for (const QPointF &q : quad) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

PlateThickness plateThickness(const SurfaceBasis &basis, double thicknessMm)
{
    // The face normal scaled by the thickness is lengthened to 3 px if shorter. The layer count is
    // its pixel length rounded up, but never below 2. Example: a 7.3 px offset gives 8 layers, and
    // a 0.5 px one becomes 3 px and gives 3 layers.
    QPointF t = basis.n * thicknessMm;
    const double len = length(t);
    if (len > 0 && len < 3)
        t *= 3 / len;
    return {t, std::max(int(std::ceil(length(t))), 2)};
}

QList<HoleOutline> plateHoleOutlines(const SurfaceBasis &basis, QPointF p,
                                     const SupportPlacement &support)
{
    // The radius is half the diameter but at least 1 mm. u and v give its two projected semi-axes,
    // so the circle becomes an ellipse on the face.
    const double r = std::max(support.holeDiameterMm / 2, 1.0);
    QPointF a = basis.u * r;
    QPointF b = basis.v * r;
    const double c = std::max(length(a), length(b));
    // Example: projected radii of 1.1 and 0.8 px give c = 1.1, so both vectors are doubled; the
    // larger reaches 2.2 px and their ratio is kept.
    if (c > 0 && c < 2.2) {
        // A hole is never drawn smaller than a visible dot.
        a *= 2.2 / c;
        b *= 2.2 / c;
    }

    // The unit circle is sampled once, at kHoleOutlinePoints evenly spaced angles, and reused by
    // every call.
    static const auto ring = [] {
        std::array<QPointF, kHoleOutlinePoints> unit;
        for (int i = 0; i < kHoleOutlinePoints; ++i) {
            const double t = 2 * std::numbers::pi * i / kHoleOutlinePoints;
            unit[i] = QPointF(std::cos(t), std::sin(t));
        }
        return unit;
    }();

    QList<HoleOutline> outlines;
    const QList<QPointF> centres = plateHoleOffsets(support);
    outlines.reserve(centres.size());
    // Each hole offset from plateHoleOffsets is mapped through basis.along and added to the
    // plate's projected point p.
    for (const QPointF &h : centres) {
        const QPointF q = p + basis.along(h);
        HoleOutline outline;
        for (int i = 0; i < kHoleOutlinePoints; ++i)
            outline[i] = q + a * ring[i].x() + b * ring[i].y();
        outlines.append(outline);
    }
    return outlines;
}

PipeSaddleShape pipeSaddleShape(QPointF base, QPointF axis)
{
    PipeSaddleShape shape;
    shape.base = base;
    shape.axis = axis;
    const QPointF d = axis - base;
    const double len = length(d);
    // Braces appear only when the post is longer than 8 px. They start 10 px either side of the
    // base, along the post's unit normal e, and meet 34 % of the way up the post.
    if (len > 8) {
        const QPointF e(-d.y() / len, d.x() / len);
        const QPointF top = base + d * 0.34;
        shape.hasBraces = true;
        shape.braceA = QLineF(base - e * 10, top);
        shape.braceB = QLineF(base + e * 10, top);
    }
    // The cradle uses fixed pixel offsets whatever the zoom: its ends sit 10 px either side of the
    // axis point and 5 px above it, and its control points pull the curve 8 px below.
    shape.cradleStart = QPointF(axis.x() - 10, axis.y() - 5);
    shape.cradleControl1 = QPointF(axis.x() - 8, axis.y() + 8);
    shape.cradleControl2 = QPointF(axis.x() + 8, axis.y() + 8);
    shape.cradleEnd = QPointF(axis.x() + 10, axis.y() - 5);
    return shape;
}

} // namespace tavolune
