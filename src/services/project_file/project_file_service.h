#pragma once

#include "services/project_file/imported_project.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tavolune {

class LocalStore;

// The ".tavolune" exchange file: one project with its rooms and supports, as UTF-8 JSON.
class ProjectFileService final
{
public:
    // Files above this size are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 52428800;
    static constexpr int kWrittenVersion = 2;

    // Reads and checks the UTF-8 text of a file, current or older layout, and gives every record a
    // new identifier. Throws FormatError with the message of the first rule that fails, or
    // ProjectFileReadError when the bytes are not UTF-8. Pure apart from the clock and the random
    // source of the identifiers: safe on any thread. Pass the text by move for a large file:
    // it is released as soon as it is parsed.
    static ImportedProject decode(QByteArray text);
    // The same for a file read by readProjectFileText, whose photos stay in the file until
    // persist writes them.
    static ImportedProject decode(ProjectFileText file);

    // Where decode can hand a file over as it reads it: onProject once the project's fields are
    // read, then onRoom for each room with its supports, in file order. A file with photos is
    // not handed over: its records stay in the result.
    struct RoomSink
    {
        std::function<void(const Project &project)> onProject;
        std::function<void(Room &&room, QList<SupportPlacement> &&supports)> onRoom;
    };
    // decode that gives the rooms and supports to sink instead of keeping them, when sink is set.
    static ImportedProject decode(QByteArray text, const RoomSink *sink);
    static ImportedProject decode(ProjectFileText file, const RoomSink *sink);

    // decode and persist at once, with the same outcome and the same errors: each room goes to
    // the store as soon as it is read, in one transaction that commits only once the whole file
    // is read and checked, so that the store writes while the file is read. openStore is called
    // once the file's layout and project are read (a file refused by then opens no store); its
    // error is given only when the file itself is accepted. Decodes on the calling thread and
    // returns the stored project once committed.
    using StoreOpener = std::function<std::shared_ptr<LocalStore>()>;
    static Project importText(QByteArray text, const StoreOpener &openStore);
    // The same for a file read by readProjectFileText: its photos go to the store one at a time.
    static Project importText(ProjectFileText file, const StoreOpener &openStore);

    // decode on a pool thread, given only the text; the future carries the result or the error.
    static QFuture<ImportedProject> decodeInBackground(QByteArray text);

    // Throws FormatError unless every room side is above zero and at most 100 m, and every
    // support passes the checks of the support editor in its room (inside it, sizes in range,
    // 0 to 24 holes, a pipe saddle under the ceiling).
    static void checkImported(const ImportedProject &imported);

    // Checks the project as checkImported does, then inserts the project, its rooms and its
    // supports in one transaction; completes after the commit. A refused project ends the future
    // with the FormatError and stores nothing; a failing insert rolls everything back and ends
    // the future with the store's error.
    static QFuture<void> persist(const LocalStore &store, const ImportedProject &imported);

    // The file text of a project in the current layout: keys in their fixed order, two-space
    // indentation, no byte-order mark. supports holds the rooms' supports, each room's in the
    // order they are to be written; a support whose room is not in rooms is not written.
    static QByteArray encode(const Project &project, const QList<Room> &rooms,
                             const QList<SupportPlacement> &supports);
    // The same with the supports' photos under their "photos" key (project_file_photos.h). photos
    // holds each support's photos in order; a photo whose jpeg is empty gets its image from
    // imageOf, called once per photo while the text is assembled, so only one image at a time is
    // held besides the text. A support without photos is written as encode writes it.
    using PhotoImageSource = std::function<QByteArray(const SupportPhoto &photo)>;
    static QByteArray encode(const Project &project, const QList<Room> &rooms,
                             const QList<SupportPlacement> &supports,
                             const QHash<QString, QList<SupportPhoto>> &photos,
                             const PhotoImageSource &imageOf);

    // Reads the project, its rooms, their supports and the supports' photos in the store's order
    // and encodes them, the whole text in memory (a file is written by the overload below, which
    // never holds it). An unknown id ends the future with StateError("Unknown project").
    static QFuture<QByteArray> exportProject(const LocalStore &store, const QString &projectId);

    // The same text written to path as it is made (writeFileAtomically's rules, through
    // AtomicFileWriter), each photo's image read from the store and encoded only when its turn
    // comes: memory holds the file without its images and one image, never the whole text.
    // Waits for the store on the calling thread, which must not be the database worker. Throws
    // StateError("Unknown project") before anything is created, FileWriteError when the file
    // cannot be written, or the store's error; each leaves the file at path as it was. cancelled
    // is asked before each image and before the file is put in place: once it answers true the
    // temporary file is removed and writeProject returns false.
    static bool writeProject(const LocalStore &store, const QString &projectId, const QString &path,
                             const std::function<bool()> &cancelled = {});
    // writeProject on a pool thread; cancelling the future stops it as cancelled does.
    static QFuture<void> exportProject(const LocalStore &store, const QString &projectId,
                                       const QString &path);

    // The name offered by the save dialog: "Atelier 2" gives "Atelier_2.tavolune".
    static QString suggestedFileName(const QString &projectName);
};

} // namespace tavolune
