/*
 * Maps between the technical view's canvas and room coordinates in millimetres for direct
 * manipulation: finding the support under the pointer, turning a canvas point back into a room
 * point, and building the guide lines and readings shown for a selection or a measurement.
 * planeAxes picks which two room axes the view's width and height show, and extent gives each
 * axis's length, at least 1 mm. The other functions map through ViewGeometry and format distances
 * with measurementText in the chosen unit.
 */
#include "technical_view/direct_manipulation.h"

#include "core/room.h"
#include "core/support_placement.h"
#include "technical_view/room_drawing.h"
#include "technical_view/support_geometry.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace tavolune {

namespace {

// Within this many pixels of its centre a support is caught even when its plate is tiny.
constexpr double kGrabRadius = 7;

double extent(const Room &room, int axis)
{
    switch (axis) {
    case 0:
        // Clamped to 1 mm so divisions by the extent never meet zero and a room of zero size still
        // maps.
        return std::max(room.lengthMm, 1.0);
    case 1:
        return std::max(room.widthMm, 1.0);
    default:
        return std::max(room.heightMm, 1.0);
    }
}

double coordinate(const PlanPoint &point, int axis)
{
    // Axis 0 is x, 1 is y and any other value is z, matching extent.
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

void setCoordinate(PlanPoint &point, int axis, double value)
{
    (axis == 0 ? point.x : axis == 1 ? point.y : point.z) = value;
}

double distanceToSegment(QPointF point, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // The projection is clamped to the segment, so points beyond an end measure to that end; a
    // segment of zero length measures to a.
    const double t
        = length2 > 0 ? std::clamp(QPointF::dotProduct(point - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = a + ab * t - point;
    return std::hypot(d.x(), d.y());
}

} // namespace

PlaneAxes planeAxes(TechnicalViewMode mode, MountSurface observedWall)
{
    // A side view shows height upwards and, across, y or x as sideViewAlongY decides; every other
    // mode shows the plan's x and y.
    if (mode == TechnicalViewMode::side)
        return {sideViewAlongY(observedWall) ? 1 : 0, 2};
    return {0, 1};
}

double pixelsPerMm(const ViewGeometry &view)
{
    const PlaneAxes axes = planeAxes(view.mode, view.observedWall);
    return view.rect.width() / extent(*view.room, axes.across);
}

PlanPoint planPointAt(const ViewGeometry &view, QPointF canvas, const PlanPoint &depth)
{
    const PlaneAxes axes = planeAxes(view.mode, view.observedWall);
    const QRectF &r = view.rect;
    // Fractions of the rect, clamped to its edges: with the rect at left 100 and 400 wide, a
    // canvas x of 300 gives 0.5, that is half the room's extent on that axis.
    const double across
        = r.width() > 0 ? std::clamp((canvas.x() - r.left()) / r.width(), 0.0, 1.0) : 0.0;
    // The canvas y runs down while the room's up axis runs up, hence the flip.
    const double up
        = r.height() > 0 ? std::clamp(1 - (canvas.y() - r.top()) / r.height(), 0.0, 1.0) : 0.0;
    // The axis not shown on the canvas keeps the value from depth.
    PlanPoint point = depth;
    setCoordinate(point, axes.across, across * extent(*view.room, axes.across));
    setCoordinate(point, axes.up, up * extent(*view.room, axes.up));
    return point;
}

int grabSupportIndex(const ViewGeometry &view, const QList<SupportPlacement> &supports,
                     const QString &selectedId, QPointF point)
{
    // The last support in the list is tried first, so where supports overlap the later one is
    // chosen.
    for (qsizetype i = supports.size() - 1; i >= 0; --i) {
        const SupportPlacement &s = supports[i];
        if (view.mode == TechnicalViewMode::side
            && !visibleInSideView(s.surface, view.observedWall))
            continue;
        const QPointF p = view.supportPoint(s);
        if (std::hypot(p.x() - point.x(), p.y() - point.y()) <= kGrabRadius)
            return int(i);
        if (s.isPipeSaddle()) {
            const QPointF axis = view.point(s.xMm, s.yMm, s.pipeAxisHeightMm());
            // The stretch between a pipe saddle's point and its pipe axis is caught within 4.2
            // pixels.
            if (distanceToSegment(point, p, axis) <= kGrabRadius * 0.6)
                return int(i);
        }
        const Quad quad = platePath(view, s, p, !selectedId.isEmpty() && s.id == selectedId);
        // The bounding box is a cheap rejection before the exact polygon test.
        if (!quadBounds(quad).contains(point))
            continue;
        const QPolygonF polygon(QList<QPointF>(quad.begin(), quad.end()));
        if (polygon.containsPoint(point, Qt::OddEvenFill))
            return int(i);
    }
    // -1 when no support is under the point.
    return -1;
}

SelectionGuides wallDistanceGuides(const Room &room, const SupportPlacement &support,
                                   const ViewGeometry &view, QPointF p, MeasureUnit unit,
                                   bool nearestOnly)
{
    SelectionGuides guides;
    // Perspective views, and supports whose surface the side view does not show, get no guides.
    if (view.isPerspective()
        || (view.mode == TechnicalViewMode::side
            && !visibleInSideView(support.surface, view.observedWall)))
        return guides;
    const PlaneAxes axes = planeAxes(view.mode, view.observedWall);
    const PlanPoint at{support.xMm, support.yMm, support.zMm};
    const QRectF &r = view.rect;

    // Across: the wall at the low end is on the left; up: the low end is at the bottom.
    const double acrossLow = std::max(0.0, coordinate(at, axes.across));
    const double acrossHigh = std::max(0.0, extent(room, axes.across) - acrossLow);
    const double upLow = std::max(0.0, coordinate(at, axes.up));
    const double upHigh = std::max(0.0, extent(room, axes.up) - upLow);

    const auto across = [&](double edgeX, double mm) {
        guides.lines.append(QLineF(p, QPointF(edgeX, p.y())));
        guides.readings.append(
            {QPointF((p.x() + edgeX) / 2 - 22, p.y() - 15), measurementText(unit, mm)});
    };
    const auto up = [&](double edgeY, double mm) {
        guides.lines.append(QLineF(p, QPointF(p.x(), edgeY)));
        guides.readings.append(
            {QPointF(p.x() + 6, (p.y() + edgeY) / 2 - 6), measurementText(unit, mm)});
    };
    // With nearestOnly, exactly one side of each axis is drawn, ties going to the low end: a
    // support at x 1000 in a 4000 mm room shows only the 1000 mm line to the left edge.
    if (!nearestOnly || acrossLow <= acrossHigh)
        across(r.left(), acrossLow);
    if (!nearestOnly || acrossHigh < acrossLow)
        across(r.right(), acrossHigh);
    // The low end of the up axis is the rect's bottom edge, so the lower reading runs downwards.
    if (!nearestOnly || upLow <= upHigh)
        up(r.bottom(), upLow);
    if (!nearestOnly || upHigh < upLow)
        up(r.top(), upHigh);
    return guides;
}

double planDistance(const PlanPoint &a, const PlanPoint &b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

MeasureMark measureMark(const ViewGeometry &view, const QList<PlanPoint> &points, MeasureUnit unit)
{
    MeasureMark mark;
    for (const PlanPoint &point : points)
        mark.points.append(view.point(point.x, point.y, point.z));
    // With fewer than two points only the mapped points are filled in; points past the second are
    // mapped but not measured.
    if (points.size() < 2)
        return mark;
    const QLineF line(mark.points[0], mark.points[1]);
    mark.line = line;
    // The ticks and the text stand across the line; a line too short to have a direction gets
    // upright ticks.
    const double length = line.length();
    const QPointF normal
        = length > 0.5 ? QPointF(-line.dy() / length, line.dx() / length) : QPointF(0, 1);
    for (const QPointF &end : {line.p1(), line.p2()})
        mark.ticks.append(QLineF(end - normal * 6, end + normal * 6));
    // The reading is the distance in room space, not the length on screen, so it stays true under
    // any view.
    mark.text = measurementText(unit, planDistance(points[0], points[1]));
    // Above the line's middle, on the side towards the top of the canvas.
    const QPointF away = normal.y() > 0 ? -normal : normal;
    mark.textCentre = line.center() + away * 14;
    return mark;
}

} // namespace tavolune
