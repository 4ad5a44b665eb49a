#pragma once

#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
#include "core/settings_keys.h"
#include "core/support_placement.h"
#include "core/support_template.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavolune {

class SqlDatabase;
class SqliteService;

// The one gateway to the application's database. Every operation runs on the database's worker
// thread and answers through a future; none keeps a cache. Failures (constraints, a closed
// database, a row its record refuses) end the future with the error.
class LocalStore final
{
public:
    static constexpr int kSchemaVersion = 2;
    static const QString kDatabaseFileName; // "tavolune_plus.db"

    // Creates or opens the database in the service's databases folder, brings the schema up to
    // date and seeds it once.
    static QFuture<std::shared_ptr<LocalStore>> open(SqliteService &sqlite);
    // The same, through the SQLite service that the host registered.
    static QFuture<std::shared_ptr<LocalStore>> open();

    explicit LocalStore(std::shared_ptr<SqlDatabase> database);

    QFuture<QList<Project>> projects() const;
    QFuture<std::optional<Project>> project(const QString &id) const;
    QFuture<void> createProjectWithRoom(const Project &project, const Room &room) const;
    // A new project with its rooms and their supports, as plain inserts in one transaction: the
    // identifiers are meant to be new, so any conflict undoes the whole of it. created_at and
    // updated_at are now.
    QFuture<void> insertProjectWithRooms(const Project &project, const QList<Room> &rooms,
                                         const QList<SupportPlacement> &supports) const;
    // A project's new name and one of its rooms edited, with the supports that moved with it, in
    // one transaction: the project row's name and updated_at, every column of the room, each
    // support updated (or inserted when it has no row). A failure leaves all of it as it was.
    QFuture<void> updateProjectRoom(const QString &projectId, const QString &projectName,
                                    const Room &room,
                                    const QList<SupportPlacement> &supports) const;
    QFuture<qint64> deleteProject(const QString &id) const;

    QFuture<QList<Room>> rooms(const QString &projectId) const;

    QFuture<QList<SupportPlacement>> supports(const QString &roomId) const;
    QFuture<void> saveSupport(const SupportPlacement &support) const;
    QFuture<void> deleteSupport(const QString &id) const;
    QFuture<void> replaceSupports(const QString &roomId,
                                  const QList<SupportPlacement> &supports) const;

    QFuture<QList<SupportTemplate>> supportTemplates() const;
    QFuture<void> saveSupportTemplate(const SupportTemplate &supportTemplate) const;
    QFuture<void> deleteSupportTemplate(const QString &id) const;

    // The stored text of a setting of the table in core/settings_keys.h, or nothing when it has
    // no row; the key's fallback is the caller's to apply, in its own reading of the text.
    QFuture<std::optional<QString>> setting(const SettingKey &key) const;
    QFuture<std::optional<QString>> setting(const RoomSettingKey &key, const QString &roomId) const;
    QFuture<void> setSetting(const SettingKey &key, const QString &value) const;
    QFuture<void> setSetting(const RoomSettingKey &key, const QString &roomId,
                             const QString &value) const;
    // A row by its stored name, for names the table does not hold yet.
    QFuture<std::optional<QString>> setting(const QString &name) const;
    QFuture<void> setSetting(const QString &name, const QString &value) const;
    QFuture<QString> language() const;
    // Refuses anything but "fr" and "en" with InvalidArgumentError, before touching the database.
    QFuture<void> setLanguage(const QString &language) const;
    QFuture<MeasureUnit> measureUnit() const;
    QFuture<void> setMeasureUnit(MeasureUnit unit) const;

    // No operation may follow.
    QFuture<void> close() const;

private:
    // Every statement of the product goes through the operations above, so each keeps its
    // transaction here; only the tests reach the connection itself, to look at the tables.
    friend struct LocalStoreTestAccess;
    SqlDatabase &database() const { return *m_database; }

    std::shared_ptr<SqlDatabase> m_database;
};

} // namespace tavolune
