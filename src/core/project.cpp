/*
 * Reads and writes a project's row form. fromMap requires text for the identity, site and status
 * columns and fills author and revision from defaults. It rejects a unit name that
 * measureUnitFromName does not know. toMap writes the same fields plus the two timestamps the
 * caller passes.
 */
#include "core/project.h"

#include "core/errors.h"
#include "core/row_reading.h"

namespace tavolune {

Project Project::fromMap(const RowMap &row)
{
    Project p;
    p.id = rows::requiredText(row, u"id");
    p.name = rows::requiredText(row, u"name");
    p.reference = rows::requiredText(row, u"reference");
    p.site = rows::requiredText(row, u"site");
    p.author = rows::optionalText(row, u"author", QString());
    // The "A" default applies only to an absent or NULL value; stored empty text stays empty.
    p.revision = rows::optionalText(row, u"revision", QStringLiteral("A"));
    p.status = rows::requiredText(row, u"status");
    const auto unit = measureUnitFromName(rows::requiredText(row, u"unit"));
    // An unknown unit fails the whole load rather than falling back to millimetres.
    if (!unit)
        throw StateError(QStringLiteral("Unknown measure unit"));
    p.unit = *unit;
    p.isDemo = rows::flag(row, u"is_demo");
    return p;
}

RowMap Project::toMap(const QString &createdAt, const QString &updatedAt) const
{
    // Built once and shared by every RowMap this returns.
    static const auto columns = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("reference"),
                    QStringLiteral("site"), QStringLiteral("author"), QStringLiteral("revision"),
                    QStringLiteral("unit"), QStringLiteral("status"), QStringLiteral("is_demo"),
                    QStringLiteral("created_at"), QStringLiteral("updated_at")});
    // Values follow the column order. isDemo is written as integer 0 or 1 because rows::flag is
    // true only for the integer 1.
    return RowMap(columns, {id, name, reference, site, author, revision, storedName(unit), status,
                            qint64(isDemo ? 1 : 0), createdAt, updatedAt});
}

} // namespace tavolune
