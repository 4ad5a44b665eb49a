/*
 * Typed readers over the QVariant values of a RowMap. Each value is classified by its exact
 * meta-type, not by conversion, so text digits never read as numbers and numbers never read as
 * text. absentOrNull picks out the case that optional readers replace with their fallback.
 * wrongValue turns every other mismatch into a StateError, with one message for a missing key and
 * another for a wrong type.
 */
#include "core/row_reading.h"

#include "core/errors.h"

#include <cmath>
#include <limits>

namespace tavolune::rows {

static bool isInteger(const QVariant &value)
{
    // Bool and character types are not listed, so they count as neither integer nor real.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

static bool isReal(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

static bool absentOrNull(const QVariant &value)
{
    return !value.isValid() || isSqlNull(value);
}

[[noreturn]] static void wrongValue(QStringView key, const QVariant &value)
{
    if (!value.isValid())
        throw StateError(QStringLiteral("Missing column %1").arg(key));
    throw StateError(QStringLiteral("Wrong value type in column %1").arg(key));
}

QString requiredText(const RowMap &row, QStringView key)
{
    const QVariant value = row.value(key);
    if (!isText(value))
        wrongValue(key, value);
    return value.toString();
}

QString optionalText(const RowMap &row, QStringView key, const QString &fallback)
{
    const QVariant value = row.value(key);
    if (absentOrNull(value))
        return fallback;
    if (!isText(value))
        wrongValue(key, value);
    return value.toString();
}

static double number(QStringView key, const QVariant &value)
{
    if (isReal(value))
        return value.toDouble();
    if (isInteger(value))
        return static_cast<double>(value.toLongLong());
    // wrongValue is [[noreturn]], so no return is needed after it.
    wrongValue(key, value);
}

double requiredNumber(const RowMap &row, QStringView key)
{
    return number(key, row.value(key));
}

double optionalNumber(const RowMap &row, QStringView key, double fallback)
{
    const QVariant value = row.value(key);
    return absentOrNull(value) ? fallback : number(key, value);
}

static int truncated(QStringView key, const QVariant &value)
{
    // Integers are range-checked as 64-bit values, without a pass through double that would lose
    // precision beyond 2^53.
    if (isInteger(value)) {
        const qlonglong v = value.toLongLong();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            wrongValue(key, value);
        return static_cast<int>(v);
    }
    // Truncation is towards zero: 2.9 gives 2 and −2.9 gives −2.
    const double v = std::trunc(number(key, value));
    // Written as a negated in-range test so that NaN, for which every comparison is false, also
    // fails.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        wrongValue(key, value); // NaN, infinities and out-of-range reals
    return static_cast<int>(v);
}

int requiredInteger(const RowMap &row, QStringView key)
{
    return truncated(key, row.value(key));
}

int optionalInteger(const RowMap &row, QStringView key, int fallback)
{
    const QVariant value = row.value(key);
    return absentOrNull(value) ? fallback : truncated(key, value);
}

bool flag(const RowMap &row, QStringView key)
{
    const QVariant value = row.value(key);
    // Bool variants, text "1", 1.0 and an absent key all give false, with no exception.
    return isInteger(value) && value.toLongLong() == 1;
}

} // namespace tavolune::rows
