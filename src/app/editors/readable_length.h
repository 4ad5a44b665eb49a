#pragma once

#include "core/enums.h"

#include <QString>

namespace tavolune {

// A length as a person reads it in a form: at most four decimals, trailing zeros dropped
// (8000 mm in inches reads 314.9606, not 314.9606299213). Only for showing: a form that shows it
// keeps the exact length behind it while the field is left as shown.
QString readableLength(MeasureUnit unit, double mm);

} // namespace tavolune
