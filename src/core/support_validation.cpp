/*
 * Decides which values of a support or a template are refused, and prepares supports for drawing
 * and for a resized room. absoluteRange gives the limits that hold in any room; supportValueRange
 * narrows positions and sizes to one room. supportFaults and templateFaults test each value
 * against those ranges, then the drilling pattern as a whole, and return the faults sorted into
 * SupportValue order. drawableSupports pulls stored values into the same ranges, while
 * supportsForResizedRoom moves supports on the far walls and the ceiling to the new sides and
 * throws when one no longer fits.
 */
#include "core/support_validation.h"

#include "core/errors.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace tavolune {

// Existing labels and candidates go through the same key, so " p1 " and "P1" count as one label.
static QString labelKey(const QString &label)
{
    return label.trimmed().toLower();
}

QString uniqueSupportLabel(const QString &label, const QStringList &existingLabels)
{
    QSet<QString> taken;
    taken.reserve(existingLabels.size());
    for (const QString &existing : existingLabels)
        taken.insert(labelKey(existing));
    QString candidate = label;
    // The number is appended to the original label, never to the last candidate: "P1" becomes "P1
    // 2", then "P1 3". A label whose key is free comes back unchanged.
    for (qint64 n = 2; taken.contains(labelKey(candidate)); ++n)
        candidate = label + QLatin1Char(' ') + QString::number(n);
    return candidate;
}

bool validDrillingPattern(double holeDiameterMm, double holeCount, double spacingXmm,
                          double spacingYmm)
{
    // The count is checked as a real, so typed values such as 2.5 or 25 are refused before any
    // cast.
    if (!std::isfinite(holeCount) || holeCount < 0 || holeCount > 24
        || holeCount != std::trunc(holeCount))
        return false;
    // The diameter must be above zero, while a spacing of zero is allowed.
    if (!std::isfinite(holeDiameterMm) || !(holeDiameterMm > 0))
        return false;
    if (!std::isfinite(spacingXmm) || !(spacingXmm >= 0))
        return false;
    if (!std::isfinite(spacingYmm) || !(spacingYmm >= 0))
        return false;
    // Two holes must lie on one axis: spacings 100 and 0 pass, 100 and 60 fail, and so do 0 and 0.
    if (holeCount != 2)
        return true;
    return (spacingXmm > 0 && spacingYmm == 0) || (spacingYmm > 0 && spacingXmm == 0);
}

bool ValueRange::contains(double value) const
{
    // NaN and the infinities are always outside, even for the rotation range, whose ends are
    // infinite.
    if (!std::isfinite(value) || value > high)
        return false;
    // With aboveZero a value of 0 is refused; with fromZero it is accepted.
    return lowExcluded ? value > low : value >= low;
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

ValueRange aboveZero(double high)
{
    return {0, high, true};
}

ValueRange fromZero(double high)
{
    return {0, high, false};
}

// What a value may be whatever room it is placed in. Positions have no meaning without a room.
ValueRange absoluteRange(SupportValue value)
{
    using namespace sizeLimits;
    switch (value) {
    case SupportValue::x:
    case SupportValue::y:
    case SupportValue::z:
        return fromZero(largestRoomSideMm);
    case SupportValue::plateLength:
    case SupportValue::plateWidth:
        return aboveZero(largestPlateSideMm);
    case SupportValue::plateThickness:
        return aboveZero(largestPlateThicknessMm);
    case SupportValue::holeCount:
        return fromZero(largestHoleCount);
    case SupportValue::holeDiameter:
        return aboveZero(largestHoleDiameterMm);
    case SupportValue::spacingX:
    case SupportValue::spacingY:
        return fromZero(largestPlateSideMm);
    case SupportValue::saddleHeight:
        return aboveZero(largestSaddleHeightMm);
    case SupportValue::pipeDiameter:
        return aboveZero(largestPipeDiameterMm);
    case SupportValue::routeOrder:
        // The route order starts at 1 and is only checked for pipe saddles.
        return {1, double(INT_MAX), false};
    case SupportValue::rotation:
        // Any finite rotation is accepted.
        return {-kInfinity, kInfinity, false};
    }
    // Reached only for a value outside the enum; the default range holds nothing but 0.
    return {};
}

bool isSaddleValue(SupportValue value)
{
    return value == SupportValue::saddleHeight || value == SupportValue::pipeDiameter
           || value == SupportValue::routeOrder;
}

double valueOf(const SupportPlacement &s, SupportValue value)
{
    switch (value) {
    case SupportValue::x:
        return s.xMm;
    case SupportValue::y:
        return s.yMm;
    case SupportValue::z:
        return s.zMm;
    case SupportValue::plateLength:
        return s.plateLengthMm;
    case SupportValue::plateWidth:
        return s.plateWidthMm;
    case SupportValue::plateThickness:
        return s.plateThicknessMm;
    case SupportValue::holeCount:
        return s.holeCount;
    case SupportValue::holeDiameter:
        return s.holeDiameterMm;
    case SupportValue::spacingX:
        return s.spacingXmm;
    case SupportValue::spacingY:
        return s.spacingYmm;
    case SupportValue::saddleHeight:
        return s.supportHeightMm;
    case SupportValue::pipeDiameter:
        return s.pipeDiameterMm;
    case SupportValue::routeOrder:
        return s.routeOrder;
    case SupportValue::rotation:
        return s.rotationDeg;
    }
    return 0;
}

// The order supportFaults checks values in, the same as the enum's.
constexpr SupportValue kAllValues[] = {
    SupportValue::x,
    SupportValue::y,
    SupportValue::z,
    SupportValue::plateLength,
    SupportValue::plateWidth,
    SupportValue::plateThickness,
    SupportValue::holeCount,
    SupportValue::holeDiameter,
    SupportValue::spacingX,
    SupportValue::spacingY,
    SupportValue::saddleHeight,
    SupportValue::pipeDiameter,
    SupportValue::routeOrder,
    SupportValue::rotation,
};

void addOnce(QList<SupportValue> &faults, SupportValue value)
{
    if (!faults.contains(value))
        faults.append(value);
}

// A pattern whose values are each in range can still be refused: two holes on both axes.
void addDrillingFaults(QList<SupportValue> &faults, double diameter, double count, double sx,
                       double sy)
{
    // A drilling value that is already out of range is not reported a second time as a spacing
    // fault.
    if (faults.contains(SupportValue::holeCount) || faults.contains(SupportValue::holeDiameter)
        || faults.contains(SupportValue::spacingX) || faults.contains(SupportValue::spacingY))
        return;
    // Both spacings are named, because the fault lies in how they combine, not in either one.
    if (!validDrillingPattern(diameter, count, sx, sy)) {
        faults.append(SupportValue::spacingX);
        faults.append(SupportValue::spacingY);
    }
}

void sortInFormOrder(QList<SupportValue> &faults)
{
    // SupportValue is declared in form order, so sorting its values puts the appended spacing and
    // ceiling faults back in place.
    std::sort(faults.begin(), faults.end());
}

} // namespace

ValueRange supportValueRange(SupportValue value, const Room &room)
{
    // The longest room side caps plate sizes and spacings below.
    const double longest = std::max({room.lengthMm, room.widthMm, room.heightMm});
    ValueRange range = absoluteRange(value);
    switch (value) {
    case SupportValue::x:
        // Only the high end changes: low stays 0 from absoluteRange.
        range.high = room.lengthMm;
        break;
    case SupportValue::y:
        range.high = room.widthMm;
        break;
    case SupportValue::z:
        range.high = room.heightMm;
        break;
    case SupportValue::plateLength:
    case SupportValue::plateWidth:
    case SupportValue::plateThickness:
    case SupportValue::spacingX:
    case SupportValue::spacingY:
        // In a 3000 × 4000 × 2500 room, a plate length may reach min(10000, 4000) = 4000.
        range.high = std::min(range.high, longest);
        break;
    case SupportValue::saddleHeight:
    case SupportValue::pipeDiameter:
        // In that room the saddle height and pipe diameter may each reach min(10000, 2500) = 2500.
        range.high = std::min(range.high, room.heightMm);
        break;
    // The hole count, hole diameter, route order and rotation keep their absolute ranges.
    default:
        break;
    }
    return range;
}

ValueRange templateValueRange(SupportValue value)
{
    return absoluteRange(value);
}

QList<SupportValue> supportFaults(const SupportPlacement &support, const Room &room)
{
    const bool saddle = support.isPipeSaddle();
    QList<SupportValue> faults;
    for (const SupportValue value : kAllValues) {
        // Pipe values left on a plate are never reported.
        if (isSaddleValue(value) && !saddle)
            continue;
        if (!supportValueRange(value, room).contains(valueOf(support, value)))
            faults.append(value);
    }
    addDrillingFaults(faults, support.holeDiameterMm, support.holeCount, support.spacingXmm,
                      support.spacingYmm);
    // Checked only when every value is otherwise sound. Room height 2500, z 0, saddle height 2000,
    // diameter 1200: 0 + 2000 + 600 = 2600 > 2500, so z, the saddle height and the pipe diameter
    // are all named.
    if (saddle && faults.isEmpty()
        && support.zMm + support.supportHeightMm + support.pipeDiameterMm / 2 > room.heightMm) {
        for (const SupportValue value :
             {SupportValue::z, SupportValue::saddleHeight, SupportValue::pipeDiameter})
            addOnce(faults, value);
    }
    sortInFormOrder(faults);
    return faults;
}

QList<SupportValue> templateFaults(const SupportTemplate &t)
{
    const bool saddle = t.kind == SupportKind::pipeSaddle;
    // A template has no position, rotation or route order; its integer hole count is widened to a
    // double for the range check.
    const std::pair<SupportValue, double> values[] = {
        {SupportValue::plateLength, t.lengthMm},        {SupportValue::plateWidth, t.widthMm},
        {SupportValue::plateThickness, t.thicknessMm},  {SupportValue::holeCount, t.holeCount},
        {SupportValue::holeDiameter, t.holeDiameterMm}, {SupportValue::spacingX, t.spacingXmm},
        {SupportValue::spacingY, t.spacingYmm},
    };
    QList<SupportValue> faults;
    for (const auto &[value, number] : values) {
        if (!templateValueRange(value).contains(number))
            faults.append(value);
    }
    // The saddle values are checked only for a pipe-saddle template.
    if (saddle) {
        if (!templateValueRange(SupportValue::saddleHeight).contains(t.supportHeightMm))
            faults.append(SupportValue::saddleHeight);
        if (!templateValueRange(SupportValue::pipeDiameter).contains(t.pipeDiameterMm))
            faults.append(SupportValue::pipeDiameter);
    }
    addDrillingFaults(faults, t.holeDiameterMm, t.holeCount, t.spacingXmm, t.spacingYmm);
    sortInFormOrder(faults);
    return faults;
}

QList<SupportPlacement> drawableSupports(const Room &room, const QList<SupportPlacement> &supports)
{
    // Keeps a value already in range; otherwise moves it to the nearer end of the room's range.
    const auto clamped = [&room](SupportValue value, double number) {
        const ValueRange range = supportValueRange(value, room);
        if (range.contains(number))
            return number;
        // When the high end is infinite, any finite number is kept and a non-finite one becomes 0.
        if (!std::isfinite(range.high))
            return std::isfinite(number) ? number : 0.0;
        // Out of range or not a number: the nearest end, or the low end for a NaN.
        return number > range.high ? range.high : range.low;
    };
    QList<SupportPlacement> result;
    result.reserve(supports.size());
    // Taken by value: each support is changed in its own copy and the input list is left as it is.
    for (SupportPlacement s : supports) {
        s.xMm = clamped(SupportValue::x, s.xMm);
        s.yMm = clamped(SupportValue::y, s.yMm);
        s.zMm = clamped(SupportValue::z, s.zMm);
        s.plateLengthMm = clamped(SupportValue::plateLength, s.plateLengthMm);
        s.plateWidthMm = clamped(SupportValue::plateWidth, s.plateWidthMm);
        s.plateThicknessMm = clamped(SupportValue::plateThickness, s.plateThicknessMm);
        // Clamped to 0–24 as a double before it goes back into the int.
        s.holeCount = int(clamped(SupportValue::holeCount, s.holeCount));
        s.holeDiameterMm = clamped(SupportValue::holeDiameter, s.holeDiameterMm);
        s.spacingXmm = clamped(SupportValue::spacingX, s.spacingXmm);
        s.spacingYmm = clamped(SupportValue::spacingY, s.spacingYmm);
        // The route order is never clamped.
        if (s.isPipeSaddle()) {
            s.supportHeightMm = clamped(SupportValue::saddleHeight, s.supportHeightMm);
            s.pipeDiameterMm = clamped(SupportValue::pipeDiameter, s.pipeDiameterMm);
        }
        // fmod keeps the sign: 370 gives 10, -370 gives -10; a non-finite rotation becomes 0.
        s.rotationDeg = std::isfinite(s.rotationDeg) ? std::fmod(s.rotationDeg, 360.0) : 0.0;
        result.append(s);
    }
    return result;
}

bool roomSideAccepted(double mm)
{
    // A side of 200 passes here but is refused by typedRoomSideAccepted.
    return aboveZero(sizeLimits::largestRoomSideMm).contains(mm);
}

bool typedRoomSideAccepted(double mm)
{
    // A typed side of 499 is refused and 500 is accepted.
    return ValueRange{sizeLimits::smallestRoomSideMm, sizeLimits::largestRoomSideMm, false}
        .contains(mm);
}

QList<SupportPlacement> supportsForResizedRoom(const Room &room,
                                               const QList<SupportPlacement> &supports)
{
    QList<SupportPlacement> result;
    result.reserve(supports.size());
    for (const SupportPlacement &support : supports) {
        // Only supports on xMax, yMax and the ceiling take the new side's coordinate; every other
        // surface keeps its position.
        std::optional<double> x, y, z;
        switch (support.surface) {
        case MountSurface::xMax:
            x = room.lengthMm;
            break;
        case MountSurface::yMax:
            y = room.widthMm;
            break;
        case MountSurface::ceiling:
            z = room.heightMm;
            break;
        default:
            break;
        }
        const SupportPlacement moved = support.copyWith(x, y, z);
        // With a room shortened from 5000 to 4000, a floor support at x 4500 is outside, while one
        // on xMax moves to x 4000.
        bool outside
            = moved.xMm > room.lengthMm || moved.yMm > room.widthMm || moved.zMm > room.heightMm;
        // A saddle whose pipe axis would then rise above the new ceiling counts as outside too.
        if (moved.isPipeSaddle() && moved.pipeAxisHeightMm() > room.heightMm)
            outside = true;
        // The first support that does not fit ends the call, and no partial list is returned.
        if (outside)
            throw FormatError(QStringLiteral("Support outside resized room"));
        result.append(moved);
    }
    return result;
}

} // namespace tavolune
