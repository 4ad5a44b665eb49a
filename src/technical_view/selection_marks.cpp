/*
 * Works out the marks drawn for a selected support. In the top and side views these are dashed
 * guide lines with coordinate readings; in the perspective, a cross lying in the support's surface
 * plane. It also decides which support a tap picks. Readings come from room.toSurvey, so they
 * follow the origin corner and swapXY. pickSupportIndex compares taps with
 * ViewGeometry::supportPoint and skips supports not visible in the side view.
 */
#include "technical_view/selection_marks.h"

#include "core/plate_geometry.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "technical_view/room_drawing.h"

#include <cmath>

namespace tavolune {

SelectionGuides selectionGuides(const Room &room, const SupportPlacement &support,
                                TechnicalViewMode mode, MountSurface observedWall,
                                const QRectF &rect, QPointF p, MeasureUnit unit)
{
    SelectionGuides guides;
    const QPointF survey = room.toSurvey(support.xMm, support.yMm);
    const QString sx = measurementText(unit, survey.x());
    const QString sy = measurementText(unit, survey.y());

    if (mode == TechnicalViewMode::side) {
        // In the side view, only supports on the observed wall get guides.
        if (support.surface != observedWall)
            return guides;
        // One line drops from the point to the bottom edge; the other comes in from the left edge
        // to the point.
        guides.lines
            = {QLineF(p, QPointF(p.x(), rect.bottom())), QLineF(QPointF(rect.left(), p.y()), p)};
        // Survey X is plan x unless the axes are swapped; the wall decides which plan axis runs
        // across the picture.
        const bool alongY = sideViewAlongY(observedWall);
        // For example, a wall along Y without swap shows Y, a wall along Y with swap shows X, and
        // a wall not along Y without swap shows X.
        const bool showsX = alongY == room.swapXY;
        const QString reading = showsX ? QStringLiteral("X ") + sx : QStringLiteral("Y ") + sy;
        guides.readings = {{QPointF(p.x() - 24, rect.bottom() + 8), reading},
                           {QPointF(rect.left() + 5, p.y() - 14),
                            QStringLiteral("Z ") + measurementText(unit, support.zMm)}};
        return guides;
    }
    // Past this point only the top view is left, and supports on walls get no guides there.
    if (mode != TechnicalViewMode::top || isWall(support.surface))
        return guides;

    const bool right = room.originCorner == OriginCorner::bottomRight
                       || room.originCorner == OriginCorner::topRight;
    const bool top
        = room.originCorner == OriginCorner::topLeft || room.originCorner == OriginCorner::topRight;
    // The guides end on the two edges that meet at the origin corner, the edges the survey values
    // are measured from.
    const double edgeX = right ? rect.right() : rect.left();
    const double edgeY = top ? rect.top() : rect.bottom();
    const QLineF toHorizontalEdge(p, QPointF(p.x(), edgeY));
    const QLineF toVerticalEdge(p, QPointF(edgeX, p.y()));
    // The line running up or down comes first unless the axes are swapped.
    if (room.swapXY)
        guides.lines = {toVerticalEdge, toHorizontalEdge};
    else
        guides.lines = {toHorizontalEdge, toVerticalEdge};

    const QString horizontalReading
        = room.swapXY ? QStringLiteral("Y ") + sy : QStringLiteral("X ") + sx;
    const QString verticalReading
        = room.swapXY ? QStringLiteral("X ") + sx : QStringLiteral("Y ") + sy;
    // Readings go inside the rectangle: 5 px below a top edge or 17 px above a bottom one. Beside
    // a right edge they shift 82 px left.
    guides.readings = {{QPointF(p.x() - 24, top ? edgeY + 5 : edgeY - 17), horizontalReading},
                       {QPointF(right ? edgeX - 82 : edgeX + 5, p.y() - 14), verticalReading}};
    return guides;
}

std::optional<SelectionTarget> selectionTarget(const SurfaceBasis &basis, double rotationDeg,
                                               QPointF p)
{
    // A unit plate turned as the support is: the same axes every drawing of the plate uses.
    const PlateAxes axes = plateAxes(2, 2, rotationDeg);
    QPointF a = basis.along(axes.along);
    QPointF b = basis.along(axes.across);
    const double g = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
    // The negated test also rejects NaN, so a degenerate basis gives no target.
    if (!(g > 0))
        return std::nullopt;
    // The longer arm is 28 px whatever the zoom; the other keeps the surface's foreshortening.
    a *= 28 / g;
    b *= 28 / g;
    // The square's corners lie at 34% of each arm. On the longer arm that is about 9.5 px each
    // way.
    const QPointF c = a * 0.34;
    const QPointF d = b * 0.34;
    return SelectionTarget{QLineF(p - a, p + a),
                           QLineF(p - b, p + b),
                           {p - c - d, p + c - d, p + c + d, p - c + d},
                           p};
}

int pickSupportIndex(const ViewGeometry &view, const QList<SupportPlacement> &supports, QPointF tap)
{
    // A support must be under 26 px away. The strict comparison keeps the earlier index on a tie.
    double best = 26;
    int picked = -1;
    for (int i = 0; i < supports.size(); ++i) {
        const SupportPlacement &s = supports[i];
        if (view.mode == TechnicalViewMode::side
            && !visibleInSideView(s.surface, view.observedWall))
            continue;
        const QPointF d = view.supportPoint(s) - tap;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < best) {
            best = distance;
            picked = i;
        }
    }
    return picked;
}

} // namespace tavolune
