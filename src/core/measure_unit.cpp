/*
 * Converts between millimetres and the display unit. Formatting divides by millimetersPerUnit,
 * while parsing multiplies through toMillimeters, which refuses non-finite values. Display and
 * editing texts differ only in how many decimals they keep.
 */
#include "core/measure_unit.h"

#include "core/errors.h"

#include <QRegularExpression>

#include <cmath>

namespace tavolune {

double millimetersPerUnit(MeasureUnit unit)
{
    switch (unit) {
    case MeasureUnit::mm:
        return 1;
    case MeasureUnit::cm:
        return 10;
    case MeasureUnit::m:
        return 1000;
    case MeasureUnit::inch:
        return 25.4;
    }
    // Only a value outside the enumeration reaches this, and it is then treated as millimetres.
    return 1;
}

QString symbol(MeasureUnit unit)
{
    // The other units use their stored names as symbols: "mm", "cm", "m".
    return unit == MeasureUnit::inch ? QStringLiteral("in") : storedName(unit);
}

QString formatFromMillimeters(MeasureUnit unit, double mm)
{
    const double v = mm / millimetersPerUnit(unit);
    // For example, 30 mm shows as "1.18" in inches.
    if (unit == MeasureUnit::inch)
        return QString::number(v, 'f', 2);
    // For example, 1250 mm in cm is 125 and shows "125", while 1255 mm shows "125.5". isfinite
    // keeps infinity, which equals its own rounding, off this path.
    if (std::isfinite(v) && v == std::round(v))
        return QString::number(v == 0 ? 0.0 : v, 'f', 0); // no "-0" for a negative zero
    return QString::number(v, 'f', 1);
}

QString formatForEditing(MeasureUnit unit, double mm)
{
    // The optional dot goes with the zeros: 12.5 mm in cm gives "1.2500000000", which becomes
    // "1.25"; 1000 mm in m gives "1".
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    const double v = mm / millimetersPerUnit(unit);
    QString text = QString::number(v, 'f', 10);
    const QRegularExpressionMatch match = trailingZeros.match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(), match.capturedLength());
    return text;
}

std::optional<double> parseToMillimeters(MeasureUnit unit, QStringView text)
{
    // Sign, digits with an optional decimal point, optional exponent; nothing else.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString cleaned = text.trimmed().toString();
    // The comma becomes the decimal point, so "1,234.5" ends up with two dots and fails the
    // pattern.
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    if (cleaned.isEmpty() || !number.match(cleaned).hasMatch())
        return std::nullopt;
    // QString::toDouble reads the C locale's form whatever the process locale says; an
    // overflowing exponent gives an infinity, refused below like any non-finite number.
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!std::isfinite(value) || (!ok && value != 0))
        return std::nullopt;
    const double mm = toMillimeters(unit, value);
    // A finite value can still overflow once scaled, for example 1e306 m times 1000 is infinite.
    if (!std::isfinite(mm))
        return std::nullopt;
    return mm;
}

double toMillimeters(MeasureUnit unit, double value)
{
    if (!std::isfinite(value))
        throw InvalidArgumentError(QStringLiteral("Invalid value: %1").arg(value));
    return value * millimetersPerUnit(unit);
}

} // namespace tavolune
