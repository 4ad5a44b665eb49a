// The export written to its file as it is read: the same bytes as the text made whole in memory,
// and a file left as it was when the export fails or is stopped.

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "services/photos/photo_import.h"
#include "services/project_file/project_file_service.h"
#include "tests/photos/photo_samples.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tavolune {
namespace {

using testing::await;
using testing::TempDatabases;

// Checks the export written straight to a file path. Its bytes must equal the in-memory export and
// encode's output, and an export that fails or is stopped must leave the earlier file in place and
// no other file in the folder. Helpers build supports with fixed plate sizes and photos from
// sample images, and seed one project in a LocalStore with or without photos. writeProject takes a
// callback that it calls as it goes, and counting those calls shows where it stopped.
SupportPlacement support(const QString &id, const QString &roomId, const QString &label)
{
    SupportPlacement s;
    s.id = id;
    s.roomId = roomId;
    s.label = label;
    s.plateLengthMm = 200;
    s.plateWidthMm = 120;
    return s;
}

SupportPhoto photo(QSize size, const QString &caption)
{
    SupportPhoto taken = PhotoImport::fromImage(testing::samplePicture(size));
    taken.caption = caption;
    return taken;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which never equals kEarlier or a real
    // export.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // be seen.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Not a project file, so it can still be at the path only if the export never replaced it.
const QByteArray kEarlier = "the earlier file, kept whole";

// Two rooms, one of them empty; names and notes with a byte-order mark and quotes, which the
// writer escapes; photos on some supports only, when withPhotos.
void seed(const LocalStore &store, bool withPhotos)
{
    Project project;
    project.id = "p1";
    project.name = QStringLiteral("Chaufferie \uFEFF\"B\"");
    project.status = "in_progress";
    SupportPlacement first = support("s1", "r1", QStringLiteral("S-\uFEFF1"));
    first.notes = QStringLiteral("Mur \"nord\"\nancrage");
    await(store.insertProjectWithRooms(
        project,
        {Room("r1", "p1", "Local", 5000, 4000, 3000), Room("r2", "p1", "Vide", 2000, 2000, 2500)},
        {first, support("s2", "r1", "S-2"), support("s3", "r1", "S-3")}));
    if (!withPhotos)
        return;
    SupportPhoto dated = photo(QSize(900, 600), QStringLiteral("Ancrage \uFEFF\"1\""));
    // A fixed time with a 7200-second (two-hour) offset from UTC; the other photos have no takenAt
    // set.
    dated.takenAt = QDateTime(QDate(2024, 5, 3), QTime(14, 7, 21), Qt::OffsetFromUTC, 7200);
    // s1 gets two photos, one without a caption, s2 none and s3 one: three images in all, as the
    // stop test counts.
    await(store.addSupportPhotos("s1", {dated, photo(QSize(300, 500), QString())}));
    await(store.addSupportPhotos("s3", {photo(QSize(1200, 700), QStringLiteral("Tuyau"))}));
}

} // namespace

TEST(ProjectFileStreamedExport, WritesTheBytesOfTheTextMadeInMemory)
{
    for (const bool withPhotos : {false, true}) {
        SCOPED_TRACE(withPhotos ? "with photos" : "without photos");
        TempDatabases dbs;
        const std::shared_ptr<LocalStore> store = dbs.openStore();
        seed(*store, withPhotos);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Chaufferie.tavolune"));
        // A file is already at the path, so the export must replace it rather than create it.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write(kEarlier) > 0);
        earlier.close();

        // Export to the file first, then in memory; both must give the same bytes.
        await(ProjectFileService::exportProject(*store, "p1", path));

        const QByteArray whole = await(ProjectFileService::exportProject(*store, "p1"));
        EXPECT_EQ(contentOf(path), whole);
        // The photos array appears only when photos exist, so the run without photos shows it left
        // out.
        EXPECT_EQ(whole.contains("\"photos\": ["), withPhotos);
        EXPECT_TRUE(whole.contains("\\ufeff"));
        // Without photos the file also equals encode over the store's own rooms and supports in
        // store order, tying the streamed writer to encode.
        if (!withPhotos) {
            QList<SupportPlacement> supports;
            const QList<Room> rooms = await(store->rooms("p1"));
            for (const Room &room : rooms)
                supports += await(store->supports(room.id));
            EXPECT_EQ(contentOf(path),
                      ProjectFileService::encode(*await(store->project("p1")), rooms, supports));
        }
        // Only the target remains, with no temporary or backup file beside it.
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("Chaufferie.tavolune")});
    }
}

TEST(ProjectFileStreamedExport, AFailedOrStoppedExportLeavesTheFileAsItWas)
{
    TempDatabases dbs;
    const std::shared_ptr<LocalStore> store = dbs.openStore();
    seed(*store, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.tavolune"));
    // Puts the earlier content in place as the kept file.
    writeFileAtomically(path, kEarlier);

    // Stopped before the first image, after the second, and just before the file goes in place
    // (three images: asked four times).
    for (const int stopAt : {1, 3, 4}) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        // The callback says stop on its stopAt-th call, and writeProject returns false when
        // stopped.
        EXPECT_FALSE(ProjectFileService::writeProject(*store, "p1", path,
                                                      [&] { return ++asked == stopAt; }));
        // Exactly stopAt calls, so writeProject stops calling once told to stop.
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(contentOf(path), kEarlier);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("kept.tavolune")});
    }

    // An unknown project throws StateError both from writeProject and through exportProject's
    // future; a folder as target throws FileWriteError, and none of these changes the kept file.
    EXPECT_THROW(ProjectFileService::writeProject(*store, "nope", path), StateError);
    EXPECT_THROW(await(ProjectFileService::exportProject(*store, "nope", path)), StateError);
    EXPECT_THROW(ProjectFileService::writeProject(*store, "p1", dir.path()), FileWriteError);
    EXPECT_EQ(contentOf(path), kEarlier);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("kept.tavolune")});
}

} // namespace tavolune
