#include "services/project_file/project_file_service.h"

#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/support_validation.h"
#include "services/photos/photo_import.h"

#include "async/async.h"

#include <QFuture>
#include <QHash>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace tavolune {

QFuture<ImportedProject> ProjectFileService::decodeInBackground(QByteArray text)
{
    // Continued on the global pool: decode's value, or its error, ends the future.
    return QtFuture::makeReadyFuture().then(
        QtFuture::Launch::Async,
        [text = std::move(text)]() mutable { return decode(std::move(text)); });
}

namespace {

QString valueName(SupportValue value)
{
    static const char *const names[] = {"x",
                                        "y",
                                        "z",
                                        "plate length",
                                        "plate width",
                                        "plate thickness",
                                        "hole count",
                                        "hole diameter",
                                        "spacing x",
                                        "spacing y",
                                        "support height",
                                        "pipe diameter",
                                        "route order",
                                        "rotation"};
    return QString::fromLatin1(names[int(value)]);
}

void checkRoom(const Room &room)
{
    if (!roomSideAccepted(room.lengthMm) || !roomSideAccepted(room.widthMm)
        || !roomSideAccepted(room.heightMm))
        throw FormatError(QStringLiteral("Room dimensions out of range"));
}

// The message of the first value of the support out of range in its room, if any.
std::optional<QString> supportFault(const SupportPlacement &support, const Room &room)
{
    const QList<SupportValue> faults = supportFaults(support, room);
    if (faults.isEmpty())
        return std::nullopt;
    return QStringLiteral("Support value out of range: ") + valueName(faults.first());
}

// What the store's side learns when the reading of the file failed: it undoes what it wrote.
class ReadingFailed : public std::runtime_error
{
public:
    ReadingFailed()
        : std::runtime_error("project file reading failed")
    {}
};

// The rooms read so far, on their way from the reading thread to the store's thread.
class RoomChannel
{
public:
    using Item = LocalStore::RoomWithSupports;

    void push(Item item)
    {
        {
            const std::lock_guard lock(m_mutex);
            // Nobody stores them any more: dropped at once instead of held to the end.
            if (m_consumerGone)
                return;
            m_items.push_back(std::move(item));
        }
        m_ready.notify_one();
    }
    // No more rooms; abandoned when the reading failed.
    void finish(bool abandoned)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
            m_abandoned = abandoned;
        }
        m_ready.notify_one();
    }
    void consumerGone()
    {
        std::deque<Item> dropped;
        const std::lock_guard lock(m_mutex);
        m_consumerGone = true;
        dropped.swap(m_items);
    }
    // The next room, waiting for it; nothing once all are taken. Throws ReadingFailed.
    std::optional<Item> pop()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_items.empty() || m_finished; });
        if (m_abandoned)
            throw ReadingFailed();
        if (m_items.empty())
            return std::nullopt;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Item> m_items;
    bool m_finished = false;
    bool m_abandoned = false;
    bool m_consumerGone = false;
};

// The rooms of the channel as the store takes them, checked as checkImported checks them, with
// the same message for a file with several faults: a room out of range wins over a support out
// of range met earlier, so after a support's fault the rest is only checked, never stored.
LocalStore::RoomSource checkedRooms(std::shared_ptr<RoomChannel> channel)
{
    return [channel,
            fault
            = std::optional<QString>()]() mutable -> std::optional<LocalStore::RoomWithSupports> {
        try {
            for (;;) {
                std::optional<LocalStore::RoomWithSupports> next = channel->pop();
                if (!next) {
                    if (fault)
                        throw FormatError(*fault);
                    return std::nullopt;
                }
                checkRoom(next->room);
                for (qsizetype i = 0; !fault && i < next->supports.size(); ++i)
                    fault = supportFault(next->supports.at(i), next->room);
                if (!fault)
                    return next;
            }
        } catch (...) {
            channel->consumerGone();
            throw;
        }
    };
}

void waitFor(QFuture<void> future)
{
    future.waitForFinished(); // rethrows the job's error
    if (future.isCanceled())
        throw CancelledError();
}

} // namespace

void ProjectFileService::checkImported(const ImportedProject &imported)
{
    QHash<QString, const Room *> rooms;
    for (const Room &room : imported.rooms) {
        checkRoom(room);
        rooms.insert(room.id, &room);
    }
    for (const SupportPlacement &support : imported.supports) {
        const Room *room = rooms.value(support.roomId);
        if (!room)
            throw FormatError(QStringLiteral("Support without a room"));
        if (const std::optional<QString> fault = supportFault(support, *room))
            throw FormatError(*fault);
    }
}

namespace {

// importText's work, whatever form the file was read in: decodeWith decodes it, handing the rooms
// to the sink it is given.
Project
importWith(const std::function<ImportedProject(const ProjectFileService::RoomSink *)> &decodeWith,
           const ProjectFileService::StoreOpener &openStore)
{
    using RoomSink = ProjectFileService::RoomSink;
    const auto channel = std::make_shared<RoomChannel>();
    QFuture<void> stored;
    bool storing = false;
    bool streamed = false;
    std::exception_ptr openError;
    RoomSink sink;
    sink.onProject = [&](const Project &project) {
        streamed = true;
        try {
            const std::shared_ptr<LocalStore> store = openStore();
            stored = store->insertProjectWithRooms(project, checkedRooms(channel));
            storing = true;
        } catch (...) {
            // Said only if the file turns out to be accepted: a refused file is said first.
            openError = std::current_exception();
            channel->consumerGone();
        }
    };
    sink.onRoom = [&](Room &&room, QList<SupportPlacement> &&supports) {
        channel->push({std::move(room), std::move(supports)});
    };

    ImportedProject imported;
    try {
        imported = decodeWith(&sink);
    } catch (...) {
        channel->finish(true);
        // The store has undone its part before the file's error is given.
        if (storing) {
            try {
                stored.waitForFinished();
            } catch (...) {
            }
        }
        throw;
    }
    channel->finish(false);
    if (!streamed) {
        // A file with photos is read whole, then stored.
        const std::shared_ptr<LocalStore> store = openStore();
        waitFor(ProjectFileService::persist(*store, imported));
        return imported.project;
    }
    if (openError)
        std::rethrow_exception(openError);
    waitFor(stored);
    return imported.project;
}

} // namespace

Project ProjectFileService::importText(QByteArray text, const StoreOpener &openStore)
{
    return importWith([&text](const RoomSink *sink) { return decode(std::move(text), sink); },
                      openStore);
}

Project ProjectFileService::importText(ProjectFileText file, const StoreOpener &openStore)
{
    return importWith([&file](const RoomSink *sink) { return decode(std::move(file), sink); },
                      openStore);
}

QFuture<void> ProjectFileService::persist(const LocalStore &store, const ImportedProject &imported)
{
    // A file can hold what no form would accept (edited by hand, written by another tool): it
    // is refused whole before anything is stored.
    try {
        checkImported(imported);
    } catch (const FormatError &) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    // Plain inserts: the identifiers are new, and any conflict must undo the whole import.
    if (imported.photos.isEmpty())
        return store.insertProjectWithRooms(imported.project, imported.rooms, imported.supports);
    // One photo decoded at a time, inside the transaction: a photo that is no JPEG undoes the
    // whole import, as any other refused value of the file would.
    auto next = std::make_shared<qsizetype>(0);
    const QList<ImportedPhoto> photos = imported.photos;
    const std::shared_ptr<const ImportedPhotoData> data = imported.photoData;
    return store.insertProjectWithRooms(imported.project, imported.rooms, imported.supports,
                                        [next, photos, data]() -> std::optional<SupportPhoto> {
                                            if (*next >= photos.size())
                                                return std::nullopt;
                                            const ImportedPhoto &in = photos.at((*next)++);
                                            SupportPhoto photo;
                                            photo.id = in.id;
                                            photo.supportId = in.supportId;
                                            photo.position = in.position;
                                            photo.caption = in.caption;
                                            photo.takenAt = in.takenAt;
                                            photo.jpeg
                                                = projectFilePhotos::decodePhotoData(*data, in);
                                            try {
                                                photo.thumbnail
                                                    = PhotoImport::thumbnailOfJpeg(photo.jpeg);
                                            } catch (const PhotoImportError &) {
                                                throw FormatError(QStringLiteral("Invalid jpeg"));
                                            }
                                            return photo;
                                        });
}

} // namespace tavolune
