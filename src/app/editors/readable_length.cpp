/*
 * Formats with four decimals, then strips trailing zeros; the dot stops that loop, so "10000.0000"
 * becomes "10000" and not "1".
 */
#include "app/editors/readable_length.h"

#include "core/measure_unit.h"

namespace tavolune {

QString readableLength(MeasureUnit unit, double mm)
{
    QString text = QString::number(mm / millimetersPerUnit(unit), 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative value rounds to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace tavolune
