#pragma once

#include "core/enums.h"
#include "core/support_validation.h"
#include "l10n/strings.h"

#include <QString>

namespace tavolune {

// A length as the forms show a limit: "393.7008 in", "10000 mm".
QString limitLength(MeasureUnit unit, double mm);

// Why a typed value is refused, naming the field and what it may be in the display unit:
// "Length must be more than 0 and at most 393.7008 in." A plain number (a count) has no unit.
QString rangeRefusal(const Strings &strings, const QString &fieldName, const ValueRange &range,
                     MeasureUnit unit, bool plainNumber = false);

// The refusal of the project and room forms, with the side limits in the display unit.
QString roomFormRefusal(const Strings &strings, MeasureUnit unit);

} // namespace tavolune
