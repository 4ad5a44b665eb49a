/*
 * Tests LocalStore::open on new, current, version-1, legacy and foreign files. The open creates
 * the schema at user_version 2 and seeds a demo project with its room and supports, plus three
 * support templates, recording each seed as a "1" flag in settings so that a deleted seed stays
 * deleted. It upgrades older files while keeping their rows. Helpers read column names, the
 * schema, every table's rows and user_version through the store's database, so a file can be
 * compared before and after a reopen. Other tests build partial files to check that a failed seed
 * leaves nothing and runs again, and that a file that is not a database is left as it was.
 */
#include "tests/support/test_support.h"

#include "platform/sql_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

QStringList columns(LocalStore &store, const QString &table)
{
    QStringList names;
    for (const RowMap &row :
         await(databaseOf(store).query(QStringLiteral("PRAGMA table_info(%1)").arg(table))))
        names.append(row.value(u"name").toString());
    return names;
}

// Joins the CREATE text of each schema object, ordered by name. Objects whose sql is null, such as
// automatic indexes, are skipped.
QString schemaOf(LocalStore &store)
{
    QStringList parts;
    for (const RowMap &row : await(databaseOf(store).query(
             "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name")))
        parts.append(row.value(u"sql").toString());
    return parts.join('\n');
}

// Every row of every table, for "changes nothing" checks.
QString contentsOf(LocalStore &store)
{
    QStringList lines;
    for (const char *table : {"projects", "rooms", "supports", "support_templates", "settings"}) {
        for (const RowMap &row : await(databaseOf(store).query(
                 QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)))) {
            QStringList values;
            for (const QVariant &v : row.values())
                values.append(v.toString());
            lines.append(QString(table) + ": " + values.join('|'));
        }
    }
    return lines.join('\n');
}

int userVersion(LocalStore &store)
{
    return await(databaseOf(store).query("PRAGMA user_version")).first().values().first().toInt();
}

} // namespace

TEST(StoreOpen, FreshFileIsCreatedAtVersion2AndSeededOnce)
{
    TempDatabases dbs;
    auto store = dbs.openStore();
    EXPECT_TRUE(QFile::exists(dbs.databasePath()));
    EXPECT_EQ(userVersion(*store), 2);

    const QList<Project> projects = await(store->projects());
    ASSERT_EQ(projects.size(), 1);
    EXPECT_EQ(projects.first().id, "demo-project");
    EXPECT_EQ(projects.first().status, "draft");
    EXPECT_TRUE(projects.first().isDemo);
    const QList<Room> rooms = await(store->rooms("demo-project"));
    ASSERT_EQ(rooms.size(), 1);
    EXPECT_EQ(rooms.first().lengthMm, 8000);
    EXPECT_EQ(rooms.first().originCorner, OriginCorner::bottomLeft);
    const QList<SupportPlacement> supports = await(store->supports("demo-room"));
    ASSERT_EQ(supports.size(), 3);
    EXPECT_EQ(supports[0].label, "Console pompe");
    EXPECT_EQ(supports[0].notes, "Contrôler le dégagement avant perçage.");
    EXPECT_EQ(supports[1].surface, MountSurface::yMax);
    EXPECT_EQ(supports[2].zMm, 3500);

    const QList<SupportTemplate> templates = await(store->supportTemplates());
    ASSERT_EQ(templates.size(), 3);
    EXPECT_EQ(templates[0].name, QString::fromUtf8("Platine standard 200 × 120"));
    EXPECT_EQ(templates[2].name, QString::fromUtf8("Support tuyauterie DN100 · berceau"));
    EXPECT_EQ(templates[2].kind, SupportKind::pipeSaddle);
    EXPECT_EQ(templates[2].pipeDiameterMm, 114.3);
    // Each of the four seeds has written its flag as "1".
    for (const char *flag : {"demo_seeded", "demo_supports_seeded", "support_templates_seeded",
                             "pipe_support_template_seeded"})
        EXPECT_EQ(await(store->setting(flag)), QString("1")) << flag;
}

// Reopening a file that was just seeded must leave both the schema and every row unchanged.
TEST(StoreOpen, SecondOpenChangesNothing)
{
    TempDatabases dbs;
    auto store = dbs.openStore();
    const QString schema = schemaOf(*store);
    const QString contents = contentsOf(*store);
    await(store->close());
    store.reset();
    store = dbs.openStore();
    EXPECT_EQ(schemaOf(*store), schema);
    EXPECT_EQ(contentsOf(*store), contents);
}

TEST(StoreOpen, DeletedSeedsDoNotComeBack)
{
    TempDatabases dbs;
    auto store = dbs.openStore();
    // Both flags stay set, so neither seed inserts again. Three templates minus the deleted one
    // leaves 2, and no project.
    await(store->deleteProject("demo-project"));
    await(store->deleteSupportTemplate("template-pipe-saddle-dn100"));
    await(store->close());
    store = dbs.openStore();
    EXPECT_TRUE(await(store->projects()).isEmpty());
    EXPECT_EQ(await(store->supportTemplates()).size(), 2);
}

TEST(StoreOpen, VersionOneFileIsUpgradedAndKeepsItsData)
{
    TempDatabases dbs;
    installFixture("version1.db", dbs.folder());
    auto store = dbs.openStore();
    EXPECT_EQ(userVersion(*store), 2);
    // The upgrade adds columns to rooms and supports. Old rows get the values checked below:
    // bottomLeft corner, no swap, plate kind and rotation 0.
    EXPECT_TRUE(columns(*store, "rooms").contains("origin_corner"));
    EXPECT_TRUE(columns(*store, "rooms").contains("swap_xy"));
    const QStringList supportColumns = columns(*store, "supports");
    for (const char *column :
         {"rotation_deg", "support_kind", "support_height_mm", "pipe_diameter_mm", "route_order"})
        EXPECT_TRUE(supportColumns.contains(column)) << column;

    const QList<Room> rooms = await(store->rooms("old-project"));
    ASSERT_EQ(rooms.size(), 1);
    EXPECT_EQ(rooms.first().originCorner, OriginCorner::bottomLeft);
    EXPECT_FALSE(rooms.first().swapXY);
    const QList<SupportPlacement> supports = await(store->supports("old-room"));
    ASSERT_EQ(supports.size(), 2);
    EXPECT_EQ(supports[0].notes, "ancien");
    EXPECT_EQ(supports[1].kind, SupportKind::plate);
    EXPECT_EQ(supports[1].rotationDeg, 0);
    // The settings table came with the upgrade, and the seeds ran into it.
    EXPECT_EQ(await(store->projects()).size(), 2);
    EXPECT_EQ(await(store->supportTemplates()).size(), 3);

    // A reopen after the upgrade must find nothing left to change in the schema or the rows.
    const QString schema = schemaOf(*store);
    const QString contents = contentsOf(*store);
    await(store->close());
    store = dbs.openStore();
    EXPECT_EQ(schemaOf(*store), schema);
    EXPECT_EQ(contentsOf(*store), contents);
}

TEST(StoreOpen, LegacyTemplateColumnsAreCopiedAndTheTableRebuilt)
{
    TempDatabases dbs;
    installFixture("legacy_templates.db", dbs.folder());
    auto store = dbs.openStore();
    // The rebuilt table has exactly these columns, in this order.
    EXPECT_EQ(columns(*store, "support_templates"),
              QStringList({"id", "name", "length_mm", "width_mm", "thickness_mm", "hole_count",
                           "hole_diameter_mm", "spacing_x_mm", "spacing_y_mm", "support_kind",
                           "support_height_mm", "pipe_diameter_mm"}));
    const QList<SupportTemplate> templates = await(store->supportTemplates());
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[0].id, "legacy-a");
    EXPECT_EQ(templates[0].lengthMm, 250);
    EXPECT_EQ(templates[0].widthMm, 150);
    EXPECT_EQ(templates[1].lengthMm, 400);
    EXPECT_EQ(templates[1].holeCount, 6);
    EXPECT_EQ(templates[1].kind, SupportKind::plate);
    // No table named support_templates_legacy is left after the rebuild.
    EXPECT_TRUE(await(databaseOf(*store).query(
                          "SELECT name FROM sqlite_master WHERE name = 'support_templates_legacy'"))
                    .isEmpty());

    // The name lost its UNIQUE constraint: a second template of the same name is accepted.
    SupportTemplate twin = templates[0];
    twin.id = "twin";
    // The twin's name differs from the original only in case.
    twin.name = templates[0].name.toUpper();
    EXPECT_TRUE(failureOf(store->saveSupportTemplate(twin)).isEmpty());

    const QString schema = schemaOf(*store);
    await(store->close());
    store = dbs.openStore();
    EXPECT_EQ(schemaOf(*store), schema);
    // The rebuild does not run again: the schema is unchanged, and two legacy templates plus the
    // twin make 3.
    EXPECT_EQ(await(store->supportTemplates()).size(), 3);
}

TEST(StoreOpen, FileThatIsNotADatabaseFailsAndStaysAsItWas)
{
    TempDatabases dbs;
    // Two lines of 36 and 42 bytes repeated 40 times give a 3120-byte file whose exact bytes must
    // survive.
    const QByteArray text = "These are my notes, not a database.\n"
                            "Line two of plain text that must survive.\n";
    {
        QFile file(dbs.databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.repeated(40));
    }
    const QString failure = failureOf(LocalStore::open(dbs.service()));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(readFile(dbs.databasePath()), text.repeated(40));
    // Only the database file is listed: the failed open created no other file beside it.
    EXPECT_EQ(QDir(dbs.folder()).entryList(QDir::Files), QStringList({"tavolune_plus.db"}));
    // And again: a retry does not recreate it either.
    EXPECT_FALSE(failureOf(LocalStore::open(dbs.service())).isEmpty());
    EXPECT_EQ(readFile(dbs.databasePath()), text.repeated(40));
}

TEST(StoreOpen, FailingSeedLeavesNoFlagNorRowsAndRunsAgainNextTime)
{
    TempDatabases dbs;
    {
        auto store = dbs.openStore();
        // Undo the demo seed, and block its room id with a room of another project.
        await(store->deleteProject("demo-project"));
        // Without the demo_seeded flag, the next open runs the demo seed again.
        await(databaseOf(*store).execute("DELETE FROM settings WHERE key = 'demo_seeded'"));
        Project other;
        other.id = "other";
        other.name = "Other";
        other.status = "in_progress";
        // A room of another project already uses the id demo-room, so the demo seed's room insert
        // collides and that open fails.
        await(store->createProjectWithRoom(
            other, Room("demo-room", "other", "Blocker", 1000, 1000, 1000)));
        await(store->close());
    }
    EXPECT_FALSE(failureOf(LocalStore::open(dbs.service())).isEmpty());
    {
        // Look with the plain layer: the failed step left neither its project nor its flag.
        auto db = await(dbs.service().openDatabase(dbs.databasePath(), 2, {}));
        EXPECT_TRUE(
            await(db->query("SELECT id FROM projects WHERE id = 'demo-project'")).isEmpty());
        EXPECT_TRUE(
            await(db->query("SELECT key FROM settings WHERE key = 'demo_seeded'")).isEmpty());
        // Foreign keys start off on a new SQLite connection. They are enabled here so the
        // foreign-key rules apply to the delete that follows, which must free demo-room for the
        // next open.
        await(db->execute("PRAGMA foreign_keys = ON"));
        await(db->execute("DELETE FROM projects WHERE id = 'other'"));
        await(db->close());
    }
    auto store = dbs.openStore();
    // The flag was never written, so the seed that failed runs again and now succeeds.
    EXPECT_TRUE(await(store->project("demo-project")).has_value());
    EXPECT_EQ(await(store->setting("demo_seeded")), QString("1"));
}

TEST(StoreOpen, DemoSupportsAreSkippedWithoutTheDemoRoomButTheFlagIsWritten)
{
    TempDatabases dbs;
    {
        // Builds a version-2 file by hand from the initial schema script, without going through
        // the store's open.
        auto db = await(dbs.service().openDatabase(dbs.databasePath(), 2, {}));
        // A file where the demo project was seeded and its room deleted before the supports.
        QFile script(":/assets/database/001_initial.sql");
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // The script is split on semicolons because execute refuses a text holding two statements.
        // Blank pieces, such as the one after the last semicolon, are skipped.
        for (const QString &statement : QString::fromUtf8(script.readAll()).split(';'))
            if (!statement.trimmed().isEmpty())
                await(db->execute(statement));
        // Only demo_seeded is set, so the demo project is not seeded. The supports seed still runs
        // and finds no demo room.
        await(db->execute("INSERT INTO settings VALUES ('demo_seeded', '1')"));
        await(db->close());
    }
    auto store = dbs.openStore();
    EXPECT_TRUE(await(store->projects()).isEmpty());
    EXPECT_TRUE(await(store->supports("demo-room")).isEmpty());
    // The supports seed writes its flag even though it inserted nothing.
    EXPECT_EQ(await(store->setting("demo_supports_seeded")), QString("1"));
}

TEST(StoreOpen, ExistingPipeTemplateIsKeptAndTheFlagWritten)
{
    TempDatabases dbs;
    {
        auto store = dbs.openStore();
        await(databaseOf(*store).execute(
            "DELETE FROM settings WHERE key = 'pipe_support_template_seeded'"));
        // With the templates cleared and only the pipe template flag removed, the next open runs
        // the pipe template seed alone.
        await(databaseOf(*store).execute("DELETE FROM support_templates"));
        SupportTemplate mine;
        mine.id = "mine";
        mine.name
            = QString::fromUtf8("SUPPORT TUYAUTERIE DN100 · BERCEAU"); // same name, case aside
        mine.lengthMm = 1;
        mine.widthMm = 1;
        mine.thicknessMm = 1;
        mine.holeDiameterMm = 1;
        await(store->saveSupportTemplate(mine));
        await(store->close());
    }
    auto store = dbs.openStore();
    const QList<SupportTemplate> templates = await(store->supportTemplates());
    // The seed finds a template with the same name apart from case. It keeps that template and
    // inserts none, yet still writes its flag.
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates.first().id, "mine");
    EXPECT_EQ(await(store->setting("pipe_support_template_seeded")), QString("1"));
}

TEST(StoreOpen, ForeignKeysAreOnAtEveryOpen)
{
    TempDatabases dbs;
    auto store = dbs.openStore();
    await(store->close());
    store = dbs.openStore();
    // Foreign keys read back as 1 on the second open; the setting applies per connection in
    // SQLite, so it is applied again at each open.
    EXPECT_EQ(await(databaseOf(*store).query("PRAGMA foreign_keys")).first().values().first(),
              QVariant(qint64(1)));
}
