#include "core/support_text.h"

#include "core/measure_unit.h"
#include "core/record_id.h"

#include <cmath>
#include <cstdio>

namespace tavolune {

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::trunc(value) && std::abs(value) < 9e15)
        return QString::number(static_cast<qint64>(value));
    // Ties are only the values whose tenfold is exactly a half (250.25); those go away from
    // zero. Anything else rounds by its exact binary value: 1234.05 is stored just below the
    // half and gives 1234.0.
    const double tenfold = value * 10;
    const bool exactProduct = std::fma(value, 10, -tenfold) == 0;
    if (exactProduct && std::abs(tenfold - std::trunc(tenfold)) == 0.5)
        return QString::number(std::round(tenfold) / 10, 'f', 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return QString::fromLatin1(text);
}

QString measureValueText(MeasureUnit unit, double mm)
{
    return formatFromMillimeters(unit, mm);
}

QString measureText(MeasureUnit unit, double mm)
{
    return formatFromMillimeters(unit, mm) + QLatin1Char(' ') + symbol(unit);
}

QString newSupportId()
{
    return newRecordId(QStringLiteral("support"));
}

} // namespace tavolune
