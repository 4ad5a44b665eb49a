#pragma once

#include "core/room.h"
#include "core/support_placement.h"
#include "core/support_template.h"

#include <QList>
#include <QStringList>

namespace tavolune {

// A label that collides with none of the existing ones, ignoring case and surrounding spaces:
// "P1" among "p1" and "P1 2" gives "P1 3".
QString uniqueSupportLabel(const QString &label, const QStringList &existingLabels);

// Whether a plate's drilling can be made: 0 to 24 whole holes, a positive diameter, spacings of
// zero or more, and two holes only on one line. The count is a real so typed text can be checked.
bool validDrillingPattern(double holeDiameterMm, double holeCount, double spacingXmm,
                          double spacingYmm);

// The sizes a survey can hold. The drawings and the report are laid out for rooms of up to
// 100 m a side; anything larger is a typing slip (a unit mix-up, a key held down) that would
// only surface later as a report that cannot be made.
namespace sizeLimits {
inline constexpr double smallestRoomSideMm = 500; // what the room forms accept
inline constexpr double largestRoomSideMm = 100000;
inline constexpr double largestPlateSideMm = 10000; // plate length, width and hole spacings
inline constexpr double largestPlateThicknessMm = 1000;
inline constexpr double largestHoleDiameterMm = 500;
inline constexpr double largestSaddleHeightMm = 10000;
inline constexpr double largestPipeDiameterMm = 3000;
inline constexpr int largestHoleCount = 24;
} // namespace sizeLimits

// The values of a support or a template that can be refused, in the order the forms show them.
enum class SupportValue {
    x,
    y,
    z,
    plateLength,
    plateWidth,
    plateThickness,
    holeCount,
    holeDiameter,
    spacingX,
    spacingY,
    saddleHeight,
    pipeDiameter,
    routeOrder,
    rotation,
};

// What a value may be, in millimetres (the hole count and the route order as plain numbers):
// from low to high, low itself excluded when lowExcluded ("more than 0").
struct ValueRange
{
    double low = 0;
    double high = 0;
    bool lowExcluded = false;

    bool contains(double value) const;
};

// The range of one value of a support in room. The position ranges are in plan coordinates;
// a plate or a spacing is never larger than the room's longest side, nor than the absolute limit.
ValueRange supportValueRange(SupportValue value, const Room &room);
// The same without a room, for a template of the library.
ValueRange templateValueRange(SupportValue value);

// Every value of the support the forms would refuse, in the forms' order: a position outside the
// room, a size out of its range, a drilling pattern that cannot be made, a pipe saddle whose pipe
// rises above the ceiling (its z, height and diameter then all named). Empty when it is sound.
QList<SupportValue> supportFaults(const SupportPlacement &support, const Room &room);
// The same for a template; the saddle values only count for a pipe saddle.
QList<SupportValue> templateFaults(const SupportTemplate &supportTemplate);

// The supports as a drawing of room can show them: positions inside the room, sizes within their
// ranges, a finite rotation. Older databases hold values no form accepts today; a drawing made
// from them as stored would be kilometres wide. Anything already sound is left as it is.
QList<SupportPlacement> drawableSupports(const Room &room, const QList<SupportPlacement> &supports);

// Whether a room side read from elsewhere than a form (a project file) can be drawn: above zero
// and no more than the largest room side.
bool roomSideAccepted(double mm);
// The same for a side typed in a form, which must also be at least the smallest room side.
bool typedRoomSideAccepted(double mm);

// The supports re-pinned to the walls of the resized room, in the same order. Throws
// FormatError("Support outside resized room") when one no longer fits.
QList<SupportPlacement> supportsForResizedRoom(const Room &room,
                                               const QList<SupportPlacement> &supports);

} // namespace tavolune
