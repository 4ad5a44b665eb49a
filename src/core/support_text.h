#pragma once

#include "core/enums.h"

#include <QString>

namespace tavolune {

// The short number text shared by the workspace, the support editor and the report: a whole
// value as its integer digits (8000), anything else with one decimal (12.46 gives 12.5), a tie
// of the exact binary value going away from zero.
QString numberText(double value);

// A length in the display unit without its symbol ("1234.5", "48.60").
QString measureValueText(MeasureUnit unit, double mm);
// The same followed by a space and the unit's symbol ("1234.5 mm", "48.60 in").
QString measureText(MeasureUnit unit, double mm);

// A fresh support identifier: "support-<microseconds since 1970>-<random below 9999>".
QString newSupportId();

} // namespace tavolune
