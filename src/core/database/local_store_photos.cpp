// LocalStore: the photos of the supports.

#include "core/database/local_store.h"

#include "core/database/store_rows.h"
#include "core/errors.h"
#include "core/record_id.h"
#include "platform/sql_database.h"

#include <QSet>

namespace tavolune {

namespace {

// Everything but the image: lists stay small whatever the photos weigh.
const QString kListColumns
    = QStringLiteral("id, support_id, position, caption, taken_at, thumbnail");

// Every column is written from the struct as given, so callers must set id, supportId and position
// first. An empty takenAtText is stored as SQL NULL, not as an empty string.
void insertPhoto(SqlExecutor &executor, const SupportPhoto &photo)
{
    const QString taken = photo.takenAtText();
    executor.execute(QStringLiteral("INSERT INTO support_photos (id, support_id, position, "
                                    "caption, taken_at, jpeg, thumbnail) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {photo.id, photo.supportId, qint64(photo.position), photo.caption,
                      taken.isEmpty() ? sqlNull() : QVariant(taken), photo.jpeg, photo.thumbnail});
}

// Callers pass kListColumns for lists without images, or "*" when the jpeg is needed too. The
// rowid tie-break keeps photos that share a position in insertion order.
QList<SupportPhoto> readPhotos(SqlExecutor &executor, const QString &columns,
                               const QString &supportId)
{
    QList<SupportPhoto> photos;
    // The columns are the program's own constants, never values.
    executor.forEachRow(
        QStringLiteral("SELECT %1 FROM support_photos WHERE support_id = ? "
                       "ORDER BY position, rowid")
            .arg(columns),
        {supportId}, [&photos](const RowMap &row) { photos.append(SupportPhoto::fromMap(row)); });
    return photos;
}

// Puts the support's positions back to 0, 1, 2 … in their present order.
void renumber(SqlExecutor &executor, const QString &supportId)
{
    // Reads the ids in their present order, then writes each one its index. The "position <> ?"
    // clause skips rows that are already right. Example: positions 0, 2, 3 left after deleting the
    // photo at 1 become 0, 1, 2 with two updates. Deleting the last photo writes nothing.
    const QList<RowMap> rows = executor.query(
        QStringLiteral(
            "SELECT id FROM support_photos WHERE support_id = ? ORDER BY position, rowid"),
        {supportId});
    for (qsizetype i = 0; i < rows.size(); ++i)
        executor.execute(QStringLiteral("UPDATE support_photos SET position = ? WHERE id = ? "
                                        "AND position <> ?"),
                         {qint64(i), rows.at(i).values().value(0), qint64(i)});
}

// Also serves as the existence check: nullopt means no photo row has that id.
std::optional<QString> supportOfPhoto(SqlExecutor &executor, const QString &photoId)
{
    const QList<RowMap> rows = executor.query(
        QStringLiteral("SELECT support_id FROM support_photos WHERE id = ?"), {photoId});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().values().value(0).toString();
}

// [[noreturn]] lets the lambdas that call it on their missing-row branch return a value on every
// other path.
[[noreturn]] void unknownPhoto()
{
    throw StateError(QStringLiteral("Unknown photo"));
}

// Checks before writing anything. The list must hold no duplicate (the set size equals the list
// size) and exactly the support's stored ids. Example: with stored {a, b, c}, the list [c, a, b]
// passes and sets c=0, a=1, b=2. [a, a, b] fails on size, while [a, b] and [a, b, d] fail on set
// equality.
void setOrder(SqlExecutor &executor, const QString &supportId, const QStringList &orderedIds)
{
    QSet<QString> stored;
    for (const RowMap &row : executor.query(
             QStringLiteral("SELECT id FROM support_photos WHERE support_id = ?"), {supportId}))
        stored.insert(row.values().value(0).toString());
    const QSet<QString> given(orderedIds.cbegin(), orderedIds.cend());
    if (given.size() != orderedIds.size() || given != stored)
        throw InvalidArgumentError(
            QStringLiteral("The new order must name each photo of the support once"));
    // Every position is rewritten from 0. After the check every id belongs to this support, so the
    // update needs no support_id condition.
    for (qsizetype i = 0; i < orderedIds.size(); ++i)
        executor.execute(QStringLiteral("UPDATE support_photos SET position = ? WHERE id = ?"),
                         {qint64(i), orderedIds.at(i)});
}

} // namespace

QFuture<QList<SupportPhoto>> LocalStore::supportPhotos(const QString &supportId) const
{
    return m_database->run([supportId](SqlExecutor &executor) {
        // The same reader as supportPhotosWithImages, with only the column list changed so the
        // jpeg column stays out of the list.
        return readPhotos(executor, kListColumns, supportId);
    });
}

QFuture<QList<SupportPhoto>> LocalStore::supportPhotosWithImages(const QString &supportId) const
{
    return m_database->run([supportId](SqlExecutor &executor) {
        // "*" brings the jpeg with every other column. deleteSupportKeepingPhotos makes the same
        // call before deleting the support.
        return readPhotos(executor, QStringLiteral("*"), supportId);
    });
}

QFuture<QByteArray> LocalStore::supportPhotoImage(const QString &photoId) const
{
    return m_database->run([photoId](SqlExecutor &executor) {
        const QList<RowMap> rows = executor.query(
            QStringLiteral("SELECT jpeg FROM support_photos WHERE id = ?"), {photoId});
        if (rows.isEmpty())
            unknownPhoto();
        return rows.first().values().value(0).toByteArray();
    });
}

QFuture<QHash<QString, int>> LocalStore::supportPhotoCounts(const QString &roomId) const
{
    return m_database->run([roomId](SqlExecutor &executor) {
        QHash<QString, int> counts;
        // The join limits the count to supports of the given room. A support without photos forms
        // no group and gets no entry, so callers must read a missing key as zero.
        executor.forEachRow(QStringLiteral("SELECT p.support_id, COUNT(*) FROM support_photos p "
                                           "JOIN supports s ON s.id = p.support_id "
                                           "WHERE s.room_id = ? GROUP BY p.support_id"),
                            {roomId}, [&counts](const RowMap &row) {
                                // COUNT(*) comes back as a 64-bit value and is narrowed to int for
                                // the hash.
                                counts.insert(row.values().value(0).toString(),
                                              int(row.values().value(1).toLongLong()));
                            });
        return counts;
    });
}

QFuture<QList<SupportPhoto>> LocalStore::addSupportPhotos(const QString &supportId,
                                                          const QList<SupportPhoto> &photos) const
{
    return m_database->transaction([supportId, photos](SqlExecutor &executor) {
        // MAX over no rows is NULL, which COALESCE turns into 0; otherwise the next position is
        // one past the largest. Example: positions 0, 1, 2 give next = 3, and a support without
        // photos gives 0.
        const QList<RowMap> last = executor.query(
            QStringLiteral("SELECT COALESCE(MAX(position) + 1, 0) FROM support_photos "
                           "WHERE support_id = ?"),
            {supportId});
        qint64 next = last.isEmpty() ? 0 : last.first().values().value(0).toLongLong();
        QList<SupportPhoto> stored;
        stored.reserve(photos.size());
        // photo is a copy, so the caller's list is unchanged while supportId, position and a
        // missing id are filled in here.
        for (SupportPhoto photo : photos) {
            photo.supportId = supportId;
            photo.position = int(next++);
            // An empty id gets a fresh one from newRecordId. A non-empty id is kept as given.
            if (photo.id.isEmpty())
                photo.id = newRecordId(QStringLiteral("photo"));
            insertPhoto(executor, photo);
            // The image is dropped from the answer once it is inserted, to match the lists that
            // supportPhotos gives. The thumbnail stays.
            photo.jpeg.clear();
            stored.append(std::move(photo));
        }
        return stored;
    });
}

QFuture<void> LocalStore::setSupportPhotoCaption(const QString &photoId,
                                                 const QString &caption) const
{
    return m_database->transaction([photoId, caption](SqlExecutor &executor) {
        // execute's count of changed rows tells an unknown id (0) from a known one. The throw
        // inside the transaction ends the future with StateError.
        if (executor.execute(QStringLiteral("UPDATE support_photos SET caption = ? WHERE id = ?"),
                             {caption, photoId})
            == 0)
            unknownPhoto();
    });
}

QFuture<void> LocalStore::reorderSupportPhotos(const QString &supportId,
                                               const QStringList &orderedIds) const
{
    // setOrder's check and all its position updates share one transaction, so a refused list or a
    // failed write leaves the old order.
    return m_database->transaction([supportId, orderedIds](SqlExecutor &executor) {
        setOrder(executor, supportId, orderedIds);
    });
}

QFuture<QStringList> LocalStore::replaceSupportPhotoOrder(const QString &supportId,
                                                          const QStringList &orderedIds) const
{
    return m_database->transaction([supportId, orderedIds](SqlExecutor &executor) {
        // The old order is read before setOrder, using the same ordering as readPhotos. Passing
        // the answer back to this call restores the earlier order.
        QStringList before;
        for (const RowMap &row :
             executor.query(QStringLiteral("SELECT id FROM support_photos WHERE support_id = ? "
                                           "ORDER BY position, rowid"),
                            {supportId}))
            before.append(row.values().value(0).toString());
        setOrder(executor, supportId, orderedIds);
        return before;
    });
}

QFuture<QString> LocalStore::replaceSupportPhotoCaption(const QString &photoId,
                                                        const QString &caption) const
{
    return m_database->transaction([photoId, caption](SqlExecutor &executor) {
        // The old caption is read first and answered after the update, so an undo can put it back.
        // The missing-row check also stops the update from running on an unknown id.
        const QList<RowMap> rows = executor.query(
            QStringLiteral("SELECT caption FROM support_photos WHERE id = ?"), {photoId});
        if (rows.isEmpty())
            unknownPhoto();
        executor.execute(QStringLiteral("UPDATE support_photos SET caption = ? WHERE id = ?"),
                         {caption, photoId});
        return rows.first().values().value(0).toString();
    });
}

QFuture<SupportPhoto> LocalStore::takeSupportPhoto(const QString &photoId) const
{
    // The whole row, jpeg included, is read before the delete, so the answer can later be given to
    // putBackSupportPhotos.
    return m_database->transaction([photoId](SqlExecutor &executor) {
        const QList<RowMap> rows = executor.query(
            QStringLiteral("SELECT * FROM support_photos WHERE id = ?"), {photoId});
        if (rows.isEmpty())
            unknownPhoto();
        SupportPhoto photo = SupportPhoto::fromMap(rows.first());
        executor.execute(QStringLiteral("DELETE FROM support_photos WHERE id = ?"), {photoId});
        // Renumbering inside the same transaction means the delete and the closing of its gap
        // commit together.
        renumber(executor, photo.supportId);
        return photo;
    });
}

QFuture<void> LocalStore::putBackSupportPhotos(const QList<SupportPhoto> &photos) const
{
    // A photo whose id already has a row is skipped. Otherwise the photos at or after its position
    // move one along and it takes that slot. Example: with a at 0 and b at 1, putting back x at 1
    // moves b to 2 and inserts x at 1.
    return m_database->transaction([photos](SqlExecutor &executor) {
        QSet<QString> touched;
        for (const SupportPhoto &photo : photos) {
            if (supportOfPhoto(executor, photo.id))
                continue;
            // Photos are placed in list order, so photos of one support must come lowest position
            // first. Putting back y at 1 and then x at 0 would push y to 2.
            executor.execute(QStringLiteral("UPDATE support_photos SET position = position + 1 "
                                            "WHERE support_id = ? AND position >= ?"),
                             {photo.supportId, qint64(photo.position)});
            insertPhoto(executor, photo);
            touched.insert(photo.supportId);
        }
        // A position past the end (photos deleted since) closes up.
        for (const QString &supportId : touched)
            renumber(executor, supportId);
    });
}

QFuture<void> LocalStore::removeSupportPhotos(const QStringList &photoIds) const
{
    // Unknown ids are skipped without error. All deletes run in one transaction, and only the
    // supports that actually lost a photo are renumbered.
    return m_database->transaction([photoIds](SqlExecutor &executor) {
        QSet<QString> touched;
        for (const QString &photoId : photoIds) {
            const std::optional<QString> supportId = supportOfPhoto(executor, photoId);
            if (!supportId)
                continue;
            executor.execute(QStringLiteral("DELETE FROM support_photos WHERE id = ?"), {photoId});
            touched.insert(*supportId);
        }
        // Each touched support is renumbered once, after all the deletes, rather than once per
        // deleted photo.
        for (const QString &supportId : touched)
            renumber(executor, supportId);
    });
}

QFuture<void> LocalStore::deleteSupportPhoto(const QString &photoId) const
{
    return m_database->transaction([photoId](SqlExecutor &executor) {
        // An unknown id returns without changing anything, and the future completes normally.
        const std::optional<QString> supportId = supportOfPhoto(executor, photoId);
        if (!supportId)
            return;
        executor.execute(QStringLiteral("DELETE FROM support_photos WHERE id = ?"), {photoId});
        renumber(executor, *supportId);
    });
}

QFuture<QList<SupportPhoto>> LocalStore::deleteSupportKeepingPhotos(const QString &supportId) const
{
    return m_database->transaction([supportId](SqlExecutor &executor) {
        // The photos are read with their images before the support row goes, so the answer holds
        // everything restoreSupportWithPhotos needs to reinsert them.
        QList<SupportPhoto> photos = readPhotos(executor, QStringLiteral("*"), supportId);
        executor.execute(QStringLiteral("DELETE FROM supports WHERE id = ?"), {supportId});
        return photos;
    });
}

QFuture<void> LocalStore::restoreSupportWithPhotos(const SupportPlacement &support,
                                                   const QList<SupportPhoto> &photos) const
{
    return m_database->transaction([support, photos](SqlExecutor &executor) {
        // The support is saved first so that each photo inserted below finds its support row.
        storeRows::saveSupport(executor, support);
        for (const SupportPhoto &photo : photos) {
            // A photo that is still there (the support was never really gone) stays as it is.
            if (!supportOfPhoto(executor, photo.id))
                insertPhoto(executor, photo);
        }
    });
}

QFuture<void> LocalStore::insertProjectWithRooms(const Project &project, const QList<Room> &rooms,
                                                 const QList<SupportPlacement> &supports,
                                                 PhotoSource nextPhoto) const
{
    return m_database->transaction(
        [project, rooms, supports, nextPhoto = std::move(nextPhoto)](SqlExecutor &executor) {
            // The same insert order as the other forms. The photos come last, once every support
            // they refer to exists.
            storeRows::insertProject(executor, project, isoTimestampNow());
            for (const Room &room : rooms)
                storeRows::insertRoom(executor, room);
            for (const SupportPlacement &support : supports)
                storeRows::insertSupport(executor, support);
            // An empty nextPhoto function is accepted and simply adds no photos.
            if (!nextPhoto)
                return;
            // Each photo is inserted as pulled, with its position as given and no shifting. The
            // loop ends at the first nullopt, and a throw from nextPhoto rolls back everything
            // above.
            while (std::optional<SupportPhoto> photo = nextPhoto())
                insertPhoto(executor, *photo);
        });
}

QFuture<void> LocalStore::forgetDeletedPhotos() const
{
    return m_database->run([](SqlExecutor &executor) {
        // Read first: the common case has nothing kept, and a read takes no write lock.
        if (executor.query(QStringLiteral("SELECT 1 FROM support_photos_undo LIMIT 1")).isEmpty())
            return;
        // Empties the whole undo table at once, for every support of every project.
        executor.execute(QStringLiteral("DELETE FROM support_photos_undo"));
    });
}

} // namespace tavolune
