#pragma once

#include "core/enums.h"
#include "platform/row_map.h"

#include <QString>

namespace tavolune {

// One survey project. Its row also carries created_at and updated_at, which the record does not
// hold: the store stamps them.
struct Project
{
    QString id;
    QString name;
    QString reference;
    QString site;
    QString author;
    QString revision = QStringLiteral("A");
    QString status; // "draft", "in_progress", "completed" or "exported"
    MeasureUnit unit = MeasureUnit::mm;
    bool isDemo = false;

    static Project fromMap(const RowMap &row);
    // The 11-key row form: id, name, reference, site, author, revision, unit, status, is_demo,
    // created_at, updated_at.
    RowMap toMap(const QString &createdAt, const QString &updatedAt) const;
};

} // namespace tavolune
