#pragma once

#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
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

    // For the few callers that run a transaction of their own (room editor, project import).
    SqlDatabase &database() const { return *m_database; }

    QFuture<QList<Project>> projects() const;
    QFuture<std::optional<Project>> project(const QString &id) const;
    QFuture<void> createProjectWithRoom(const Project &project, const Room &room) const;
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

    QFuture<std::optional<QString>> setting(const QString &key) const;
    QFuture<void> setSetting(const QString &key, const QString &value) const;
    QFuture<QString> language() const;
    // Refuses anything but "fr" and "en" with InvalidArgumentError, before touching the database.
    QFuture<void> setLanguage(const QString &language) const;
    QFuture<MeasureUnit> measureUnit() const;
    QFuture<void> setMeasureUnit(MeasureUnit unit) const;

    // No operation may follow.
    QFuture<void> close() const;

private:
    std::shared_ptr<SqlDatabase> m_database;
};

} // namespace tavolune
