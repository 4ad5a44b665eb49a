#pragma once

#include "core/enums.h"
#include "technical_view/view_projection.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>

namespace tavolune {

class Strings;

struct Room;

// "2500 mm", "98.43 in": a length in the display unit with its symbol.
QString measurementText(MeasureUnit unit, double valueMm);

// Dashes of 6 px with gaps of 4 px from start, the last one cut at end; nothing for points
// closer than 1 px.
QList<QLineF> dashSegments(QPointF start, QPointF end);

struct DimensionLine
{
    QLineF line;
    QLineF startTick;
    QLineF endTick;
    QPointF textTopLeft;
    QString text;
};
// The horizontal and the vertical dimension lines of the top or side view.
std::array<DimensionLine, 2> roomDimensions(const Room &room, TechnicalViewMode mode,
                                            MountSurface observedWall, const QRectF &rect,
                                            MeasureUnit unit);
DimensionLine dimensionLine(QPointF start, QPointF end, const QString &text, bool vertical);

struct AxisArrow
{
    QPointF start;
    QPointF end;
    QString letter;
    QPointF letterTopLeft;
};
struct RoomAxes
{
    QList<AxisArrow> arrows; // X, Y, then Z in the perspective
    QPointF originLabelTopLeft;
};
QColor axisColor(const QString &letter);
AxisArrow axisArrow(QPointF start, QPointF end, const QString &letter);
RoomAxes topViewAxes(const Room &room, const QRectF &rect);
RoomAxes perspectiveAxes(const Room &room, const IsometricFrame &frame);

// The eight corners of the room box: floor P0–P3, then the same raised by the height.
std::array<QPointF, 8> roomBoxCorners(const IsometricFrame &frame);

QString viewTitle(TechnicalViewMode mode, const Strings &strings);

} // namespace tavolune
