/*
 * Builds and runs the row writes for projects, rooms, supports and support templates. Each
 * function builds its statement text once into a function-local static from a column list, then
 * binds the row's values by position in the order the row map gives them. The save functions try
 * an update by id first and fall back to an insert when the update changed no row.
 */
#include "core/database/store_rows.h"

#include "platform/sql_database.h"

namespace tavolune::storeRows {

namespace {

// Statement texts come from the records' fixed column lists, never from values.
QString insertSql(const QString &table, const QStringList &columns)
{
    // For example, table rooms with columns id and name gives INSERT INTO rooms (id, name) VALUES
    // (?, ?).
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString updateByIdSql(const QString &table, const QStringList &columns)
{
    QStringList sets;
    for (const QString &column : columns)
        sets.append(column + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
        .arg(table, sets.join(QStringLiteral(", ")));
}

// The id goes last to match the trailing WHERE id = ? of updateByIdSql. This relies on values()
// following the same order as keys().
QVariantList withId(const RowMap &row, const QString &id)
{
    QVariantList args = row.values();
    args.append(id);
    return args;
}

} // namespace

void insertProject(SqlExecutor &executor, const Project &project, const QString &timestamp)
{
    const RowMap row = project.toMap(timestamp, timestamp);
    // The statement is built from the first call's keys, so every later Project::toMap must yield
    // the same keys in the same order.
    static const QString sql = insertSql(QStringLiteral("projects"), row.keys());
    executor.execute(sql, row.values());
}

void updateProjectName(SqlExecutor &executor, const QString &projectId, const QString &name,
                       const QString &timestamp)
{
    executor.execute(QStringLiteral("UPDATE projects SET name = ?, updated_at = ? WHERE id = ?"),
                     {name, timestamp, projectId});
}

void insertRoom(SqlExecutor &executor, const Room &room)
{
    const RowMap row = room.toMap();
    static const QString sql = insertSql(QStringLiteral("rooms"), row.keys());
    executor.execute(sql, row.values());
}

void updateRoom(SqlExecutor &executor, const Room &room)
{
    const RowMap row = room.toMap();
    static const QString sql = updateByIdSql(QStringLiteral("rooms"), row.keys());
    executor.execute(sql, withId(row, room.id));
}

// The statement takes its columns from rowColumns(), but the values come from toMap(), so the two
// must list the same columns in the same order.
void insertSupport(SqlExecutor &executor, const SupportPlacement &support)
{
    static const QString sql
        = insertSql(QStringLiteral("supports"), SupportPlacement::rowColumns());
    executor.execute(sql, support.toMap().values());
}

void saveSupport(SqlExecutor &executor, const SupportPlacement &support)
{
    static const QString update
        = updateByIdSql(QStringLiteral("supports"), SupportPlacement::rowColumns());
    static const QString insert
        = insertSql(QStringLiteral("supports"), SupportPlacement::rowColumns());
    const RowMap row = support.toMap();
    // A result of 0 means no row has this id. For example, a support removed by another action is
    // written back as a new row.
    if (executor.execute(update, withId(row, support.id)) == 0)
        executor.execute(insert, row.values());
}

void insertSupportTemplate(SqlExecutor &executor, const SupportTemplate &supportTemplate)
{
    const RowMap row = supportTemplate.toMap();
    static const QString sql = insertSql(QStringLiteral("support_templates"), row.keys());
    executor.execute(sql, row.values());
}

void saveSupportTemplate(SqlExecutor &executor, const SupportTemplate &supportTemplate)
{
    const RowMap row = supportTemplate.toMap();
    static const QString update = updateByIdSql(QStringLiteral("support_templates"), row.keys());
    // Falls back to insertSupportTemplate, which keeps its own static statement built from the
    // same key list.
    if (executor.execute(update, withId(row, supportTemplate.id)) == 0)
        insertSupportTemplate(executor, supportTemplate);
}

} // namespace tavolune::storeRows
