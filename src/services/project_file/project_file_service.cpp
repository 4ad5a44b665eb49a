#include "services/project_file/project_file_service.h"

#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/support_validation.h"
#include "services/photos/photo_import.h"

#include <QFuture>
#include <QHash>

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

} // namespace

void ProjectFileService::checkImported(const ImportedProject &imported)
{
    QHash<QString, const Room *> rooms;
    for (const Room &room : imported.rooms) {
        if (!roomSideAccepted(room.lengthMm) || !roomSideAccepted(room.widthMm)
            || !roomSideAccepted(room.heightMm))
            throw FormatError(QStringLiteral("Room dimensions out of range"));
        rooms.insert(room.id, &room);
    }
    for (const SupportPlacement &support : imported.supports) {
        const Room *room = rooms.value(support.roomId);
        if (!room)
            throw FormatError(QStringLiteral("Support without a room"));
        const QList<SupportValue> faults = supportFaults(support, *room);
        if (!faults.isEmpty())
            throw FormatError(QStringLiteral("Support value out of range: ")
                              + valueName(faults.first()));
    }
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
