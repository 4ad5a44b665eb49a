#pragma once

#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
#include "core/settings_keys.h"
#include "core/support_photo.h"
#include "core/support_placement.h"
#include "core/support_template.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavolune {

class SqlDatabase;
class SqliteService;

// Where a connection's view of the database stood: a later reading that finds it the same knows
// no row changed in between, whoever wrote (this connection's own writes and every commit of
// another connection, the tool's included, move it).
struct StoreRevision
{
    qint64 dataVersion = -1;
    qint64 ownChanges = -1;

    bool operator==(const StoreRevision &) const = default;
};

// A read of the project list made against a revision the caller already holds: the rows only
// when something may have changed since.
struct ProjectListRead
{
    StoreRevision revision;
    std::optional<QList<Project>> projects;
};

// The one gateway to the application's database. Every operation runs on the database's worker
// thread and answers through a future; none keeps a cache (the caller of projectsChangedSince
// keeps its own list). Failures (constraints, a closed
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
    // The list as projects() reads it, unless the database is still at the known revision: then
    // only the revision is read (a refresh of an unchanged list of hundreds of projects costs what
    // one of a single project does).
    QFuture<ProjectListRead> projectsChangedSince(const std::optional<StoreRevision> &known) const;
    QFuture<std::optional<Project>> project(const QString &id) const;
    QFuture<void> createProjectWithRoom(const Project &project, const Room &room) const;
    // A new project with its rooms and their supports, as plain inserts in one transaction: the
    // identifiers are meant to be new, so any conflict undoes the whole of it. created_at and
    // updated_at are now.
    QFuture<void> insertProjectWithRooms(const Project &project, const QList<Room> &rooms,
                                         const QList<SupportPlacement> &supports) const;
    // The same for a project whose rooms arrive one at a time while the file is still being
    // read: nextRoom is called on the database's thread, where it may wait for the next room,
    // until it answers nothing; each room goes in with its supports as it comes, all of it in one
    // transaction. A throw from nextRoom undoes the whole of it and ends the future with it.
    struct RoomWithSupports
    {
        Room room;
        QList<SupportPlacement> supports;
    };
    using RoomSource = std::function<std::optional<RoomWithSupports>()>;
    QFuture<void> insertProjectWithRooms(const Project &project, RoomSource nextRoom) const;
    // The same with the supports' photos, pulled one at a time from nextPhoto inside the
    // transaction (on the database's thread) until it answers nothing, so an import holds one
    // photo at a time instead of all of them. Each photo is inserted as given (id, support,
    // position); a throw from nextPhoto undoes the whole of it.
    using PhotoSource = std::function<std::optional<SupportPhoto>()>;
    QFuture<void> insertProjectWithRooms(const Project &project, const QList<Room> &rooms,
                                         const QList<SupportPlacement> &supports,
                                         PhotoSource nextPhoto) const;
    // A project's new name and one of its rooms edited, with the supports that moved with it, in
    // one transaction: the project row's name and updated_at, every column of the room, each
    // support updated (or inserted when it has no row). A failure leaves all of it as it was.
    QFuture<void> updateProjectRoom(const QString &projectId, const QString &projectName,
                                    const Room &room,
                                    const QList<SupportPlacement> &supports) const;
    // For good: the photos of its supports are not kept aside for an undo.
    QFuture<qint64> deleteProject(const QString &id) const;

    QFuture<QList<Room>> rooms(const QString &projectId) const;

    QFuture<QList<SupportPlacement>> supports(const QString &roomId) const;
    QFuture<void> saveSupport(const SupportPlacement &support) const;
    QFuture<void> deleteSupport(const QString &id) const;
    QFuture<void> replaceSupports(const QString &roomId,
                                  const QList<SupportPlacement> &supports) const;

    // Photos of a support, in their order. Each write is one transaction; positions stay 0, 1, 2 …
    // without gaps. The list carries the thumbnails but not the images, which are read one at a
    // time (supportPhotoImage) or all together for an export (supportPhotosWithImages).
    QFuture<QList<SupportPhoto>> supportPhotos(const QString &supportId) const;
    QFuture<QList<SupportPhoto>> supportPhotosWithImages(const QString &supportId) const;
    // The stored JPEG of one photo; an unknown id ends with StateError("Unknown photo").
    QFuture<QByteArray> supportPhotoImage(const QString &photoId) const;
    // How many photos each support of the room has; supports without photos are left out.
    QFuture<QHash<QString, int>> supportPhotoCounts(const QString &roomId) const;
    // Appends the photos after the support's last one, in list order, with their ids and images
    // as given (supportId and position are set here); answers them as stored, images left out.
    // An unknown support fails the whole of it (the link refuses the row).
    QFuture<QList<SupportPhoto>> addSupportPhotos(const QString &supportId,
                                                  const QList<SupportPhoto> &photos) const;
    // An unknown id ends with StateError("Unknown photo").
    QFuture<void> setSupportPhotoCaption(const QString &photoId, const QString &caption) const;
    // orderedIds must name every photo of the support once: else InvalidArgumentError and
    // nothing changes.
    QFuture<void> reorderSupportPhotos(const QString &supportId,
                                       const QStringList &orderedIds) const;
    // Deletes one photo and closes the gap it leaves. An unknown id changes nothing.
    QFuture<void> deleteSupportPhoto(const QString &photoId) const;
    // For the undo history. take deletes one photo like deleteSupportPhoto and answers it whole
    // (image, position); an unknown id ends with StateError("Unknown photo"). putBack inserts
    // each photo at its position, moving the later ones along; a photo already there stays.
    // remove deletes several in one transaction. The caption's and the order's forms answer the
    // caption and the order they replaced.
    QFuture<SupportPhoto> takeSupportPhoto(const QString &photoId) const;
    QFuture<void> putBackSupportPhotos(const QList<SupportPhoto> &photos) const;
    QFuture<void> removeSupportPhotos(const QStringList &photoIds) const;
    QFuture<QString> replaceSupportPhotoCaption(const QString &photoId,
                                                const QString &caption) const;
    QFuture<QStringList> replaceSupportPhotoOrder(const QString &supportId,
                                                  const QStringList &orderedIds) const;
    // Undo needs nothing of its own: a support deleted by any operation (deleteSupport,
    // replaceSupports, its room's or project's deletion) leaves its photos aside in the database
    // for a day, and the same support inserted again (saveSupport, replaceSupports, as the
    // workspace's history does) takes them back. The two calls below do the same explicitly, for a
    // caller that keeps the photos itself: the first deletes the support and answers its photos
    // with their images, the second saves the support (as saveSupport does) and re-inserts those
    // photos that are not back already, each in one transaction.
    QFuture<QList<SupportPhoto>> deleteSupportKeepingPhotos(const QString &supportId) const;
    QFuture<void> restoreSupportWithPhotos(const SupportPlacement &support,
                                           const QList<SupportPhoto> &photos) const;
    // Drops every photo kept aside for an undo, when no undo history can bring them back any
    // more (the workspace that held it has closed).
    QFuture<void> forgetDeletedPhotos() const;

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
