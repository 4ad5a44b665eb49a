/*
 * Computes the geometry and texts the technical view draws around a room, with no painting of its
 * own. It produces dimension lines with ticks and labels, axis arrows starting at the origin
 * corner, dash pieces, the eight corners of the isometric box, and view titles. The origin corner
 * and room.swapXY decide which screen direction carries which axis letter. The same rules are
 * applied in topViewAxes, perspectiveAxes and roomDimensions, so arrows and dimension labels
 * agree.
 */
#include "technical_view/room_drawing.h"

#include "core/measure_unit.h"
#include "core/room.h"
#include "l10n/strings.h"

#include <QColor>

#include <cmath>

namespace tavolune {

namespace {

bool originOnRight(OriginCorner corner)
{
    return corner == OriginCorner::bottomRight || corner == OriginCorner::topRight;
}

bool originOnTop(OriginCorner corner)
{
    return corner == OriginCorner::topLeft || corner == OriginCorner::topRight;
}

} // namespace

QString measurementText(MeasureUnit unit, double valueMm)
{
    return formatFromMillimeters(unit, valueMm) + u' ' + symbol(unit);
}

QList<QLineF> dashSegments(QPointF start, QPointF end)
{
    constexpr double dash = 6;
    constexpr double gap = 4;
    const QPointF d = end - start;
    const double length = std::hypot(d.x(), d.y());
    QList<QLineF> segments;
    // This also avoids dividing by a zero length below.
    if (length < 1)
        return segments;
    const QPointF unit = d / length;
    // One slot per 10 px period plus one. For example, a length of 25 reserves 3.
    segments.reserve(int(length / (dash + gap)) + 1);
    // A dash starts every 10 px, and the last one is clipped at the length. For example, 25 px
    // gives the dashes 0–6, 10–16 and 20–25.
    for (double at = 0; at < length; at += dash + gap)
        segments.append(QLineF(start + unit * at, start + unit * std::min(at + dash, length)));
    return segments;
}

DimensionLine dimensionLine(QPointF start, QPointF end, const QString &text, bool vertical)
{
    DimensionLine dim;
    dim.line = QLineF(start, end);
    // Ticks are 8 px long and cross the line: horizontal on a vertical line, vertical on a
    // horizontal one.
    const QPointF across = vertical ? QPointF(4, 0) : QPointF(0, 4);
    dim.startTick = QLineF(start - across, start + across);
    dim.endTick = QLineF(end - across, end + across);
    const QPointF mid = (start + end) / 2;
    // The label sits 18 px left of a vertical line's midpoint, or 30 px left and 5 px below a
    // horizontal one's.
    dim.textTopLeft = mid + (vertical ? QPointF(-18, 0) : QPointF(-30, 5));
    dim.text = text;
    return dim;
}

std::array<DimensionLine, 2> roomDimensions(const Room &room, TechnicalViewMode mode,
                                            MountSurface observedWall, const QRectF &rect,
                                            MeasureUnit unit)
{
    const bool side = mode == TechnicalViewMode::side;
    // The top view always shows length across and width up. The side view shows width across when
    // the observed wall runs along Y, otherwise length, with the height up.
    const bool alongY = side && sideViewAlongY(observedWall);
    const double horizontalValue = alongY ? room.widthMm : room.lengthMm;
    QString horizontalLetter;
    // swapXY relabels the plan axes. For example, in the top view with swap, the horizontal line
    // reads "Y" and the vertical one "X".
    if (alongY)
        horizontalLetter = room.swapXY ? QStringLiteral("X") : QStringLiteral("Y");
    else
        horizontalLetter = room.swapXY ? QStringLiteral("Y") : QStringLiteral("X");
    const double verticalValue = side ? room.heightMm : room.widthMm;
    const QString verticalLetter
        = side ? QStringLiteral("Z") : (room.swapXY ? QStringLiteral("X") : QStringLiteral("Y"));

    const QString separator = QStringLiteral("  ");
    // Both lines sit 22 px outside the rectangle: the horizontal one below it, the vertical one to
    // its left, drawn from bottom to top.
    return {dimensionLine(
                QPointF(rect.left(), rect.bottom() + 22), QPointF(rect.right(), rect.bottom() + 22),
                horizontalLetter + separator + measurementText(unit, horizontalValue), false),
            dimensionLine(QPointF(rect.left() - 22, rect.bottom()),
                          QPointF(rect.left() - 22, rect.top()),
                          verticalLetter + separator + measurementText(unit, verticalValue), true)};
}

QColor axisColor(const QString &letter)
{
    if (letter == u"X")
        return QColor::fromRgba(0xFF5799D3);
    if (letter == u"Y")
        return QColor::fromRgba(0xFFD56767);
    // Every letter other than X or Y, Z included, gets this colour.
    return QColor::fromRgba(0xFF63A979);
}

AxisArrow axisArrow(QPointF start, QPointF end, const QString &letter)
{
    // The letter sits 5 px right of and 3 px above the arrow's tip.
    return {start, end, letter, end + QPointF(5, -3)};
}

RoomAxes topViewAxes(const Room &room, const QRectF &rect)
{
    const bool right = originOnRight(room.originCorner);
    const bool top = originOnTop(room.originCorner);
    // s is the rectangle's corner named by originCorner. h and v point from it into the room, each
    // spanning the full side.
    const QPointF s(right ? rect.right() : rect.left(), top ? rect.top() : rect.bottom());
    QPointF h(right ? -rect.width() : rect.width(), 0);
    QPointF v(0, top ? rect.height() : -rect.height());
    // The swap changes which direction is X. For example, with the origin at bottom left and swap
    // set, X points up and Y points right.
    if (room.swapXY)
        std::swap(h, v);
    RoomAxes axes;
    // Each arrow is 24% of the side it lies along.
    axes.arrows = {axisArrow(s, s + h * 0.24, QStringLiteral("X")),
                   axisArrow(s, s + v * 0.24, QStringLiteral("Y"))};
    axes.originLabelTopLeft = s + QPointF(6, 6);
    return axes;
}

RoomAxes perspectiveAxes(const Room &room, const IsometricFrame &frame)
{
    const bool right = originOnRight(room.originCorner);
    const bool top = originOnTop(room.originCorner);
    QPointF s = frame.origin;
    // The isometric floor uses the same corner rule: whole xAxis or yAxis steps reach the chosen
    // corner, and the arrows point back across the floor. Z always runs up the full zAxis from the
    // floor.
    if (right)
        s += frame.xAxis;
    if (top)
        s += frame.yAxis;
    QPointF x = right ? -frame.xAxis : frame.xAxis;
    QPointF y = top ? -frame.yAxis : frame.yAxis;
    if (room.swapXY)
        std::swap(x, y);
    RoomAxes axes;
    axes.arrows
        = {axisArrow(s, s + x, QStringLiteral("X")), axisArrow(s, s + y, QStringLiteral("Y")),
           axisArrow(s, s + frame.zAxis, QStringLiteral("Z"))};
    axes.originLabelTopLeft = s + QPointF(7, 7);
    return axes;
}

std::array<QPointF, 8> roomBoxCorners(const IsometricFrame &frame)
{
    const QPointF p0 = frame.origin;
    const QPointF p1 = p0 + frame.xAxis;
    const QPointF p2 = p1 + frame.yAxis;
    const QPointF p3 = p0 + frame.yAxis;
    const QPointF z = frame.zAxis;
    return {p0, p1, p2, p3, p0 + z, p1 + z, p2 + z, p3 + z};
}

QString viewTitle(TechnicalViewMode mode, const Strings &strings)
{
    switch (mode) {
    case TechnicalViewMode::top:
        return strings(QStringLiteral("topViewHeading"));
    case TechnicalViewMode::side:
        return strings(QStringLiteral("sideViewHeading"));
    case TechnicalViewMode::perspective:
        // Perspective breaks out, so the final return also covers any value outside the listed
        // cases.
        break;
    }
    return strings(QStringLiteral("perspectiveHeading"));
}

} // namespace tavolune
