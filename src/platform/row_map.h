#pragma once

#include <memory>

#include <QStringList>
#include <QVariant>

namespace tavolune {

// A database row or a record's row form: column names in a fixed order, each with its value.
// Values keep SQLite's storage class: qint64 for INTEGER, double for REAL, QString for TEXT,
// QByteArray for BLOB and std::nullptr_t for NULL, so that a reader can tell 1 from 1.0 or "1".
// A key that is absent gives an invalid QVariant, which is different from a stored NULL.
class RowMap
{
public:
    RowMap() = default;
    // Rows read from one statement share their column list.
    RowMap(std::shared_ptr<const QStringList> columns, QVariantList values);

    void insert(const QString &key, const QVariant &value);
    bool contains(QStringView key) const { return indexOf(key) >= 0; }
    QVariant value(QStringView key) const;

    QStringList keys() const;
    const QVariantList &values() const { return m_values; }
    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }

    bool operator==(const RowMap &other) const;

private:
    qsizetype indexOf(QStringView key) const;

    std::shared_ptr<const QStringList> m_columns;
    QVariantList m_values;
};

// The value a NULL column reads as, and what binds as NULL.
QVariant sqlNull();
bool isSqlNull(const QVariant &value);

} // namespace tavolune
