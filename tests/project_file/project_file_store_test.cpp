// The import into the store, the writer, and the trip from one to the other.

#include "core/database/local_store.h"
#include "core/errors.h"
#include "platform/sql_database.h"
#include "services/project_file/project_file_service.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using testing::await;
using testing::databaseOf;
using testing::failureOf;
using testing::fixturePath;
using testing::readFile;
using testing::TempDatabases;

// Checks the project file service against stored fixtures. decode turns file bytes into an
// ImportedProject, persist writes it into a LocalStore on temporary databases, and encode or
// exportProject turns stored content back into bytes. The helpers read fixtures, count table rows
// with raw SQL, and compare two imports field by field without their identifiers, so a decode,
// encode, decode trip can be checked for loss. The tests cover fresh identifiers for each decode,
// an import undone whole when one insert fails, the writer's exact byte layout, very large notes,
// and saved fuzzer inputs.
QByteArray fixture(const QString &name)
{
    // Callers pass only a file name such as current.tavolune; it is looked up under the
    // project_files fixture folder.
    return readFile(fixturePath(QStringLiteral("project_files/") + name));
}

// Counts with COUNT(*) straight on the store's database rather than through the store's own
// queries; rows.first() is safe because COUNT(*) yields one row even for an empty table.
qint64 count(LocalStore &store, const QString &table)
{
    // The table names are the test's own.
    const QList<RowMap> rows
        = await(databaseOf(store).query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table)));
    return rows.first().value(u"n").toLongLong();
}

// Everything but the identifiers and the demonstration flag.
void expectSameContent(const ImportedProject &a, const ImportedProject &b)
{
    // Project fields are compared one by one, so a Project field not listed here goes unchecked.
    EXPECT_EQ(a.project.name, b.project.name);
    EXPECT_EQ(a.project.reference, b.project.reference);
    EXPECT_EQ(a.project.site, b.project.site);
    EXPECT_EQ(a.project.author, b.project.author);
    EXPECT_EQ(a.project.revision, b.project.revision);
    EXPECT_EQ(a.project.unit, b.project.unit);
    EXPECT_EQ(a.project.status, b.project.status);
    // ASSERT rather than EXPECT, because the loop below indexes b by a's positions; on a size
    // mismatch the function returns before at(i) can run past b's end.
    ASSERT_EQ(a.rooms.size(), b.rooms.size());
    // Rooms are matched by position, so both imports must list them in the same order; room ids
    // and project ids are not compared.
    for (qsizetype i = 0; i < a.rooms.size(); ++i) {
        const Room &r = a.rooms.at(i);
        const Room &s = b.rooms.at(i);
        EXPECT_EQ(r.name, s.name);
        EXPECT_EQ(r.lengthMm, s.lengthMm);
        EXPECT_EQ(r.widthMm, s.widthMm);
        EXPECT_EQ(r.heightMm, s.heightMm);
        EXPECT_EQ(r.originCorner, s.originCorner);
        EXPECT_EQ(r.swapXY, s.swapXY);
    }
    ASSERT_EQ(a.supports.size(), b.supports.size());
    for (qsizetype i = 0; i < a.supports.size(); ++i) {
        // Copies, because id and roomId are cleared on both sides before the whole toMap() is
        // compared, so every other field the map carries is still checked.
        SupportPlacement p = a.supports.at(i);
        SupportPlacement q = b.supports.at(i);
        p.id = q.id = QString();
        p.roomId = q.roomId = QString();
        // The index is streamed because a failed map comparison prints only the two maps.
        EXPECT_EQ(p.toMap(), q.toMap()) << "support " << i;
    }
}

TEST(ProjectFileImport, StoresTheProjectItsRoomsAndSupports)
{
    TempDatabases databases;
    auto store = databases.openStore();
    // The store is queried below by imported.project.id, the id that decode gave and persist
    // stored.
    const ImportedProject imported
        = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    await(ProjectFileService::persist(*store, imported));

    const std::optional<Project> project = await(store->project(imported.project.id));
    ASSERT_TRUE(project.has_value());
    EXPECT_EQ(project->name, QStringLiteral("Chaufferie Nord"));
    EXPECT_EQ(project->unit, MeasureUnit::cm);
    EXPECT_FALSE(project->isDemo);

    // Read straight from the projects table to see the timestamp and is_demo columns as stored.
    const QList<RowMap> stamps
        = await(databaseOf(*store).query(QStringLiteral("SELECT created_at, updated_at, is_demo "
                                                        "FROM projects WHERE id = ?"),
                                         {imported.project.id}));
    // Accepts UTC timestamps of the form YYYY-MM-DDTHH:MM:SS with three fractional digits,
    // optionally six, and a trailing Z; static, so the pattern is compiled once.
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?Z$"));
    EXPECT_TRUE(iso.match(stamps.first().value(u"created_at").toString()).hasMatch());
    // A freshly imported project has the same creation and update time.
    EXPECT_EQ(stamps.first().value(u"created_at"), stamps.first().value(u"updated_at"));
    EXPECT_EQ(stamps.first().value(u"is_demo"), QVariant(qint64(0)));

    const QList<Room> rooms = await(store->rooms(imported.project.id));
    ASSERT_EQ(rooms.size(), 2);
    // The fixture's first room uses a top-right origin with X and Y swapped, and both settings
    // must survive the store.
    EXPECT_EQ(rooms.at(0).originCorner, OriginCorner::topRight);
    EXPECT_TRUE(rooms.at(0).swapXY);
    const QList<SupportPlacement> supports = await(store->supports(rooms.at(0).id));
    ASSERT_EQ(supports.size(), 2);
    // The second stored support has the same toMap() as the decoded one, field for field.
    EXPECT_EQ(supports.at(1).toMap(), imported.supports.at(1).toMap());
}

TEST(ProjectFileImport, DecodesOnAWorker)
{
    // decodeInBackground hands back its result through the future that await waits on.
    const ImportedProject imported
        = await(ProjectFileService::decodeInBackground(fixture(QStringLiteral("older.tavolune"))));
    EXPECT_EQ(imported.project.name, QStringLiteral("Atelier A"));
    // A top-level JSON array is refused with "Expected an object", which failureOf reads from the
    // future.
    EXPECT_EQ(failureOf(ProjectFileService::decodeInBackground("[]")),
              QStringLiteral("Expected an object"));
}

TEST(ProjectFileImport, TheSameFileTwiceGivesTwoProjects)
{
    TempDatabases databases;
    auto store = databases.openStore();
    const QByteArray text = fixture(QStringLiteral("older.tavolune"));
    const ImportedProject first = ProjectFileService::decode(text);
    const ImportedProject second = ProjectFileService::decode(text);
    await(ProjectFileService::persist(*store, first));
    await(ProjectFileService::persist(*store, second));
    // Each decode gives fresh identifiers, so importing the same text twice makes two projects
    // rather than a key clash, and each keeps its own single room.
    EXPECT_NE(first.project.id, second.project.id);
    EXPECT_EQ(await(store->rooms(first.project.id)).size(), 1);
    EXPECT_EQ(await(store->rooms(second.project.id)).size(), 1);
}

TEST(ProjectFileImport, AFailingInsertUndoesTheWholeImport)
{
    TempDatabases databases;
    auto store = databases.openStore();
    ImportedProject imported
        = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    // Baseline counts after one good import; the failed import below must leave exactly these.
    await(ProjectFileService::persist(*store, imported));
    const qint64 projects = count(*store, QStringLiteral("projects"));
    const qint64 rooms = count(*store, QStringLiteral("rooms"));
    const qint64 supports = count(*store, QStringLiteral("supports"));

    // A fresh project and rooms, but the last support collides with a stored one.
    ImportedProject clash = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    // The second decode has new ids everywhere, so only this reused support id collides; because
    // it is the last support, rows of the same import may already be written when it fails, and
    // the counts show whether persist undoes them all.
    clash.supports.last().id = imported.supports.first().id;
    EXPECT_FALSE(failureOf(ProjectFileService::persist(*store, clash)).isEmpty());
    EXPECT_EQ(count(*store, QStringLiteral("projects")), projects);
    EXPECT_EQ(count(*store, QStringLiteral("rooms")), rooms);
    EXPECT_EQ(count(*store, QStringLiteral("supports")), supports);
    // Beyond equal counts, the clashing project's own id must be absent.
    EXPECT_FALSE(await(store->project(clash.project.id)).has_value());
}

TEST(ProjectFileWriter, WritesTheFixedLayout)
{
    // The fixture is the writer's own output for its content: same keys, same order, 3000.0,
    // integers for the counts, two-space indentation, no byte-order mark.
    const QByteArray expected = fixture(QStringLiteral("current.tavolune"));
    // Decoding then encoding the fixture must give it back byte for byte, so any change to key
    // order, number form or indentation in the writer breaks this test.
    const ImportedProject imported = ProjectFileService::decode(expected);
    EXPECT_EQ(ProjectFileService::encode(imported.project, imported.rooms, imported.supports),
              expected);
}

TEST(ProjectFileWriter, ExportReadsBackAsTheSameProject)
{
    TempDatabases databases;
    auto store = databases.openStore();
    ImportedProject imported
        = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    // Values the reader must keep exactly: fractions, a huge rotation, text that needs escapes.
    imported.supports[0].xMm = 0.1 + 0.2;
    // Far outside any real angle, yet persist and export accept it and the reader must return the
    // same value.
    imported.supports[0].rotationDeg = -1e300;
    // Newline, quotes, tab, backslash, a two-byte and a three-byte UTF-8 character, one outside
    // the BMP (a surrogate pair in QString) and U+FEFF, which must come back rather than be
    // dropped as a byte-order mark.
    imported.supports[0].notes
        = QStringLiteral("ligne 1\nligne \"2\"\t\\ \u00e9\u4e2d\U0001F527 \uFEFF");
    imported.project.name = QStringLiteral("Nom \uFEFF");
    await(ProjectFileService::persist(*store, imported));

    const QByteArray written
        = await(ProjectFileService::exportProject(*store, imported.project.id));
    // The output must not begin with the UTF-8 byte-order mark, even though the content holds
    // U+FEFF.
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
    const ImportedProject back = ProjectFileService::decode(written);
    // The store gives each room's supports by label, letter case ignored; the fixture is already
    // in that order.
    expectSameContent(back, imported);
}

TEST(ProjectFileWriter, ExportOfTheSeededDemoProject)
{
    TempDatabases databases;
    auto store = databases.openStore();
    // A freshly opened store already holds a project with the id demo-project, so this exports
    // data the store made itself rather than an import.
    const ImportedProject back = ProjectFileService::decode(
        await(ProjectFileService::exportProject(*store, QStringLiteral("demo-project"))));
    EXPECT_EQ(back.project.name, QStringLiteral("Atelier A"));
    ASSERT_EQ(back.rooms.size(), 1);
    ASSERT_EQ(back.supports.size(), 3);
    EXPECT_EQ(back.supports.at(0).label, QStringLiteral("Console pompe"));
    EXPECT_EQ(back.supports.at(1).surface, MountSurface::yMax);
}

TEST(ProjectFileWriter, UnknownProjectIsAnError)
{
    TempDatabases databases;
    auto store = databases.openStore();
    // An id with no project gives a failed future with "Unknown project" rather than an empty
    // file.
    EXPECT_EQ(failureOf(ProjectFileService::exportProject(*store, QStringLiteral("nope"))),
              QStringLiteral("Unknown project"));
}

TEST(ProjectFileImport, TenMegabytesOfNotesAreKeptWhole)
{
    TempDatabases databases;
    auto store = databases.openStore();
    ImportedProject seed = ProjectFileService::decode(fixture(QStringLiteral("minimal.tavolune")));
    // A room the plate fits in: the minimal file's is 1 mm a side.
    Room &room = seed.rooms.first();
    // All three sides, so the plate, 100 mm a side, fits in a 1000 mm room.
    room.lengthMm = room.widthMm = room.heightMm = 1000;
    SupportPlacement support;
    // The decoded room's id, so the support belongs to the room just resized.
    support.roomId = seed.rooms.first().id;
    support.label = QStringLiteral("A");
    support.plateLengthMm = support.plateWidthMm = 100;
    QString notes;
    // Each line runs from 9 characters for i = 0 and grows with the digits, with one non-ASCII
    // character each, until the string reaches ten million UTF-16 units; reserve avoids repeated
    // reallocation.
    notes.reserve(10'000'000);
    for (int i = 0; notes.size() < 10'000'000; ++i)
        notes += QStringLiteral("note %1 \u00e9\n").arg(i);
    support.notes = notes;
    seed.supports = {support};

    // The full trip of encode, decode and persist, so a truncation at any stage shows up as a
    // length mismatch.
    const QByteArray text = ProjectFileService::encode(seed.project, seed.rooms, seed.supports);
    const ImportedProject imported = ProjectFileService::decode(text);
    await(ProjectFileService::persist(*store, imported));
    const QList<SupportPlacement> stored = await(store->supports(imported.rooms.first().id));
    ASSERT_EQ(stored.size(), 1);
    // Length first, so a failure reports two numbers; == inside EXPECT_TRUE keeps gtest from
    // printing ten million characters.
    EXPECT_EQ(stored.first().notes.size(), notes.size());
    EXPECT_TRUE(stored.first().notes == notes);
}

// Inputs the fuzzer once broke: each must be refused cleanly or survive a write and a read.
TEST(ProjectFileFuzzRegressions, RefusedOrUnchangedByATrip)
{
    // Every file in the fuzz_regressions fixture folder is tried in turn.
    const QDir folder(fixturePath(QStringLiteral("project_files/fuzz_regressions")));
    const QStringList files = folder.entryList(QDir::Files);
    // Guards against a wrong folder path, which would otherwise let the loop pass with nothing
    // checked.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        ImportedProject first;
        // Only a FormatError counts as a clean refusal; any other exception escapes and fails the
        // test.
        try {
            first = ProjectFileService::decode(readFile(folder.filePath(name)));
        } catch (const FormatError &) {
            continue;
        }
        // An input that decodes must survive one encode and decode with its content unchanged;
        // identifiers may differ.
        const ImportedProject second = ProjectFileService::decode(
            ProjectFileService::encode(first.project, first.rooms, first.supports));
        expectSameContent(second, first);
    }
}

} // namespace
} // namespace tavolune
