/*
 * Tests the project list in two layers: first the plain card and file-name helpers, then a
 * ProjectListState built over a real store. Table-driven and parameterized cases set the card
 * subtitle, the status and revision tags, the grid column count and the suggested file name. The
 * fixture sets up a ScriptedHost before each call with a draft, a room choice or a delete answer,
 * and afterwards reads back its notices, questions and opened workspaces. The state answers
 * asynchronously, so every check waits with qWaitFor, QTRY or a fixed pause instead of reading
 * right after the call. Later tests open a second store on the same databases and show that
 * another connection's writes reach the list through refresh, checkForChanges and
 * ProjectListWatch.
 */
#include "app/shell/projects/project_card_text.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/project_list_watch.h"
#include "core/database/local_store.h"
#include "services/project_file/project_file_service.h"
#include "tests/app/projects/project_test_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The tables of these tests are empty: a text reads as its key.
const QString kNothingToResume = QStringLiteral("nothingToResume");

// One subtitle case: name labels the generated test, reference and site fill a Project, and
// subtitle is the exact text expected back.
struct SubtitleCase
{
    const char *name;
    const char *reference;
    const char *site;
    const char *subtitle;
};

class CardSubtitle : public ::testing::TestWithParam<SubtitleCase>
{};

// Only reference and site are set. The cases show the separator appears only between two non-empty
// parts: "" and "Lyon" give "Lyon", and two empty parts give an empty string.
TEST_P(CardSubtitle, LeavesOutEmptyParts)
{
    Project project;
    project.reference = QString::fromUtf8(GetParam().reference);
    project.site = QString::fromUtf8(GetParam().site);
    EXPECT_EQ(projectSubtitle(project), QString::fromUtf8(GetParam().subtitle));
}

// The lambda names each instance after its case, so a failure reads as
// ProjectCard/CardSubtitle.emptySite. These names must stay unique and be valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(ProjectCard, CardSubtitle,
                         ::testing::Values(SubtitleCase{"both", "REF-1", "Lyon", "REF-1 · Lyon"},
                                           SubtitleCase{"emptyReference", "", "Lyon", "Lyon"},
                                           SubtitleCase{"emptySite", "REF-1", "", "REF-1"},
                                           SubtitleCase{"bothEmpty", "", "", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProjectCard, StatusTagReadsDemoOrInProgressAndRevisionTagCarriesTheRevision)
{
    // Only the three keys the tags look up are given. The revision tag is "revisionShort" looked
    // up, then a space, then the revision, so "C" becomes "Rev. C".
    const Strings strings(QStringLiteral("en"),
                          {{QStringLiteral("demo"), QStringLiteral("Demo")},
                           {QStringLiteral("in_progress"), QStringLiteral("In progress")},
                           {QStringLiteral("revisionShort"), QStringLiteral("Rev.")}});
    const struct
    {
        const char *name;
        bool demo;
        const char *status;
        const char *tag;
    } cases[] = {{"demo", true, "completed", "Demo"},
                 {"inProgress", false, "in_progress", "In progress"},
                 // Every project that is not a demonstration reads "in progress", whatever its
                 // stored status.
                 {"draftReadsInProgress", false, "draft", "In progress"}};
    // Each case checks both tags. The revision tag depends on neither isDemo nor status, so all
    // three cases expect the same "Rev. C".
    for (const auto &c : cases) {
        Project project;
        project.isDemo = c.demo;
        project.status = QString::fromLatin1(c.status);
        project.revision = QStringLiteral("C");
        EXPECT_EQ(projectStatusTag(project, strings), QString::fromUtf8(c.tag)) << c.name;
        EXPECT_EQ(projectRevisionTag(project, strings), QStringLiteral("Rev. C")) << c.name;
    }
}

// The widths sit on both sides of each breakpoint: 759 still gives one column and 760 gives two,
// 1179 gives two and 1180 gives three. 1420 shows that three is the most reached in this range.
TEST(ProjectCard, ColumnsFollowTheListWidth)
{
    const struct
    {
        int width;
        int columns;
    } cases[] = {{320, 1}, {759, 1}, {760, 2}, {1179, 2}, {1180, 3}, {1420, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(projectGridColumns(c.width), c.columns) << c.width;
}

TEST(ProjectFileName, SuggestedFromTheProjectName)
{
    const struct
    {
        const char *name;
        const char *projectName;
        const char *fileName;
    } cases[] = {
        {"accents", "Rénovation école", "R_novation_cole.tavolune"},
        {"spaces", "  Atelier 2 ", "_Atelier_2_.tavolune"},
        {"empty", "", "Projet.tavolune"},
        {"onlyAsterisks", "****", "_.tavolune"},
        {"keepsDashesAndUnderscores", "a-b__c", "a-b_c.tavolune"},
        {"slashesCannotEscapeTheFolder", "../etc/passwd", "_etc_passwd.tavolune"},
    };
    // The expected names show that each run of characters other than ASCII letters, digits, dashes
    // and underscores becomes one underscore. So "Rénovation école" gives R_novation_cole,
    // "a-b__c" collapses to a-b_c, and "../etc/passwd" keeps no dot or slash. An empty name falls
    // back to Projet, and .tavolune is always appended.
    for (const auto &c : cases) {
        EXPECT_EQ(ProjectListState::suggestedFileName(QString::fromUtf8(c.projectName)),
                  QString::fromUtf8(c.fileName))
            << c.name;
    }
}

// The state on a real store with a scripted screen.
class ProjectListStateTest : public ::testing::Test
{
protected:
    // Each test gets its own fresh store. Because the Strings table is empty, every looked-up text
    // reads as its key, which is why notices are compared with keys such as projectCreateError and
    // noRoom.
    void SetUp() override
    {
        store = databases.openStore();
        inputs.store = store;
        inputs.language = QStringLiteral("en");
        inputs.strings = Strings(QStringLiteral("en"), {});
        // The state is built last because it takes the finished inputs and the address of the
        // host.
        state = std::make_unique<ProjectListState>(inputs, &host);
    }

    // Asks for a refresh and waits up to five seconds for listStatus to leave pending. The ASSERT
    // only ends this helper, so a test that calls it keeps running after a timeout.
    void refreshed()
    {
        state->refresh();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return state->listStatus() != ProjectListState::ListStatus::pending; }, 5000));
    }

    // A stored project with the named rooms (none allowed).
    Project storeProject(const QString &name, const QStringList &roomNames)
    {
        // Room ids are the project id plus -room and the index. The second room of project-kept is
        // therefore project-kept-room1, an id the resume test rebuilds by hand. Every room
        // measures 4000 by 3000 by 2500.
        ImportedProject imported;
        imported.project.id = QStringLiteral("project-") + name;
        imported.project.name = name;
        imported.project.status = QStringLiteral("in_progress");
        for (int i = 0; i < roomNames.size(); ++i) {
            imported.rooms.append(Room(imported.project.id + QStringLiteral("-room%1").arg(i),
                                       imported.project.id, roomNames.at(i), 4000, 3000, 2500));
        }
        // await blocks until persist finishes, so the project and its rooms are stored before the
        // helper returns.
        await(ProjectFileService::persist(*store, imported));
        return imported.project;
    }

    // Polls done while events are processed, giving up after five seconds; the result tells the
    // caller whether the condition was reached.
    bool settle(const std::function<bool()> &done) { return QTest::qWaitFor(done, 5000); }

    // Members are destroyed in reverse order: the state goes first, before the host and store it
    // was given, and the temporary databases outlive the store opened on them.
    TempDatabases databases;
    std::shared_ptr<LocalStore> store;
    ShellInputs inputs;
    ScriptedHost host;
    std::unique_ptr<ProjectListState> state;
};

TEST_F(ProjectListStateTest, ProjectCreatedInInchesIsStoredInMillimetresAndOpened)
{
    // The unit reaches the state through setInputs. The dialog is expected to be asked in inches,
    // while the stored project still uses millimetres.
    inputs.unit = MeasureUnit::inch;
    state->setInputs(inputs);
    ProjectDraft draft;
    draft.name = QStringLiteral("Chantier");
    draft.reference = QStringLiteral("R-9");
    draft.revision = QStringLiteral("B");
    draft.roomName = QStringLiteral("Chaufferie");
    draft.lengthMm = 8000;
    draft.widthMm = 508;
    draft.heightMm = 3500;
    draft.originCorner = OriginCorner::topRight;
    draft.swapXY = true;
    host.draft = draft;
    QList<bool> creatingSeen;
    // busyChanged is expected to fire twice, true when storing starts and false when it ends.
    // Calling newProject inside the true notification checks that a request made while creating is
    // dropped. A second workspace, dialog or busy change would break the checks below.
    QObject::connect(state.get(), &ProjectListState::busyChanged, [&] {
        creatingSeen.append(state->creating());
        // A second request while the first is being stored is dropped.
        if (state->creating())
            state->newProject();
    });

    state->newProject();
    ASSERT_TRUE(settle([&] { return host.workspaceOpen(); }));
    // draftUnits records the unit each dialog was opened with. A single entry also shows that the
    // dropped second request never reached the dialog.
    EXPECT_EQ(host.draftUnits, QList<MeasureUnit>{MeasureUnit::inch});
    EXPECT_EQ(creatingSeen, (QList<bool>{true, false}));
    // Each opened workspace is recorded as a project and room pair. Its ids are used to read the
    // stored rows back.
    const auto [project, room] = host.workspaces.first();
    const std::optional<Project> stored = await(store->project(project.id));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->unit, MeasureUnit::mm);
    EXPECT_EQ(stored->status, QStringLiteral("in_progress"));
    EXPECT_FALSE(stored->isDemo);
    EXPECT_EQ(stored->name, QStringLiteral("Chantier"));
    EXPECT_EQ(stored->revision, QStringLiteral("B"));
    EXPECT_TRUE(stored->id.startsWith(QStringLiteral("project-")));
    const QList<Room> rooms = await(store->rooms(project.id));
    ASSERT_EQ(rooms.size(), 1);
    EXPECT_EQ(rooms.first().id, room.id);
    EXPECT_EQ(rooms.first().name, QStringLiteral("Chaufferie"));
    // The draft already holds millimetres, so the expected 508 shows the room size is stored as
    // given, with no inch conversion.
    EXPECT_DOUBLE_EQ(rooms.first().widthMm, 508);
    EXPECT_EQ(rooms.first().originCorner, OriginCorner::topRight);
    EXPECT_TRUE(rooms.first().swapXY);

    // The workspace's return re-reads the list.
    ASSERT_TRUE(settle([&] { return state->listStatus() == ProjectListState::ListStatus::ready; }));
    // The spy starts only once the list is ready, so the emissions it counts come after closing
    // the workspace; at least two are awaited before the list is read.
    QSignalSpy relisted(state.get(), &ProjectListState::listChanged);
    host.closeWorkspace();
    ASSERT_TRUE(settle([&] { return relisted.size() >= 2; }));
    EXPECT_EQ(state->projects().first().id, project.id);
}

TEST_F(ProjectListStateTest, CancelledDialogOrFailedWriteCreatesNothing)
{
    // A reset draft stands for a cancelled dialog. The 50 ms pause gives any wrongly started
    // creation time to show up as a workspace.
    host.draft.reset();
    state->newProject();
    QTest::qWait(50);
    EXPECT_TRUE(host.workspaces.isEmpty());

    ProjectDraft draft;
    draft.name = QStringLiteral("P");
    draft.roomName = QStringLiteral("R");
    draft.lengthMm = draft.widthMm = draft.heightMm = 1000;
    host.draft = draft;
    // Closing the store makes the write fail. The test expects the projectCreateError notice,
    // creating back to false, and no workspace.
    await(store->close());
    state->newProject();
    ASSERT_TRUE(settle([&] { return !host.notices.isEmpty(); }));
    EXPECT_EQ(host.notices, QStringList{QStringLiteral("projectCreateError")});
    EXPECT_FALSE(state->creating());
    EXPECT_TRUE(host.workspaces.isEmpty());
}

TEST_F(ProjectListStateTest, OpeningChoosesTheRoom)
{
    const Project none = storeProject(QStringLiteral("none"), {});
    const Project one = storeProject(QStringLiteral("one"), {QStringLiteral("Seul")});
    const Project two
        = storeProject(QStringLiteral("two"), {QStringLiteral("Nord"), QStringLiteral("Sud")});

    // A project without rooms gives the noRoom notice and asks no question.
    state->open(none);
    ASSERT_TRUE(settle([&] { return !host.notices.isEmpty(); }));
    EXPECT_EQ(host.notices, QStringList{QStringLiteral("noRoom")});
    EXPECT_TRUE(host.roomQuestions.isEmpty());

    // With one room the workspace opens on it directly, without asking.
    state->open(one);
    ASSERT_TRUE(settle([&] { return host.workspaces.size() == 1; }));
    EXPECT_TRUE(host.roomQuestions.isEmpty());
    EXPECT_EQ(host.workspaces.last().second.name, QStringLiteral("Seul"));
    host.closeWorkspace();

    // A reset roomChoice acts as a dismissed question. The two rooms are offered in stored order,
    // Nord first, and the workspace count stays at one.
    host.roomChoice.reset(); // dismissed
    state->open(two);
    ASSERT_TRUE(settle([&] { return host.roomQuestions.size() == 1; }));
    QTest::qWait(50);
    EXPECT_EQ(host.workspaces.size(), 1);
    ASSERT_EQ(host.roomQuestions.first().size(), 2);
    EXPECT_EQ(host.roomQuestions.first().at(0).name, QStringLiteral("Nord"));

    // Index 1 picks Sud, the second room offered. Notices staying at one shows that neither
    // question raised a new notice.
    host.roomChoice = 1;
    state->open(two);
    ASSERT_TRUE(settle([&] { return host.workspaces.size() == 2; }));
    EXPECT_EQ(host.workspaces.last().second.name, QStringLiteral("Sud"));
    EXPECT_EQ(host.notices.size(), 1);
}

TEST_F(ProjectListStateTest, ResumeReopensTheRememberedRoomOrSaysThereIsNone)
{
    const Project kept
        = storeProject(QStringLiteral("kept"), {QStringLiteral("A"), QStringLiteral("B")});
    const QString roomB = kept.id + QStringLiteral("-room1");
    // A notice is expected when there is no remembered project, when the project was deleted, or
    // when no room id is stored. A stored room id that no longer exists opens nothing and stays
    // silent. Only the remembered room opens.
    const struct
    {
        const char *name;
        std::optional<QString> projectId;
        std::optional<QString> roomId;
        bool notice;
        bool opens;
    } cases[] = {
        {"nothingStored", std::nullopt, std::nullopt, true, false},
        {"deletedProject", QStringLiteral("project-gone"), roomB, true, false},
        {"noRoomStored", kept.id, std::nullopt, true, false},
        {"missingRoomSaysNothing", kept.id, QStringLiteral("room-gone"), false, false},
        {"rememberedRoomOpens", kept.id, roomB, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no remembered ids: both setting rows are deleted straight through
        // the database, then only the case's values are written.
        await(databaseOf(*store).execute(QStringLiteral("DELETE FROM settings WHERE key IN "
                                                        "('last_project_id', 'last_room_id')")));
        if (c.projectId)
            await(store->setSetting(QStringLiteral("last_project_id"), *c.projectId));
        if (c.roomId)
            await(store->setSetting(QStringLiteral("last_room_id"), *c.roomId));
        host.notices.clear();
        host.workspaces.clear();
        state->resumeLastWorkspace();
        // The answer comes after a chain of store reads: wait for it, however loaded the machine;
        // where nothing is to happen, long enough for the whole chain.
        if (c.notice || c.opens)
            QTRY_VERIFY_WITH_TIMEOUT(!host.notices.isEmpty() || !host.workspaces.isEmpty(), 10000);
        else
            QTest::qWait(1000);
        // The notice is the bare key because the table is empty.
        EXPECT_EQ(host.notices, c.notice ? QStringList{kNothingToResume} : QStringList{});
        ASSERT_EQ(host.workspaces.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(host.workspaces.first().second.id, roomB);
        }
        // Closed after each case so the next one starts with no workspace open.
        host.closeWorkspace();
    }
}

TEST_F(ProjectListStateTest, DeletesOnlyOnYes)
{
    const Project project = storeProject(QStringLiteral("doomed"), {QStringLiteral("R")});
    refreshed();
    const qsizetype before = state->projects().size();

    // The first answer is no: the question must be asked once, and the project must still be in
    // the store after a short pause.
    host.deleteAnswer = false;
    state->deleteProject(project);
    ASSERT_TRUE(settle([&] { return host.deleteQuestions.size() == 1; }));
    QTest::qWait(50);
    EXPECT_TRUE(await(store->project(project.id)).has_value());

    host.deleteAnswer = true;
    state->deleteProject(project);
    // With yes, the test waits for the list to shrink by one, then checks that both the project
    // and its rooms are gone from the store.
    ASSERT_TRUE(settle([&] { return state->projects().size() == before - 1; }));
    EXPECT_FALSE(await(store->project(project.id)).has_value());
    EXPECT_TRUE(await(store->rooms(project.id)).isEmpty());
}

TEST_F(ProjectListStateTest, PreviewsAreReadOnceAndKeptAcrossRefreshesUntilTheirProjectChanges)
{
    const Project none = storeProject(QStringLiteral("none"), {});
    const Project rooms = storeProject(QStringLiteral("rooms"),
                                       {QStringLiteral("First"), QStringLiteral("Second")});
    const Project renamed = storeProject(QStringLiteral("renamed"), {QStringLiteral("Hall")});
    refreshed();
    QSignalSpy loaded(state.get(), &ProjectListState::previewChanged);
    // The first request for each preview returns pending and starts a read. previewChanged fires
    // once per project when its read ends, so three answers are awaited.
    EXPECT_TRUE(state->projectPreview(none).pending);
    EXPECT_TRUE(state->projectPreview(rooms).pending);
    EXPECT_TRUE(state->projectPreview(renamed).pending);
    ASSERT_TRUE(settle([&] { return loaded.size() == 3; }));
    // A project without rooms gets a preview with no room. Otherwise the preview shows the first
    // stored room, First.
    EXPECT_FALSE(state->projectPreview(none).room.has_value());
    ASSERT_TRUE(state->projectPreview(rooms).room.has_value());
    EXPECT_EQ(state->projectPreview(rooms).room->name, QStringLiteral("First"));
    QTest::qWait(50);
    EXPECT_EQ(loaded.size(), 3); // asked again, read once

    // A refresh keeps the previews of unchanged projects; a renamed project's row changed, so
    // its preview goes; a project that is gone takes its preview with it.
    const Room hall = await(store->rooms(renamed.id)).first();
    // Renaming through updateProjectRoom changes the project's row, which is what makes the next
    // refresh drop its preview.
    await(store->updateProjectRoom(renamed.id, QStringLiteral("Renamed"), hall, {}));
    await(store->deleteProject(none.id));
    loaded.clear();
    refreshed();
    EXPECT_TRUE(state->hasPreview(rooms.id));
    EXPECT_FALSE(state->projectPreview(rooms).pending);
    EXPECT_FALSE(state->hasPreview(renamed.id));
    EXPECT_FALSE(state->hasPreview(none.id));
    // Two signals: one for the renamed project's dropped preview and one for the deleted
    // project's.
    EXPECT_EQ(loaded.size(), 2); // the cards of the two forgotten previews are told

    // A change the row does not show (the workspace's) forgets the preview by name; an answer
    // still on its way for the forgotten preview is dropped.
    EXPECT_TRUE(state->projectPreview(renamed).pending);
    // forgetPreview drops even a preview that is still pending. When that read later ends, no
    // preview may be made from it.
    state->forgetPreview(renamed.id);
    EXPECT_FALSE(state->hasPreview(renamed.id));
    state->forgetPreview(rooms.id);
    EXPECT_TRUE(state->projectPreview(rooms).pending);
    // Waiting for the new read for rooms also gives the older read for renamed time to answer, so
    // hasPreview staying false shows that answer was discarded.
    ASSERT_TRUE(settle([&] { return !state->projectPreview(rooms).pending; }));
    QTest::qWait(50);
    EXPECT_FALSE(state->hasPreview(renamed.id));
}

// The list is kept while the database stands still, and read again as soon as anyone wrote to
// it, another connection included: a refresh never shows a stale list.
TEST_F(ProjectListStateTest, RefreshKeepsAnUnchangedListAndSeesAnotherConnectionsWrites)
{
    refreshed();
    const QList<Project> before = state->projects();
    refreshed();
    // isSharedWith is true only when both lists share one implicitly shared Qt buffer. So the
    // second refresh kept the same list and read nothing.
    EXPECT_TRUE(state->projects().isSharedWith(before)); // nothing was read again

    // A second connection on the same databases stands for another writer. Its insert must make
    // the next refresh read again.
    const std::shared_ptr<LocalStore> other = databases.openStore();
    ImportedProject imported;
    imported.project.id = QStringLiteral("from-elsewhere");
    imported.project.name = QStringLiteral("Elsewhere");
    imported.project.status = QStringLiteral("in_progress");
    await(ProjectFileService::persist(*other, imported));
    refreshed();
    ASSERT_EQ(state->projects().size(), before.size() + 1);
    // The newest project is listed first.
    EXPECT_EQ(state->projects().first().id, QStringLiteral("from-elsewhere"));

    // A delete by the other connection is seen too, bringing the count back to where it started.
    await(other->deleteProject(QStringLiteral("from-elsewhere")));
    refreshed();
    EXPECT_EQ(state->projects().size(), before.size());
    await(other->close());
}

// What another program writes reaches a shown list without a restart: a look finds it, a look
// with nothing new keeps the list as it is and says nothing.
TEST_F(ProjectListStateTest, ChecksSeeAnotherProgramsWritesAndStayQuietOtherwise)
{
    refreshed();
    const QList<Project> before = state->projects();
    QSignalSpy changes(state.get(), &ProjectListState::listChanged);
    // The second call comes while the first look is running and is expected to be ignored. With
    // nothing written, neither look emits listChanged or replaces the list.
    state->checkForChanges();
    state->checkForChanges(); // one look at a time
    QTest::qWait(100);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(state->projects().isSharedWith(before));

    const std::shared_ptr<LocalStore> other = databases.openStore();
    ImportedProject imported;
    imported.project.id = QStringLiteral("from-the-tool");
    imported.project.name = QStringLiteral("Imported");
    imported.project.status = QStringLiteral("in_progress");
    await(ProjectFileService::persist(*other, imported));
    // Here one look finds the other connection's write. The test expects exactly one listChanged,
    // the status ready, and the new project first.
    state->checkForChanges();
    ASSERT_TRUE(settle([&] { return state->projects().size() == before.size() + 1; }));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(state->listStatus(), ProjectListState::ListStatus::ready);
    EXPECT_EQ(state->projects().first().id, QStringLiteral("from-the-tool"));
    await(other->close());
}

// The watch looks while the list is on screen and only then: shown again, its window active
// again, and on its timer; hidden or minimised, no timer runs.
TEST_F(ProjectListStateTest, TheWatchLooksOnlyWhileTheListIsOnScreen)
{
    refreshed();
    const int before = int(state->projects().size());
    QWidget window;
    window.resize(400, 300);
    auto *list = new QWidget(&window);
    // The watch is created on a child widget with a 20 ms timer. Its timer must not run until the
    // window is shown.
    auto *watch = new ProjectListWatch(list, state.get(), 20);
    EXPECT_FALSE(watch->timerRunning());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(watch->timerRunning());

    const std::shared_ptr<LocalStore> other = databases.openStore();
    const auto write = [&](const char *id) {
        ImportedProject imported;
        imported.project.id = QString::fromLatin1(id);
        imported.project.name = QString::fromLatin1(id);
        imported.project.status = QStringLiteral("in_progress");
        await(ProjectFileService::persist(*other, imported));
    };
    write("on-the-timer");
    EXPECT_TRUE(settle([&] { return state->projects().size() == before + 1; }));

    // Hiding only the list widget stops the timer, so a write made meanwhile stays unseen.
    list->hide();
    EXPECT_FALSE(watch->timerRunning());
    write("while-hidden");
    QTest::qWait(100);
    EXPECT_EQ(state->projects().size(), before + 1);
    // Showing the list again restarts the timer, and the write made while hidden is picked up.
    list->show(); // the section shown again
    EXPECT_TRUE(watch->timerRunning());
    EXPECT_TRUE(settle([&] { return state->projects().size() == before + 2; }));

    // processEvents delivers the window state change before timerRunning is checked. Minimised,
    // the timer stops; restored, it runs and finds the third write.
    window.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_FALSE(watch->timerRunning());
    write("while-minimised");
    QTest::qWait(100);
    EXPECT_EQ(state->projects().size(), before + 2);
    window.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_TRUE(watch->timerRunning());
    EXPECT_TRUE(settle([&] { return state->projects().size() == before + 3; }));
    await(other->close());
}

TEST_F(ProjectListStateTest, UnreadableListIsReportedAndRetried)
{
    // Closing the store before the first refresh makes the read fail, so listStatus ends as failed
    // rather than pending.
    await(store->close());
    refreshed();
    EXPECT_EQ(state->listStatus(), ProjectListState::ListStatus::failed);
    // setInputs hands over a freshly opened store on the same databases. The next refresh then
    // reads it and succeeds.
    state->setInputs([&] {
        ShellInputs reopened = inputs;
        reopened.store = databases.openStore();
        return reopened;
    }());
    refreshed();
    EXPECT_EQ(state->listStatus(), ProjectListState::ListStatus::ready);
    EXPECT_FALSE(state->projects().isEmpty()); // the seeded demonstration project
}

} // namespace
