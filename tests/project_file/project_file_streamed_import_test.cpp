// importText: the store writes each room while the rest of the file is read, with the outcome and
// the messages of decode followed by persist.

#include "core/database/local_store.h"
#include "core/errors.h"
#include "platform/sql_database.h"
#include "services/project_file/project_file_service.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavolune {
namespace {

using testing::await;
using testing::databaseOf;
using testing::failureOf;
using testing::TempDatabases;

using RoomEdit = std::function<void(int room, Room &)>;
using SupportEdit = std::function<void(int room, int index, SupportPlacement &)>;

// A file of `rooms` rooms of three supports each, written by the writer; the edits make faults.
QByteArray fileOf(int rooms, const RoomEdit &editRoom = {}, const SupportEdit &editSupport = {})
{
    // Checks importText, which reads a project file and writes it to a store got through a
    // callback, against decode followed by persist. On an accepted file it must store the same
    // rows; on a refused one it must throw the same message and leave every table's row count
    // unchanged. fileOf builds files with encode, with optional edits that put a fault in a chosen
    // room or support, and messageOfDecodeAndPersist gives the message to match. The callback is
    // called once on success and not at all when the file's layout or encoding is refused.
    Project project;
    project.id = QStringLiteral("p");
    project.name = QStringLiteral("Sous-station");
    project.status = QStringLiteral("in_progress");
    QList<Room> roomList;
    QList<SupportPlacement> supports;
    for (int r = 0; r < rooms; ++r) {
        Room room(QStringLiteral("r%1").arg(r), project.id, QStringLiteral("Local %1").arg(r), 8000,
                  6000, 3000);
        if (editRoom)
            editRoom(r, room);
        roomList.append(room);
        for (int s = 0; s < 3; ++s) {
            SupportPlacement support;
            support.id = QStringLiteral("s%1-%2").arg(r).arg(s);
            support.roomId = room.id;
            support.label = QStringLiteral("S%1").arg(s);
            // x is 1000, 1500 and 2000 for s = 0, 1 and 2, all inside the 8000 by 6000 room, so an
            // unedited file is accepted.
            support.xMm = 1000 + 500 * s;
            support.yMm = 2000;
            support.plateLengthMm = 200;
            support.plateWidthMm = 150;
            // The notes name the room, which lets the trigger in the last test pick out the third
            // room's supports.
            support.notes = QStringLiteral("salle %1").arg(r);
            if (editSupport)
                editSupport(r, s, support);
            supports.append(support);
        }
    }
    // Written by encode, so the file has the writer's layout and only the edits add faults.
    return ProjectFileService::encode(project, roomList, supports);
}

// Counts rows straight from SQL, apart from the store's own queries; COUNT(*) always gives one
// row.
qint64 count(LocalStore &store, const QString &table)
{
    // The table names are the test's own.
    const QList<RowMap> rows
        = await(databaseOf(store).query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table)));
    return rows.first().value(u"n").toLongLong();
}

// What decode followed by persist says of the file: its error message, or nothing.
QString messageOfDecodeAndPersist(const QByteArray &text)
{
    // Each call gets its own temporary databases, so cases do not share rows.
    TempDatabases databases;
    auto store = databases.openStore();
    // decode throws directly while persist fails through its future; both end up as one message
    // string.
    try {
        return failureOf(ProjectFileService::persist(*store, ProjectFileService::decode(text)));
    } catch (...) {
        return errorMessage(std::current_exception());
    }
}

TEST(ProjectFileStreamedImport, StoresWhatDecodeAndPersistStore)
{
    const QByteArray text = fileOf(3);
    TempDatabases databases;
    auto store = databases.openStore();
    int opened = 0;
    // Counts how many times importText asks for the store.
    const Project project = ProjectFileService::importText(text, [&] {
        ++opened;
        return store;
    });
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(await(store->project(project.id)).has_value());
    EXPECT_EQ(project.name, QStringLiteral("Sous-station"));

    const ImportedProject expected = ProjectFileService::decode(text);
    const QList<Room> rooms = await(store->rooms(project.id));
    ASSERT_EQ(rooms.size(), expected.rooms.size());
    // Stored supports are walked room by room in store order and matched to decode's list in file
    // order; labels S0 to S2 are already in label order, so the two orders agree.
    qsizetype next = 0;
    for (const Room &room : rooms) {
        EXPECT_EQ(room.projectId, project.id);
        for (const SupportPlacement &stored : await(store->supports(room.id))) {
            ASSERT_LT(next, expected.supports.size());
            SupportPlacement a = stored;
            SupportPlacement b = expected.supports.at(next++);
            EXPECT_EQ(a.roomId, room.id);
            a.id = b.id = QString();
            a.roomId = b.roomId = QString();
            EXPECT_EQ(a.toMap(), b.toMap());
        }
    }
    // Every decoded support was matched, with none left over.
    EXPECT_EQ(next, expected.supports.size());
}

// Faults met at every stage, early and late in the file: the message is the one decode and
// persist give, and the store is left as it was.
TEST(ProjectFileStreamedImport, ARefusedFileSaysWhatDecodeAndPersistSayAndStoresNothing)
{
    // 150000 mm in the fourth and last room of four, beyond the allowed room size.
    const auto lastRoomTooLong = [](int room, Room &r) {
        if (room == 3)
            r.lengthMm = 150000;
    };
    // x of 90000 puts the second support of the first room outside its 8000 mm room.
    const auto firstSupportOutside = [](int room, int index, SupportPlacement &s) {
        if (room == 0 && index == 1)
            s.xMm = 90000;
    };
    // The layout and UTF-8 cases are refused without opening the store; the others open it. When
    // the room fault and the support fault are both in the file, the room's message comes out, as
    // it does from decode and persist, though the support fault comes earlier in the file. The
    // bytes 0xFF and 0xFE never occur in valid UTF-8.
    const struct
    {
        const char *what;
        QByteArray text;
        QString message;
        bool opensStore;
    } cases[] = {
        {"unknown layout", fileOf(2).replace("\"Tavolune+\"", "\"Other\""),
         QStringLiteral("Unknown project format"), false},
        {"duplicate label in the last room",
         fileOf(4, {},
                [](int room, int index, SupportPlacement &s) {
                    // The third support of the last room takes the first support's label, so the
                    // duplicate is met only in the last room.
                    if (room == 3 && index == 2)
                        s.label = QStringLiteral("S0");
                }),
         QStringLiteral("Duplicate support label"), true},
        {"support outside its room", fileOf(4, {}, firstSupportOutside),
         QStringLiteral("Support value out of range: x"), true},
        {"a later room out of range wins over an earlier support",
         fileOf(4, lastRoomTooLong, firstSupportOutside),
         QStringLiteral("Room dimensions out of range"), true},
        {"not UTF-8", fileOf(2).replace("Sous-station", "Sous-\xff\xfe"),
         QStringLiteral("Project file is not valid UTF-8"), false},
    };
    // Each case gets a fresh store; equal counts before and after show nothing was kept, even when
    // the store was opened.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(messageOfDecodeAndPersist(c.text), c.message);
        TempDatabases databases;
        auto store = databases.openStore();
        const qint64 projects = count(*store, QStringLiteral("projects"));
        const qint64 rooms = count(*store, QStringLiteral("rooms"));
        const qint64 supports = count(*store, QStringLiteral("supports"));
        bool opened = false;
        QString message;
        try {
            ProjectFileService::importText(c.text, [&] {
                opened = true;
                return store;
            });
        } catch (...) {
            message = errorMessage(std::current_exception());
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(opened, c.opensStore);
        EXPECT_EQ(count(*store, QStringLiteral("projects")), projects);
        EXPECT_EQ(count(*store, QStringLiteral("rooms")), rooms);
        EXPECT_EQ(count(*store, QStringLiteral("supports")), supports);
    }
}

TEST(ProjectFileStreamedImport, AStoreThatCannotOpenIsSaidOnlyForAnAcceptedFile)
{
    // A store factory that always throws.
    const auto cannotOpen = []() -> std::shared_ptr<LocalStore> {
        throw StateError(QStringLiteral("No store"));
    };
    // An acceptable file reaches the factory, so its StateError comes out.
    EXPECT_THROW(ProjectFileService::importText(fileOf(2), cannotOpen), StateError);
    const QByteArray refused = fileOf(2, {}, [](int room, int index, SupportPlacement &s) {
        if (room == 1 && index == 0)
            s.label = QStringLiteral("S1");
    });
    // Room 1 has two supports labelled S1; the refused file's FormatError comes out, not the
    // factory's StateError.
    EXPECT_THROW(ProjectFileService::importText(refused, cannotOpen), FormatError);
}

TEST(ProjectFileStreamedImport, AFailingInsertUndoesTheWholeImport)
{
    TempDatabases databases;
    auto store = databases.openStore();
    const QByteArray text = fileOf(3);
    ProjectFileService::importText(text, [&] { return store; });
    const qint64 projects = count(*store, QStringLiteral("projects"));
    const qint64 rooms = count(*store, QStringLiteral("rooms"));
    const qint64 supports = count(*store, QStringLiteral("supports"));
    // The store refuses the last room's supports, after the first rooms went in.
    await(databaseOf(*store).execute(
        QStringLiteral("CREATE TRIGGER refuse_notes BEFORE INSERT ON supports "
                       "WHEN NEW.notes = 'salle 2' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The trigger aborts any insert of a support whose notes are 'salle 2', the third room's,
    // after the first two rooms of this rerun went in; the rerun throws and the counts show those
    // rows were undone.
    EXPECT_ANY_THROW(ProjectFileService::importText(text, [&] { return store; }));
    EXPECT_EQ(count(*store, QStringLiteral("projects")), projects);
    EXPECT_EQ(count(*store, QStringLiteral("rooms")), rooms);
    EXPECT_EQ(count(*store, QStringLiteral("supports")), supports);
}

} // namespace
} // namespace tavolune
