#pragma once

#include "core/enums.h"
#include "technical_view/selection_marks.h"
#include "technical_view/technical_view_state.h"
#include "technical_view/view_geometry.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace tavolune {

struct Room;
struct SupportPlacement;

// The plan axes that run across and up a top or side view: 0 is x, 1 is y, 2 is z.
struct PlaneAxes
{
    int across = 0;
    int up = 1;
};
PlaneAxes planeAxes(TechnicalViewMode mode, MountSurface observedWall);

// Canvas pixels per millimetre of a top or side view (the room keeps its proportions, so one
// figure serves both directions).
double pixelsPerMm(const ViewGeometry &view);

// The plan point drawn at a canvas point of a top or side view, inside the room; the coordinate
// the view does not show is taken from `depth` (x, y, z).
PlanPoint planPointAt(const ViewGeometry &view, QPointF canvas, const PlanPoint &depth);

// The support whose plate or saddle, as drawn, lies under the point: the one painted last wins,
// as it is the one seen. A small plate is also caught within a few pixels of its centre. -1
// when the point is on the background.
int grabSupportIndex(const ViewGeometry &view, const QList<SupportPlacement> &supports,
                     const QString &selectedId, QPointF point);

// Dashed lines from the support to the walls of the view with their lengths: every wall, or
// for each direction only the nearer one. Empty in the perspective or for a support the side
// view does not show.
SelectionGuides wallDistanceGuides(const Room &room, const SupportPlacement &support,
                                   const ViewGeometry &view, QPointF p, MeasureUnit unit,
                                   bool nearestOnly);

// The straight distance between two plan points.
double planDistance(const PlanPoint &a, const PlanPoint &b);

// What the measure tool draws between its picked points.
struct MeasureMark
{
    QList<QPointF> points; // the picked points on the canvas
    std::optional<QLineF> line;
    QList<QLineF> ticks; // a short cross stroke at each end
    QString text;        // the distance, in the display unit
    QPointF textCentre;
};
MeasureMark measureMark(const ViewGeometry &view, const QList<PlanPoint> &points, MeasureUnit unit);

} // namespace tavolune
