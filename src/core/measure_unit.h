#pragma once

#include "core/enums.h"

#include <QString>

#include <optional>

namespace tavolune {

// The one place where millimetres meet the display unit. Texts always use "." as the decimal
// separator, whatever the language.

double millimetersPerUnit(MeasureUnit unit);
QString symbol(MeasureUnit unit);

// Display text: whole numbers without decimals, else one decimal; inches always two decimals.
QString formatFromMillimeters(MeasureUnit unit, double mm);
// Text for an input field: up to ten decimals, trailing zeros dropped.
QString formatForEditing(MeasureUnit unit, double mm);
// Millimetres from typed text ("12,5" is read as 12.5), or nothing when the text is no usable
// number. Bounds are the caller's business.
std::optional<double> parseToMillimeters(MeasureUnit unit, QStringView text);
// Throws InvalidArgumentError for a value that is infinite or not a number.
double toMillimeters(MeasureUnit unit, double value);

} // namespace tavolune
