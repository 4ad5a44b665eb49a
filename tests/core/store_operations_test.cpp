/*
 * Tests LocalStore's reads and writes on databases from TempDatabases. The fixture opens a new
 * store for each test and creates project p1 with its room r1. Tests call store methods through
 * await and read results back; failureOf returns the error text of a call that is expected to
 * fail. Some tests use databaseOf to read the schema and timestamps directly or to write rows the
 * store would refuse. The all-or-nothing tests end a batch with a write that breaks a foreign key
 * or a uniqueness rule, then check that none of the batch's earlier writes remain.
 */
#include "tests/support/test_support.h"

#include "core/record_id.h"
#include "platform/sql_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

class StoreOperations : public ::testing::Test
{
protected:
    // The opened store already holds one other project (ProjectsAreListed expects two in all) and
    // three support templates, so later counts start from these.
    void SetUp() override
    {
        store = dbs.openStore();
        Project project;
        project.id = "p1";
        project.name = "Projet";
        project.reference = "R";
        project.site = "S";
        project.status = "in_progress";
        await(store->createProjectWithRoom(project, Room("r1", "p1", "Salle", 5000, 4000, 3000)));
    }

    // Sets only what a stored support needs. The default x of 100 lets a test tell whether an
    // update was undone.
    SupportPlacement support(const QString &id, const QString &label, double x = 100) const
    {
        SupportPlacement s;
        s.id = id;
        s.roomId = "r1";
        s.label = label;
        s.xMm = x;
        s.plateLengthMm = 200;
        s.plateWidthMm = 120;
        return s;
    }

    // Ids come back in the order supports() returns them, which is label order, so the expected
    // lists assume the tests use labels that sort like their ids.
    QStringList storedIds(const QString &roomId = "r1") const
    {
        QStringList ids;
        for (const SupportPlacement &s : await(store->supports(roomId)))
            ids.append(s.id);
        return ids;
    }

    TempDatabases dbs;
    std::shared_ptr<LocalStore> store;
};

} // namespace

TEST_F(StoreOperations, TheSupportsTableHoldsTheRowFormAndEveryFieldComesBack)
{
    // The same names; the order differs, the upgrade having appended the later columns.
    QStringList columns;
    for (const RowMap &row : await(databaseOf(*store).query("PRAGMA table_info(supports)")))
        columns.append(row.value(u"name").toString());
    QStringList rowForm = SupportPlacement::rowColumns();
    columns.sort();
    rowForm.sort();
    EXPECT_EQ(columns.join(' ').toStdString(), rowForm.join(' ').toStdString());

    // Every field gets a value other than its default, so a field lost on write or on read shows
    // up as a toMap mismatch.
    SupportPlacement s = support("s1", "P1");
    s.surface = MountSurface::yMax;
    s.yMm = 2.5;
    s.zMm = 3.5;
    s.plateThicknessMm = 12.5;
    s.holeCount = 6;
    s.holeDiameterMm = 14;
    s.spacingXmm = 101;
    s.spacingYmm = 61;
    s.rotationDeg = 45;
    s.kind = SupportKind::pipeSaddle;
    s.supportHeightMm = 80;
    s.pipeDiameterMm = 114.3;
    s.routeOrder = 7;
    s.model = "Collier";
    s.notes = "note";
    await(store->saveSupport(s));
    const QList<SupportPlacement> stored = await(store->supports("r1"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toMap(), s.toMap());
}

TEST_F(StoreOperations, SupportsComeOrderedByLabelIgnoringCase)
{
    for (const char *label : {"b", "A", "c"})
        await(store->saveSupport(support(QString("id-") + label, label)));
    QStringList labels;
    for (const SupportPlacement &s : await(store->supports("r1")))
        labels.append(s.label);
    EXPECT_EQ(labels, QStringList({"A", "b", "c"}));
}

// In the expected order, "Console 9" precedes "Console 10" because 9 < 10 as numbers. "S-02" and
// "S-2" both have the value 2 and tie, so their text order decides ('0' < '2'). The twenty-digit
// number is larger than a 64-bit integer can hold, and it is still expected last.
TEST_F(StoreOperations, SupportsComeInNaturalOrderWithTiesInTheirCaseBlindOrder)
{
    // Saved in an order that is neither the natural one nor the text one; "S-02" and "S-2" tie
    // by value and keep their text order, "a" and "A" tie and keep the order they were saved in.
    const char *saved[] = {"S-100", "S-2",       "Console 10", "a",   "S-10",
                           "S-02",  "Console 9", "A",          "s-1", "S-99999999999999999999"};
    // Ids id-1 to id-10 stay distinct when labels tie case-blind, as "a" and "A" do.
    int n = 0;
    for (const char *label : saved)
        await(store->saveSupport(support(QString("id-%1").arg(++n), label)));
    QStringList labels;
    for (const SupportPlacement &s : await(store->supports("r1")))
        labels.append(s.label);
    EXPECT_EQ(labels, QStringList({"a", "A", "Console 9", "Console 10", "s-1", "S-02", "S-2",
                                   "S-10", "S-100", "S-99999999999999999999"}));
}

TEST_F(StoreOperations, SaveSupportInsertsThenUpdatesTheSameRow)
{
    SupportPlacement s = support("s1", "P1");
    s.kind = SupportKind::pipeSaddle;
    s.routeOrder = 3;
    // Three copies of one non-ASCII character check that text outside ASCII survives the round
    // trip.
    s.notes = QString(3, QChar(0x00E9));
    await(store->saveSupport(s));
    // The later checks show that copyWith sets x to 2500.5 and rotation to 90. The copy keeps id
    // s1, so saving it must update the row; a second row would make the size 2.
    await(store->saveSupport(s.copyWith(2500.5, 10.0, 0.0, 90.0)));
    const QList<SupportPlacement> stored = await(store->supports("r1"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().xMm, 2500.5);
    EXPECT_EQ(stored.first().rotationDeg, 90.0);
    EXPECT_EQ(stored.first().kind, SupportKind::pipeSaddle);
    EXPECT_EQ(stored.first().routeOrder, 3);
    EXPECT_EQ(stored.first().notes, s.notes);

    await(store->deleteSupport("s1"));
    EXPECT_TRUE(await(store->supports("r1")).isEmpty());
}

TEST_F(StoreOperations, ReplaceSupportsDeletesUpdatesAndInserts)
{
    for (const char *id : {"a", "b", "c"})
        await(store->saveSupport(support(id, id)));
    // b is absent from the list, so it is deleted. a is updated to x 999, c is rewritten unchanged
    // and d is new.
    await(store->replaceSupports("r1",
                                 {support("a", "a", 999), support("c", "c"), support("d", "d")}));
    EXPECT_EQ(storedIds(), QStringList({"a", "c", "d"}));
    // "a" sorts first by label, so an x of 999 here shows the update.
    EXPECT_EQ(await(store->supports("r1")).first().xMm, 999);

    // An empty list removes every support of the room.
    await(store->replaceSupports("r1", {}));
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_F(StoreOperations, ReplaceSupportsThatFailsHalfWayLeavesTheRoomAsItWas)
{
    for (const char *id : {"a", "b"})
        await(store->saveSupport(support(id, id)));
    SupportPlacement orphan = support("z", "z");
    orphan.roomId = "no-such-room"; // refused by the foreign key, after the deletes and updates
    // The batch updates a to 777 and inserts "new" before the orphan fails. x still at 100 and no
    // "new" row show that both were rolled back.
    const QString failure = failureOf(
        store->replaceSupports("r1", {support("a", "a", 777), support("new", "new"), orphan}));
    EXPECT_TRUE(failure.contains("FOREIGN KEY")) << failure.toStdString();
    EXPECT_EQ(storedIds(), QStringList({"a", "b"}));
    EXPECT_EQ(await(store->supports("r1")).first().xMm, 100);
}

TEST_F(StoreOperations, CreateProjectWithAnExistingRoomIdStoresNeither)
{
    Project second;
    second.id = "p2";
    second.name = "Deux";
    second.status = "in_progress";
    // r1 already belongs to p1, so inserting the room fails. Project p2, written in the same call,
    // must not remain.
    EXPECT_FALSE(
        failureOf(store->createProjectWithRoom(second, Room("r1", "p2", "Clash", 1000, 1000, 1000)))
            .isEmpty());
    EXPECT_FALSE(await(store->project("p2")).has_value());
    EXPECT_EQ(await(store->rooms("p1")).first().name, "Salle");
}

// The room editor's save: the project's name, the room and the supports that moved with it.
TEST_F(StoreOperations, UpdateProjectRoomStoresAllOrNothing)
{
    await(store->saveSupport(support("a", "a")));
    Room edited("r1", "p1", "Salle 2", 9000, 4000, 3000);
    const QList<SupportPlacement> moved{support("a", "a", 777), support("n", "n")};
    SupportPlacement orphan = support("z", "z");
    orphan.roomId = "no-such-room"; // refused by the foreign key, after the other writes

    // The orphan is appended last, so it fails after the rename, the room edit and the support
    // writes.
    const QString failure
        = failureOf(store->updateProjectRoom("p1", "Renommé", edited, moved + QList{orphan}));
    EXPECT_TRUE(failure.contains("FOREIGN KEY")) << failure.toStdString();
    EXPECT_EQ(await(store->project("p1"))->name, "Projet");
    EXPECT_EQ(await(store->rooms("p1")).first().name, "Salle");
    EXPECT_EQ(await(store->rooms("p1")).first().lengthMm, 5000);
    EXPECT_EQ(storedIds(), QStringList({"a"}));
    EXPECT_EQ(await(store->supports("r1")).first().xMm, 100);

    // created_at is read before the update so the test can show that the update keeps it. The
    // EXPECT_GE on the stamps compares text, so it relies on their text order following time
    // order.
    const QString createdAt
        = await(databaseOf(*store).query("SELECT created_at FROM projects WHERE id = 'p1'"))
              .first()
              .value(u"created_at")
              .toString();
    await(store->updateProjectRoom("p1", "Renommé", edited, moved));
    const std::optional<Project> project = await(store->project("p1"));
    EXPECT_EQ(project->name, "Renommé");
    // Only the name changes, so fields such as reference keep their stored values.
    EXPECT_EQ(project->reference, "R"); // only the name is the editor's
    const Room room = await(store->rooms("p1")).first();
    EXPECT_EQ(room.name, "Salle 2");
    EXPECT_EQ(room.lengthMm, 9000);
    EXPECT_EQ(storedIds(), QStringList({"a", "n"}));
    EXPECT_EQ(await(store->supports("r1")).first().xMm, 777);
    const RowMap stamps = await(databaseOf(*store).query(
                                    "SELECT created_at, updated_at FROM projects WHERE id = 'p1'"))
                              .first();
    EXPECT_EQ(stamps.value(u"created_at").toString(), createdAt);
    EXPECT_GE(stamps.value(u"updated_at").toString(), createdAt);
}

// The import of a project file: plain inserts, so an identifier already stored undoes it all.
TEST_F(StoreOperations, InsertProjectWithRoomsIsAllOrNothing)
{
    await(store->saveSupport(support("a", "a")));
    Project second;
    second.id = "p2";
    second.name = "Deux";
    second.status = "in_progress";
    const QList<Room> rooms{Room("r2", "p2", "Une", 3000, 3000, 3000),
                            Room("r3", "p2", "Autre", 4000, 3000, 3000)};
    SupportPlacement first = support("s2", "S");
    first.roomId = "r2";
    SupportPlacement third = support("s3", "S");
    third.roomId = "r3";
    // With plain inserts, reusing stored id "a" fails, and that failure must undo p2, r2, r3, s2
    // and s3, all written before it.
    SupportPlacement clash = support("a", "T"); // the id of the stored support
    clash.roomId = "r3";

    EXPECT_FALSE(
        failureOf(store->insertProjectWithRooms(second, rooms, {first, third, clash})).isEmpty());
    EXPECT_FALSE(await(store->project("p2")).has_value());
    EXPECT_TRUE(await(store->rooms("p2")).isEmpty());
    EXPECT_TRUE(await(store->supports("r2")).isEmpty());
    // The stored support a keeps its label; the clash did not overwrite it with "T".
    EXPECT_EQ(await(store->supports("r1")).first().label, "a");

    await(store->insertProjectWithRooms(second, rooms, {first, third}));
    const QList<Room> stored = await(store->rooms("p2"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(storedIds("r2"), QStringList({"s2"}));
    EXPECT_EQ(storedIds("r3"), QStringList({"s3"}));
    const RowMap row = await(databaseOf(*store).query(
                                 "SELECT created_at, updated_at FROM projects WHERE id = 'p2'"))
                           .first();
    // A freshly inserted project has equal created and updated stamps.
    EXPECT_EQ(row.value(u"created_at"), row.value(u"updated_at"));
}

TEST_F(StoreOperations, ProjectsAreListedNewestFirstWithTimestamps)
{
    const QList<Project> projects = await(store->projects());
    ASSERT_EQ(projects.size(), 2);
    // Newest first puts p1 ahead of the project the store already held.
    EXPECT_EQ(projects.first().id, "p1"); // created after the demo project
    const RowMap row = await(databaseOf(*store).query(
                                 "SELECT created_at, updated_at FROM projects WHERE id = 'p1'"))
                           .first();
    EXPECT_EQ(row.value(u"created_at"), row.value(u"updated_at"));
    // The stamp ends in 'Z', the UTC marker.
    EXPECT_TRUE(row.value(u"created_at").toString().endsWith('Z'));
    EXPECT_FALSE(await(store->project("unknown")).has_value());
}

// A caller holding the list read at some revision gets the rows again exactly when a write may
// have changed them: its own connection's, or a commit of another connection (the tool, a second
// window) that this connection never saw run.
TEST_F(StoreOperations, ProjectListIsReadAgainOnlyAfterAWriteFromAnyConnection)
{
    // A second store on the same databases; its commits are the other connection's writes.
    const std::shared_ptr<LocalStore> other = dbs.openStore();
    Project extra;
    extra.reference = "R";
    extra.site = "S";
    extra.status = "in_progress";
    struct Case
    {
        const char *name;
        std::function<void()> change;
        int expectedCount; // -1: the rows are not read again
    };
    // The cases run in order, each on top of the last. p2 is added and then deleted by the other
    // store, so the expected counts are 2, 3, 2.
    const std::vector<Case> cases{
        {"nothing written", [] {}, -1},
        {"a read only", [&] { await(store->rooms("p1")); }, -1},
        {"renamed here",
         [&] {
             await(
                 store->updateProjectRoom("p1", "Renamed", await(store->rooms("p1")).first(), {}));
         },
         2},
        {"added by another connection",
         [&] {
             extra.id = "p2";
             extra.name = "Other";
             await(other->createProjectWithRoom(extra, Room("r2", "p2", "Salle", 1, 1, 1)));
         },
         3},
        {"deleted by another connection", [&] { await(other->deleteProject("p2")); }, 2},
        {"nothing written after those", [] {}, -1},
    };
    // With no known revision, the list is always read, together with the revision it was read at.
    ProjectListRead first = await(store->projectsChangedSince(std::nullopt));
    ASSERT_TRUE(first.projects.has_value());
    EXPECT_EQ(first.projects->size(), 2);
    StoreRevision known = first.revision;
    for (const Case &c : cases) {
        c.change();
        const ProjectListRead read = await(store->projectsChangedSince(known));
        if (c.expectedCount < 0) {
            EXPECT_FALSE(read.projects.has_value()) << c.name;
        } else {
            ASSERT_TRUE(read.projects.has_value()) << c.name;
            EXPECT_EQ(read.projects->size(), c.expectedCount) << c.name;
        }
        // known moves forward after every read, so each case only sees the changes since the one
        // before. The "a read only" case shows that reads do not move the revision.
        known = read.revision;
    }
    // The rename from the "renamed here" case is still in place after the other store's writes.
    EXPECT_EQ(await(store->projects()).first().name, "Renamed");
    await(other->close());
}

TEST_F(StoreOperations, DeletingAProjectCascadesButKeepsItsSettings)
{
    await(store->saveSupport(support("s", "S")));
    // Stored with scope r1 under the combined key workspace_snap_mm_r1, as the plain read below
    // shows. Both settings outlive the deletion of the project and room they name.
    await(store->setSetting(settingKeys::workspaceSnapMm, "r1", "5.0"));
    await(store->setSetting(settingKeys::lastProjectId, "p1"));
    await(store->deleteProject("p1"));
    EXPECT_TRUE(await(store->rooms("p1")).isEmpty());
    EXPECT_TRUE(
        await(databaseOf(*store).query("SELECT id FROM supports WHERE id = 's'")).isEmpty());
    EXPECT_EQ(await(store->setting("workspace_snap_mm_r1")), QString("5.0"));
    EXPECT_EQ(await(store->setting("last_project_id")), QString("p1"));
    EXPECT_EQ(await(store->setting(settingKeys::workspaceSnapMm, "r1")), QString("5.0"));
    // The same key for another room has no value.
    EXPECT_EQ(await(store->setting(settingKeys::workspaceSnapMm, "r2")), std::nullopt);
}

TEST_F(StoreOperations, SettingsAndPreferences)
{
    // Defaults before any write: an unknown key is nullopt, the language is fr and the unit is mm.
    EXPECT_EQ(await(store->setting("nothing")), std::nullopt);
    EXPECT_EQ(await(store->language()), "fr");
    EXPECT_EQ(await(store->measureUnit()), MeasureUnit::mm);

    await(store->setLanguage("en"));
    EXPECT_EQ(await(store->language()), "en");
    // The test expects setLanguage to throw InvalidArgumentError with the rejected value in its
    // text and to leave the stored language at en.
    try {
        await(store->setLanguage("de"));
        ADD_FAILURE() << "de was accepted";
    } catch (const InvalidArgumentError &e) {
        EXPECT_TRUE(QString(e.what()).contains("de"));
    }
    EXPECT_EQ(await(store->language()), "en");

    // Writing "cm" directly skips setMeasureUnit, and measureUnit reads this unrecognised text as
    // mm.
    await(store->setSetting("measure_unit", "cm"));
    EXPECT_EQ(await(store->measureUnit()), MeasureUnit::mm);
    await(store->setMeasureUnit(MeasureUnit::inch));
    EXPECT_EQ(await(store->measureUnit()), MeasureUnit::inch);
    EXPECT_EQ(await(store->setting("measure_unit")), QString("inch"));

    // A second write to the same key replaces the first.
    await(store->setSetting("k", "1"));
    await(store->setSetting("k", "2"));
    EXPECT_EQ(await(store->setting("k")), QString("2"));
}

TEST_F(StoreOperations, TemplatesSaveUpdateAndRefuseDuplicateNames)
{
    SupportTemplate t;
    t.id = newRecordId("template");
    t.name = "Zeta";
    t.lengthMm = 100;
    t.widthMm = 80;
    t.thicknessMm = 8;
    t.holeCount = 2;
    t.holeDiameterMm = 10;
    t.spacingXmm = 60;
    await(store->saveSupportTemplate(t));
    t.lengthMm = 150;
    // Saving again with the same id updates the template. The total of 4 is the three existing
    // templates plus this one.
    await(store->saveSupportTemplate(t));
    QList<SupportTemplate> templates = await(store->supportTemplates());
    ASSERT_EQ(templates.size(), 4);
    EXPECT_EQ(templates.last().name, "Zeta");
    EXPECT_EQ(templates.last().lengthMm, 150);

    SupportTemplate clash = t;
    clash.id = "other";
    // The new name differs from "Zeta" only in case and the id is different, yet the save fails,
    // so names are unique without regard to case.
    clash.name = "zeta";
    EXPECT_FALSE(failureOf(store->saveSupportTemplate(clash)).isEmpty());
    await(store->deleteSupportTemplate(t.id));
    EXPECT_EQ(await(store->supportTemplates()).size(), 3);
}

TEST_F(StoreOperations, UnreadableRowsFailTheRead)
{
    await(store->saveSupport(support("s", "S")));
    // Raw SQL writes a value the store would refuse. The test expects the whole read to fail with
    // this message, not to skip the row.
    await(databaseOf(*store).execute("UPDATE supports SET surface = 'wall' WHERE id = 's'"));
    EXPECT_EQ(failureOf(store->supports("r1")), "Unknown support surface");
    // A height of zero makes reading the rooms fail.
    await(databaseOf(*store).execute("UPDATE rooms SET height_mm = 0 WHERE id = 'r1'"));
    EXPECT_EQ(failureOf(store->rooms("p1")), "Invalid dimension");
}

TEST_F(StoreOperations, NothingRunsAfterClose)
{
    // After close, both reads and writes fail.
    await(store->close());
    EXPECT_FALSE(failureOf(store->projects()).isEmpty());
    EXPECT_FALSE(failureOf(store->setSetting("a", "b")).isEmpty());
}
