/*
 * Builds the refusal texts of the forms from translated strings. The limits are given in
 * millimetres and shown in the display unit with its symbol, or as plain numbers for counts.
 */
#include "app/editors/limit_texts.h"

#include "app/editors/readable_length.h"
#include "core/measure_unit.h"

#include <climits>

namespace tavolune {

QString limitLength(MeasureUnit unit, double mm)
{
    return readableLength(unit, mm) + QLatin1Char(' ') + symbol(unit);
}

QString rangeRefusal(const Strings &strings, const QString &fieldName, const ValueRange &range,
                     MeasureUnit unit, bool plainNumber)
{
    const auto shown = [&](double value) {
        // The 'g' format with 10 digits shows a whole count without decimals, so 12 reads "12".
        return plainNumber ? QString::number(value, 'g', 10) : limitLength(unit, value);
    };
    // A count whose upper limit reaches INT_MAX has no real upper bound, so only the lower limit
    // is named.
    if (plainNumber && range.high >= double(INT_MAX))
        return strings(QStringLiteral("valueAtLeast")).arg(fieldName, shown(range.low));
    if (plainNumber)
        return strings(QStringLiteral("valueWholeBetween"))
            .arg(fieldName, shown(range.low), shown(range.high));
    // A range open at zero reads as "above zero, at most high" rather than "between 0 and high".
    if (range.lowExcluded && range.low == 0)
        return strings(QStringLiteral("valueAboveZeroAtMost")).arg(fieldName, shown(range.high));
    return strings(QStringLiteral("valueBetween"))
        .arg(fieldName, shown(range.low), shown(range.high));
}

QString roomFormRefusal(const Strings &strings, MeasureUnit unit)
{
    return strings(QStringLiteral("roomFormValidation"))
        .arg(limitLength(unit, sizeLimits::smallestRoomSideMm),
             limitLength(unit, sizeLimits::largestRoomSideMm));
}

} // namespace tavolune
