/*
 * Keeps the photos of a room's supports: a count per support held in memory, imports of picked
 * files or a pasted image decoded in the background, their storing, and an undo step for each
 * stored change. Each import raises m_photoImports, and storeTakenPhotos lowers it once the batch
 * is stored, refused or failed. Caption, order and deletion write to the store first; the store
 * answers with what was there before, and only then is a history step pushed whose undo and redo
 * write again through photoChangeStored. Answers that arrive once m_open is false leave what is
 * shown alone.
 */
#include "app/workspace/workspace_state.h"

#include "app/workspace/photo_commands.h"

#include "core/database/local_store.h"
#include "core/errors.h"
#include "services/photos/photo_import.h"

#include <QDebug>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <optional>

namespace tavolune {

namespace {

// A reason outside the listed ones falls back to the not-an-image key, the same key photoRefusal
// uses for errors that are not import refusals.
QString reasonKey(PhotoImportError::Reason reason)
{
    switch (reason) {
    case PhotoImportError::Reason::unreadable:
        return QStringLiteral("photoUnreadable");
    case PhotoImportError::Reason::empty:
        return QStringLiteral("photoEmpty");
    case PhotoImportError::Reason::notAnImage:
        return QStringLiteral("photoNotAnImage");
    case PhotoImportError::Reason::wrongType:
        return QStringLiteral("photoWrongType");
    case PhotoImportError::Reason::tooLarge:
        return QStringLiteral("photoTooLarge");
    case PhotoImportError::Reason::damaged:
        return QStringLiteral("photoDamaged");
    }
    return QStringLiteral("photoNotAnImage");
}

} // namespace

// A support with no entry reads as 0, the default QHash::value gives an int.
int WorkspaceState::photoCount(const QString &supportId) const
{
    return m_photoCounts.value(supportId);
}

// The answer is applied only while open and only when it differs, so an unchanged count emits
// nothing; the empty id tells listeners that any support's count may have changed.
void WorkspaceState::refreshPhotoCounts()
{
    follow(
        m_store->supportPhotoCounts(m_room.id),
        [this](const QHash<QString, int> &counts) {
            if (!m_open || counts == m_photoCounts)
                return;
            m_photoCounts = counts;
            emit photosChanged(QString());
        },
        [](const std::exception_ptr &error) {
            qWarning().noquote() << "Reading the photo counts failed:" << errorMessage(error);
        });
}

QFuture<QList<SupportPhoto>> WorkspaceState::photos(const QString &supportId) const
{
    return m_store->supportPhotos(supportId);
}

QFuture<QByteArray> WorkspaceState::photoImage(const QString &photoId) const
{
    return m_store->supportPhotoImage(photoId);
}

// Rethrows only to read the error's type: a PhotoImportError gives the message for its reason,
// anything else the not-an-image message, each with name filled in.
QString WorkspaceState::photoRefusal(const std::exception_ptr &error, const QString &name) const
{
    try {
        std::rethrow_exception(error);
    } catch (const PhotoImportError &refused) {
        return m_strings(reasonKey(refused.reason())).arg(name);
    } catch (...) {
        return m_strings(QStringLiteral("photoNotAnImage")).arg(name);
    }
}

// Returning here, before the counter is raised, leaves nothing for storeTakenPhotos to lower.
void WorkspaceState::addPhotoFiles(const QString &supportId, const QStringList &paths)
{
    if (supportId.isEmpty() || paths.isEmpty())
        return;
    // Two decodes at a time on the pool: a second core roughly halves the wait, while a dozen
    // 12-megapixel pictures decoded together would hold a gigabyte. The photos keep the order
    // they were picked in, and the store takes those that were read in one transaction.
    constexpr int kInFlight = 2;
    // The batch's shared state: taken and refusals are sized to paths and filled by index, so
    // photos keep the picked order whatever order the decodes finish in; started counts decodes
    // begun, finished those answered.
    struct Import
    {
        QStringList paths;
        QList<std::optional<SupportPhoto>> taken;
        QStringList refusals; // by index, empty for a file taken in
        int started = 0;
        int finished = 0;
        std::function<void()> startNext;
    };
    auto import = std::make_shared<Import>();
    import->paths = paths;
    import->taken.resize(paths.size());
    import->refusals.resize(paths.size());
    ++m_photoImports;
    emit photoImportChanged();
    // startNext holds only a weak pointer to its own Import, while each waiting decode callback
    // holds a strong one, which keeps the batch alive until the last answer.
    const std::weak_ptr<Import> weak = import;
    // Runs once, when finished reaches the number of paths: gathers the taken photos in picked
    // order, drops the empty refusal slots and stores the rest together.
    const auto settle = [this, supportId](Import &done) {
        QList<SupportPhoto> photos;
        for (std::optional<SupportPhoto> &photo : done.taken) {
            if (photo)
                photos.append(std::move(*photo));
        }
        done.refusals.removeAll(QString());
        // Ends the cycle between the import and its own function.
        done.startNext = nullptr;
        storeTakenPhotos(supportId, photos, done.refusals);
    };
    import->startNext = [ this, weak, settle ] { const std::shared_ptr<Import> self = weak.lock();
    // With 3 paths the first two calls start index 0 and 1; the first answer starts 2, the second
    // finds started equal to 3 and starts nothing, and the third answer settles the batch.
    if (!self || self->started == self->paths.size())
        return;
    const int index = self->started++;
    const QString path = self->paths.at(index);
    const auto arrived = [settle](Import &import) {
        // Every answer, taken or refused, either settles the batch or starts one more file, so no
        // more than kInFlight decodes are ever running.
        if (++import.finished == import.paths.size())
            settle(import);
        else if (import.startNext)
            import.startNext();
    };
    follow(
        PhotoImport::fromFileInBackground(path),
        [self, index, arrived](const SupportPhoto &photo) {
            self->taken[index] = photo;
            arrived(*self);
        },
        [this, self, index, path, arrived](const std::exception_ptr &error) {
            qWarning().noquote() << "A photo was refused:" << errorMessage(error);
            self->refusals[index] = photoRefusal(error, QFileInfo(path).fileName());
            arrived(*self);
        });
};
// With a single path the second call finds every path started and returns.
for (int i = 0; i < kInFlight; ++i)
    import->startNext();
} // namespace tavolune

// A refused paste still goes through storeTakenPhotos, with no support and no photos, so the
// counter is lowered and the refusal shown.
void WorkspaceState::addPhotoImage(const QString &supportId, const QImage &image)
{
    if (supportId.isEmpty())
        return;
    ++m_photoImports;
    emit photoImportChanged();
    follow(
        PhotoImport::fromImageInBackground(image),
        [this, supportId](const SupportPhoto &photo) { storeTakenPhotos(supportId, {photo}); },
        [this](const std::exception_ptr &error) {
            qWarning().noquote() << "A pasted picture was refused:" << errorMessage(error);
            storeTakenPhotos(QString(), {},
                             {photoRefusal(error, m_strings(QStringLiteral("pastedPicture")))});
        });
}

QString WorkspaceState::photoBatchNotice(int added, const QStringList &refusals) const
{
    // One notice for the whole batch: a refusal shown on its own would be replaced by the next
    // one, or by the count of those taken in, before anyone read it.
    QStringList lines;
    if (added > 0)
        lines.append(
            m_strings(added == 1 ? QStringLiteral("photoAdded") : QStringLiteral("photosAdded"))
                .arg(added));
    constexpr qsizetype kListed = 5;
    // Listing one more instead of "and 1 more" takes no more room.
    const qsizetype listed = refusals.size() <= kListed + 1 ? refusals.size() : kListed;
    for (qsizetype i = 0; i < listed; ++i)
        lines.append(refusals.at(i));
    if (listed < refusals.size())
        lines.append(m_strings(QStringLiteral("photosRefusedMore")).arg(refusals.size() - listed));
    return lines.join(QLatin1Char('\n'));
}

// Each of the three paths below calls done once, so each import lowers the counter once.
void WorkspaceState::storeTakenPhotos(const QString &supportId, const QList<SupportPhoto> &photos,
                                      const QStringList &refusals)
{
    const auto done = [this] {
        --m_photoImports;
        if (m_open)
            emit photoImportChanged();
    };
    // Nothing taken means no write and no history step, only the refusals as a notice.
    if (photos.isEmpty()) {
        done();
        if (m_open && !refusals.isEmpty())
            emit notice(photoBatchNotice(0, refusals));
        return;
    }
    follow(
        m_store->addSupportPhotos(supportId, photos),
        [this, supportId, done, refusals, photos](const QList<SupportPhoto> &stored) {
            done();
            if (!m_open)
                return;
            // The count grows by what the store answered, not by what was sent.
            m_photoCounts[supportId] += int(stored.size());
            // The store answers without the images; the history keeps them for a redo.
            QList<SupportPhoto> whole = stored;
            // Each sent image is copied onto the stored entry at the same index.
            for (qsizetype i = 0; i < whole.size() && i < photos.size(); ++i)
                whole[i].jpeg = photos.at(i).jpeg;
            pushPhotoAddition(supportId, whole);
            emit photosChanged(supportId);
            emit notice(photoBatchNotice(int(stored.size()), refusals));
            changeStored();
        },
        [this, done](const std::exception_ptr &error) {
            done();
            qWarning().noquote() << "Storing photos failed:" << errorMessage(error);
            if (m_open)
                emit notice(m_strings(QStringLiteral("photoSaveError")));
        });
}

// Shared by every undo and redo of a photo step: on success the support's photos are shown again
// and the change counts as stored.
void WorkspaceState::photoChangeStored(const QString &supportId, QFuture<void> write)
{
    follow(
        write,
        [this, supportId] {
            if (!m_open)
                return;
            emit photosChanged(supportId);
            changeStored();
        },
        [this, supportId](const std::exception_ptr &error) { photoWriteFailed(supportId, error); });
}

QString WorkspaceState::photoStepText(const char *key, const QString &supportId) const
{
    QString label;
    for (const SupportPlacement &support : m_supports) {
        if (support.id == supportId)
            label = support.label;
    }
    return m_strings(QLatin1String(key)).arg(label);
}

// Both actions are wrapped alike: skipped while m_replayingHistory is set, otherwise they bump
// m_historyGeneration before writing. Pushing bumps it too.
void WorkspaceState::pushPhotoStep(const QString &text, std::function<void()> undo,
                                   std::function<void()> redo)
{
    const auto step = [this](const std::function<void()> &write) {
        return [this, write] {
            // A support step being put back after a failed write moves only itself.
            if (m_replayingHistory)
                return;
            ++m_historyGeneration;
            write();
        };
    };
    ++m_historyGeneration;
    m_history.push(new PhotoChangeCommand(text, step(undo), step(redo)));
}

void WorkspaceState::pushPhotoAddition(const QString &supportId, const QList<SupportPhoto> &photos)
{
    QStringList ids;
    for (const SupportPhoto &photo : photos)
        ids.append(photo.id);
    // undoAddPhotos takes the label first, then the count.
    const QString text = photos.size() == 1
                             ? photoStepText("undoAddPhoto", supportId)
                             : photoStepText("undoAddPhotos", supportId).arg(photos.size());
    // Undo removes the new photos by id; redo puts back the full entries, images included.
    pushPhotoStep(
        text, [this, supportId, ids] { removePhotos(supportId, ids); },
        [this, supportId, photos] { putBackPhotos(supportId, photos); });
}

void WorkspaceState::putBackPhotos(const QString &supportId, const QList<SupportPhoto> &photos)
{
    photoChangeStored(supportId, m_store->putBackSupportPhotos(photos));
    refreshPhotoCounts();
}

void WorkspaceState::removePhotos(const QString &supportId, const QStringList &photoIds)
{
    photoChangeStored(supportId, m_store->removeSupportPhotos(photoIds));
    refreshPhotoCounts();
}

// The trimmed caption is what is stored and compared with the previous one, so setting the same
// caption, or one differing only in surrounding spaces, pushes no step but still refreshes the
// photos.
void WorkspaceState::setPhotoCaption(const QString &supportId, const QString &photoId,
                                     const QString &caption)
{
    const QString text = caption.trimmed();
    follow(
        m_store->replaceSupportPhotoCaption(photoId, text),
        [this, supportId, photoId, text](const QString &before) {
            if (!m_open)
                return;
            if (before != text) {
                const auto write = [this, supportId, photoId](const QString &shown) {
                    return [this, supportId, photoId, shown] {
                        photoChangeStored(supportId,
                                          m_store->setSupportPhotoCaption(photoId, shown));
                    };
                };
                pushPhotoStep(photoStepText("undoPhotoCaption", supportId), write(before),
                              write(text));
            }
            emit photosChanged(supportId);
            changeStored();
        },
        [this, supportId](const std::exception_ptr &error) { photoWriteFailed(supportId, error); });
}

// Same pattern as the caption: the store answers the previous order, and a step is pushed only
// when it differs from the new one.
void WorkspaceState::reorderPhotos(const QString &supportId, const QStringList &orderedIds)
{
    follow(
        m_store->replaceSupportPhotoOrder(supportId, orderedIds),
        [this, supportId, orderedIds](const QStringList &before) {
            if (!m_open)
                return;
            if (before != orderedIds) {
                const auto write = [this, supportId](const QStringList &order) {
                    return [this, supportId, order] {
                        photoChangeStored(supportId,
                                          m_store->reorderSupportPhotos(supportId, order));
                    };
                };
                pushPhotoStep(photoStepText("undoPhotoOrder", supportId), write(before),
                              write(orderedIds));
            }
            emit photosChanged(supportId);
            changeStored();
        },
        [this, supportId](const std::exception_ptr &error) { photoWriteFailed(supportId, error); });
}

// The count drops before the store answers and an entry reaching zero is removed, so photoCount
// and reportPhotoSource stop seeing it at once; on failure the counts are read again from the
// store.
void WorkspaceState::deletePhoto(const QString &supportId, const QString &photoId)
{
    if (m_photoCounts.value(supportId) > 0 && --m_photoCounts[supportId] == 0)
        m_photoCounts.remove(supportId);
    follow(
        m_store->takeSupportPhoto(photoId),
        [this, supportId](const SupportPhoto &photo) {
            if (!m_open)
                return;
            // The store hands back the whole photo it took, which lets undo put it back.
            pushPhotoStep(
                photoStepText("undoDeletePhoto", supportId),
                [this, supportId, photo] { putBackPhotos(supportId, {photo}); },
                [this, supportId, id = photo.id] { removePhotos(supportId, {id}); });
            emit photosChanged(supportId);
            changeStored();
        },
        [this, supportId](const std::exception_ptr &error) {
            photoWriteFailed(supportId, error);
            refreshPhotoCounts();
        });
}

// The warning is logged even after closing; the notice and the refresh only while open.
void WorkspaceState::photoWriteFailed(const QString &supportId, const std::exception_ptr &error)
{
    qWarning().noquote() << "Changing a photo failed:" << errorMessage(error);
    if (!m_open)
        return;
    emit notice(m_strings(QStringLiteral("photoSaveError")));
    emit photosChanged(supportId);
}

report::ReportPhotoSource WorkspaceState::reportPhotoSource() const
{
    struct Entry
    {
        int number;
        QString id;
        QString label;
    };
    QList<Entry> entries;
    // Numbers follow each support's position in m_supports, from 1, and only supports counted as
    // having photos go in.
    for (int i = 0; i < m_supports.size(); ++i) {
        const SupportPlacement &s = m_supports.at(i);
        if (m_photoCounts.value(s.id) > 0)
            entries.append({i + 1, s.id, s.label});
    }
    // The report's worker waits on the store's own thread, one support at a time, so only the
    // photos of the room are held, and only while the report is laid out.
    return [store = m_store, entries] {
        QList<report::ReportPhoto> photos;
        for (const Entry &entry : entries) {
            // result() blocks the calling thread until the store answers, so the images are read
            // one support at a time.
            for (const SupportPhoto &photo : store->supportPhotosWithImages(entry.id).result())
                photos.append(
                    {entry.number, entry.label, photo.caption, photo.jpeg, photo.thumbnail});
        }
        return photos;
    };
}

} // namespace tavolune
