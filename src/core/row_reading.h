#pragma once

#include "platform/row_map.h"

#include <QString>

namespace tavolune::rows {

// Readers for the records' row forms. A required key that is absent, or a value of the wrong type
// (text where a number belongs, a number where text belongs), throws StateError naming the key.
// For keys with a default, an absent key or a NULL gives the default.

QString requiredText(const RowMap &row, QStringView key);
QString optionalText(const RowMap &row, QStringView key, const QString &fallback);
double requiredNumber(const RowMap &row, QStringView key);
double optionalNumber(const RowMap &row, QStringView key, double fallback);
// Integers and reals alike, truncated towards zero.
int requiredInteger(const RowMap &row, QStringView key);
int optionalInteger(const RowMap &row, QStringView key, int fallback);
// True only for the integer 1: not 1.0, not "1", not 2.
bool flag(const RowMap &row, QStringView key);

// A value of text columns that may be absent or NULL, as stored (no default applied).
bool isText(const QVariant &value);

} // namespace tavolune::rows
