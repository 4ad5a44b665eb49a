/*
 * Stores a row as a shared list of column names beside a parallel list of values, and finds a name
 * by linear scan. insert() overwrites an existing column in place. For a new column it copies the
 * shared name list before appending, so rows read together keep sharing names until one of them
 * grows.
 */
#include "platform/row_map.h"

namespace tavolune {

RowMap::RowMap(std::shared_ptr<const QStringList> columns, QVariantList values)
    : m_columns(std::move(columns))
    , m_values(std::move(values))
{
    // Names and values must line up one to one, because indexOf() positions are used directly as
    // indices into m_values.
    Q_ASSERT(m_columns && m_columns->size() == m_values.size());
}

qsizetype RowMap::indexOf(QStringView key) const
{
    if (!m_columns)
        return -1;
    const QStringList &columns = *m_columns;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i) == key)
            return i;
    }
    return -1;
}

QVariant RowMap::value(QStringView key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? QVariant() : m_values.at(i);
}

void RowMap::insert(const QString &key, const QVariant &value)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        m_values[i] = value;
        return;
    }
    // Rows read from one statement share their column list: copy it before growing it.
    auto columns = std::make_shared<QStringList>(m_columns ? *m_columns : QStringList());
    columns->append(key);
    m_columns = std::move(columns);
    m_values.append(value);
}

QStringList RowMap::keys() const
{
    return m_columns ? *m_columns : QStringList();
}

bool RowMap::operator==(const RowMap &other) const
{
    // Names and values are compared in order, so the same columns in a different order compare
    // unequal.
    return keys() == other.keys() && m_values == other.m_values;
}

QVariant sqlNull()
{
    return QVariant::fromValue(nullptr);
}

bool isSqlNull(const QVariant &value)
{
    // Only a value holding std::nullptr_t counts as NULL; the invalid QVariant given for an absent
    // key does not.
    return value.metaType().id() == QMetaType::Nullptr;
}

} // namespace tavolune
