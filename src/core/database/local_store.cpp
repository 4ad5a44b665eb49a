/*
 * Implements LocalStore's operations on projects, rooms, supports, templates and settings. Each
 * one hands a lambda to the shared SqlDatabase and returns the future it gets back. Single reads
 * and single writes go through run. Writes whose statements must all succeed or all fail go
 * through transaction. Reads turn rows into records through each record's fromMap as the rows
 * arrive, and row-level inserts and updates go through the storeRows helpers. Settings are text in
 * a key/value table: typed keys turn into stored names through key() or key(roomId), then reuse
 * the string forms.
 */
#include "core/database/local_store.h"

#include "core/database/store_rows.h"
#include "core/errors.h"
#include "core/natural_order.h"
#include "core/record_id.h"
#include "platform/sql_database.h"

#include <QSet>

namespace tavolune {

const QString LocalStore::kDatabaseFileName = QStringLiteral("tavolune_plus.db");

// Every operation dereferences m_database without a check, so the store needs a non-null database
// from construction until its last future has finished.
LocalStore::LocalStore(std::shared_ptr<SqlDatabase> database)
    : m_database(std::move(database))
{}

// Rows become records as they are read: a large room is never held both ways at once.
template<typename Record>
static QList<Record> readAll(SqlExecutor &executor, const QString &sql,
                             const QVariantList &args = {})
{
    // Record must provide a static fromMap(RowMap). If fromMap throws on a row, the read stops
    // there and the operation's future ends with that error instead of a partial list.
    QList<Record> records;
    executor.forEachRow(sql, args,
                        [&records](const RowMap &row) { records.append(Record::fromMap(row)); });
    return records;
}

static QList<Project> readProjectList(SqlExecutor &executor)
{
    // projects() and projectsChangedSince both read through this, so the full list and the
    // refreshed list always come in the same order: most recently updated first.
    return readAll<Project>(executor,
                            QStringLiteral("SELECT * FROM projects ORDER BY updated_at DESC"));
}

QFuture<QList<Project>> LocalStore::projects() const
{
    return m_database->run([](SqlExecutor &executor) { return readProjectList(executor); });
}

QFuture<ProjectListRead>
LocalStore::projectsChangedSince(const std::optional<StoreRevision> &known) const
{
    // known is captured by value because the lambda runs later on the database's worker thread,
    // after the caller's reference may be gone.
    return m_database->run([known](SqlExecutor &executor) {
        // The revision is read before the rows: a commit landing between the two is then seen
        // by the next call as a change, never missed.
        ProjectListRead read;
        // In SQLite, data_version changes when another connection commits but not on this
        // connection's own writes. total_changes() counts the rows this connection has changed.
        // Together, the two numbers move on either kind of write.
        executor.forEachRow(
            QStringLiteral("SELECT data_version, total_changes() AS own FROM pragma_data_version"),
            {}, [&read](const RowMap &row) {
                read.revision.dataVersion = row.value(u"data_version").toLongLong();
                read.revision.ownChanges = row.value(u"own").toLongLong();
            });
        if (!known || *known != read.revision || read.revision.dataVersion < 0)
            read.projects = readProjectList(executor);
        return read;
    });
}

QFuture<std::optional<Project>> LocalStore::project(const QString &id) const
{
    // An id with no row answers nullopt rather than failing. Only the first returned row is used.
    return m_database->run([id](SqlExecutor &executor) -> std::optional<Project> {
        const QList<RowMap> rows
            = executor.query(QStringLiteral("SELECT * FROM projects WHERE id = ?"), {id});
        if (rows.isEmpty())
            return std::nullopt;
        return Project::fromMap(rows.first());
    });
}

QFuture<void> LocalStore::createProjectWithRoom(const Project &project, const Room &room) const
{
    // Both inserts run in one transaction, so a failed room insert leaves no project behind
    // without its room. Only the project row is given the current timestamp.
    return m_database->transaction([project, room](SqlExecutor &executor) {
        storeRows::insertProject(executor, project, isoTimestampNow());
        storeRows::insertRoom(executor, room);
    });
}

QFuture<void> LocalStore::insertProjectWithRooms(const Project &project, const QList<Room> &rooms,
                                                 const QList<SupportPlacement> &supports) const
{
    // The insert order follows the links the tables show: the project, then the rooms
    // (project_id), then the supports (room_id). Each row then finds its parent already written,
    // and any failure rolls back everything inserted before it.
    return m_database->transaction([project, rooms, supports](SqlExecutor &executor) {
        storeRows::insertProject(executor, project, isoTimestampNow());
        for (const Room &room : rooms)
            storeRows::insertRoom(executor, room);
        for (const SupportPlacement &support : supports)
            storeRows::insertSupport(executor, support);
    });
}

QFuture<void> LocalStore::insertProjectWithRooms(const Project &project, RoomSource nextRoom) const
{
    return m_database->transaction(
        [project, nextRoom = std::move(nextRoom)](SqlExecutor &executor) {
            storeRows::insertProject(executor, project, isoTimestampNow());
            // The loop stops at the first nullopt. Each room's supports are written right after
            // that room, so no support is inserted before the room it belongs to.
            while (std::optional<RoomWithSupports> next = nextRoom()) {
                storeRows::insertRoom(executor, next->room);
                for (const SupportPlacement &support : std::as_const(next->supports))
                    storeRows::insertSupport(executor, support);
            }
        });
}

QFuture<void> LocalStore::updateProjectRoom(const QString &projectId, const QString &projectName,
                                            const Room &room,
                                            const QList<SupportPlacement> &supports) const
{
    // Supports of the room that are missing from the list keep their rows. replaceSupports is the
    // operation that deletes those. The name change, the room and the supports commit together or
    // not at all.
    return m_database->transaction([projectId, projectName, room, supports](SqlExecutor &executor) {
        storeRows::updateProjectName(executor, projectId, projectName, isoTimestampNow());
        storeRows::updateRoom(executor, room);
        for (const SupportPlacement &support : supports)
            storeRows::saveSupport(executor, support);
    });
}

QFuture<qint64> LocalStore::deleteProject(const QString &id) const
{
    // The answer is execute's result for the projects delete, so 0 means the id matched no
    // project. The photo delete runs first inside the same transaction, so a failure of either
    // statement undoes both.
    return m_database->transaction([id](SqlExecutor &executor) {
        // A project is deleted for good: its photos go first, while their supports still exist,
        // so that the cascade below has none left to keep aside for an undo.
        executor.execute(
            QStringLiteral("DELETE FROM support_photos WHERE support_id IN (SELECT s.id FROM "
                           "supports s JOIN rooms r ON r.id = s.room_id WHERE r.project_id = ?)"),
            {id});
        // The rooms and their supports go with it through the cascading links.
        return executor.execute(QStringLiteral("DELETE FROM projects WHERE id = ?"), {id});
    });
}

QFuture<QList<Room>> LocalStore::rooms(const QString &projectId) const
{
    return m_database->run([projectId](SqlExecutor &executor) {
        // No ORDER BY, so rooms come in whatever order SQLite returns them. Callers that need an
        // order sort the list themselves.
        return readAll<Room>(executor, QStringLiteral("SELECT * FROM rooms WHERE project_id = ?"),
                             {projectId});
    });
}

QFuture<QList<SupportPlacement>> LocalStore::supports(const QString &roomId) const
{
    return m_database->run([roomId](SqlExecutor &executor) {
        // SQLite compares numbers inside labels as text (S-10 before S-2), so the rows come in
        // its case-blind order, which only settles the labels the natural order finds equal
        // (S-01 and S-1, a and A), and are then put in the order the list, the drawing and the
        // report all number by.
        QList<SupportPlacement> supports
            = readAll<SupportPlacement>(executor,
                                        QStringLiteral("SELECT * FROM supports WHERE room_id = ? "
                                                       "ORDER BY label COLLATE NOCASE, rowid"),
                                        {roomId});
        // Example: labels read as S-10, S-2, s-1 come out as s-1, S-2, S-10, because the natural
        // order compares the numbers as numbers and ignores case.
        sortNaturally(supports, [](const SupportPlacement &s) { return QStringView(s.label); });
        return supports;
    });
}

QFuture<void> LocalStore::saveSupport(const SupportPlacement &support) const
{
    // This uses the same storeRows::saveSupport as updateProjectRoom, replaceSupports and
    // restoreSupportWithPhotos, so a support written by any of them gets the same columns.
    return m_database->run(
        [support](SqlExecutor &executor) { storeRows::saveSupport(executor, support); });
}

QFuture<void> LocalStore::deleteSupport(const QString &id) const
{
    return m_database->run([id](SqlExecutor &executor) {
        // An unknown id deletes nothing and raises no error. The future completes normally either
        // way.
        executor.execute(QStringLiteral("DELETE FROM supports WHERE id = ?"), {id});
    });
}

QFuture<void> LocalStore::replaceSupports(const QString &roomId,
                                          const QList<SupportPlacement> &supports) const
{
    return m_database->transaction([roomId, supports](SqlExecutor &executor) {
        // kept holds the ids that must survive. Every stored support of the room whose id is not
        // in it is deleted before the saves below.
        QSet<QString> kept;
        kept.reserve(supports.size());
        for (const SupportPlacement &support : supports)
            kept.insert(support.id);
        const QList<RowMap> stored
            = executor.query(QStringLiteral("SELECT id FROM supports WHERE room_id = ?"), {roomId});
        for (const RowMap &row : stored) {
            // The SELECT asks for id alone, so the row's first value is the id. It is passed back
            // as the same QVariant to the delete.
            const QVariant id = row.values().value(0);
            // Example: stored {a, b, c} and a list {b, d} delete a and c, then save b over its row
            // and insert d. All of it happens in one transaction.
            if (!kept.contains(id.toString()))
                executor.execute(QStringLiteral("DELETE FROM supports WHERE id = ?"), {id});
        }
        for (const SupportPlacement &support : supports)
            storeRows::saveSupport(executor, support);
    });
}

QFuture<QList<SupportTemplate>> LocalStore::supportTemplates() const
{
    return m_database->run([](SqlExecutor &executor) {
        // The templates are ordered by name without regard to case, so "beam" and "Beam" sort
        // together.
        return readAll<SupportTemplate>(
            executor,
            QStringLiteral("SELECT * FROM support_templates ORDER BY name COLLATE NOCASE"));
    });
}

QFuture<void> LocalStore::saveSupportTemplate(const SupportTemplate &supportTemplate) const
{
    return m_database->run([supportTemplate](SqlExecutor &executor) {
        storeRows::saveSupportTemplate(executor, supportTemplate);
    });
}

QFuture<void> LocalStore::deleteSupportTemplate(const QString &id) const
{
    return m_database->run([id](SqlExecutor &executor) {
        executor.execute(QStringLiteral("DELETE FROM support_templates WHERE id = ?"), {id});
    });
}

// LIMIT 1 takes a single row. A missing row, an invalid value and SQL NULL all read as nullopt, so
// callers cannot tell these cases apart.
static std::optional<QString> readSetting(SqlExecutor &executor, const QString &key)
{
    const QList<RowMap> rows
        = executor.query(QStringLiteral("SELECT value FROM settings WHERE key = ? LIMIT 1"), {key});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariant value = rows.first().values().value(0);
    if (!value.isValid() || isSqlNull(value))
        return std::nullopt;
    return value.toString();
}

static void writeSetting(SqlExecutor &executor, const QString &key, const QString &value)
{
    // INSERT OR REPLACE resolves a conflict with an existing row on the table's constraints by
    // replacing that row, instead of failing the statement.
    executor.execute(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"),
                     {key, value});
}

QFuture<std::optional<QString>> LocalStore::setting(const QString &name) const
{
    return m_database->run([name](SqlExecutor &executor) { return readSetting(executor, name); });
}

QFuture<void> LocalStore::setSetting(const QString &name, const QString &value) const
{
    return m_database->run(
        [name, value](SqlExecutor &executor) { writeSetting(executor, name, value); });
}

// The typed keys only resolve their stored name and delegate, so every setting read and write
// passes through readSetting and writeSetting.
QFuture<std::optional<QString>> LocalStore::setting(const SettingKey &key) const
{
    return setting(key.key());
}

QFuture<std::optional<QString>> LocalStore::setting(const RoomSettingKey &key,
                                                    const QString &roomId) const
{
    // key(roomId) builds a per-room stored name, which gives each room its own row under one typed
    // key.
    return setting(key.key(roomId));
}

QFuture<void> LocalStore::setSetting(const SettingKey &key, const QString &value) const
{
    return setSetting(key.key(), value);
}

QFuture<void> LocalStore::setSetting(const RoomSettingKey &key, const QString &roomId,
                                     const QString &value) const
{
    return setSetting(key.key(roomId), value);
}

QFuture<QString> LocalStore::language() const
{
    return m_database->run([](SqlExecutor &executor) {
        // Unlike setting(), this applies the key's fallback text when no row or a null value is
        // stored, so the caller always gets a language text.
        return readSetting(executor, settingKeys::language.key())
            .value_or(settingKeys::language.fallbackText());
    });
}

QFuture<void> LocalStore::setLanguage(const QString &language) const
{
    // The check runs on the caller's thread. A refused language comes back as an already-failed
    // future, and no work is queued on the database.
    if (language != u"fr" && language != u"en")
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(
            InvalidArgumentError(QStringLiteral("Unsupported language: %1").arg(language))));
    return setSetting(settingKeys::language, language);
}

QFuture<MeasureUnit> LocalStore::measureUnit() const
{
    return m_database->run([](SqlExecutor &executor) {
        const auto value = readSetting(executor, settingKeys::measureUnit.key());
        // Only the exact stored text "inch" gives inches. No row, NULL, or any other text reads as
        // millimetres.
        return value && *value == QLatin1String("inch") ? MeasureUnit::inch : MeasureUnit::mm;
    });
}

QFuture<void> LocalStore::setMeasureUnit(MeasureUnit unit) const
{
    // measureUnit() recognises only "inch", so storedName must keep answering that text for
    // MeasureUnit::inch or the setting will read back as mm.
    return setSetting(settingKeys::measureUnit, storedName(unit));
}

QFuture<void> LocalStore::close() const
{
    // Forwards to the database; the store holds no other resource of its own to release.
    return m_database->close();
}

} // namespace tavolune
