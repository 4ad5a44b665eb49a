/*
 * Drives whole project journeys through a started app. The ProjectJourney fixture starts an
 * AppFixture, waits for the project list to be ready, and answers file dialogs with a
 * ScriptedChooser whose answers each test sets beforehand. The tests click through the projects
 * section, the editor, the workspace and the delete dialog. They then check both what the screen
 * shows and what the LocalStore holds. A sentinel notice is put in the bar before each action, so
 * a new notice can be told apart from an old one.
 */
#include "app/project/project_creation_view.h"
#include "app/project/project_editor.h"
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_grid.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "app/shell/projects/projects_section.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "core/database/local_store.h"
#include "platform/platform_registry.h"
#include "tests/app/app_fixture.h"
#include "tests/app/projects/project_test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Expected notices in the app's French wording. kFormatNotice is for a file too large or not JSON,
// and kOtherNotice for a file that cannot be opened at all. kSavedNotice is followed by a space
// and the path after an export.
const QString kFormatNotice = QString::fromUtf8(
    "Ce fichier Tavolune est incomplet, invalide ou utilise une version non prise en charge. "
    "Aucun projet n’a été ajouté.");
const QString kOtherNotice
    = QString::fromUtf8("Impossible d’ouvrir le projet. Vérifiez le fichier puis réessayez.");
const QString kSavedNotice = QString::fromUtf8("Projet enregistré sur cet ordinateur.");
// Put in the notice bar before an action, so that any notice the action shows replaces it.
const QString kSentinel = QStringLiteral("(nothing new)");

class ProjectJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the started app and a ready list; an ASSERT failing here stops the test
        // before its body runs.
        ASSERT_TRUE(f.start());
        store = f.app().state().store();
        state = f.app().shell()->projects()->state();
        ASSERT_TRUE(
            f.settle([&] { return state->listStatus() == ProjectListState::ListStatus::ready; }));
    }

    ProjectsSection *section()
    {
        // The current section cast to ProjectsSection; the helpers below assume the projects
        // section is the one showing.
        return qobject_cast<ProjectsSection *>(f.app().shell()->currentSection());
    }
    ProjectGrid *grid() { return section()->grid(); }
    QString notice() { return f.app().noticeBar()->text(); }
    void markNotices() { f.app().noticeBar()->showNotice(kSentinel); }
    // Index of the first listed project with this name in the state's list, or −1 if there is
    // none.
    int indexOf(const QString &name)
    {
        for (int i = 0; i < state->projects().size(); ++i) {
            if (state->projects().at(i).name == name)
                return i;
        }
        return -1;
    }
    // await blocks until the store's future answers.
    QList<Project> storedProjects() { return await(store->projects()); }
    bool idle()
    {
        // Idle means no import in progress, no overlay over the shell and a ready list; tests wait
        // for this before checking any result.
        return !state->opening() && !f.app().shell()->overlay()
               && state->listStatus() == ProjectListState::ListStatus::ready;
    }
    QWidget *workspacePage()
    {
        QWidget *top = f.app().pageStack()->topPage();
        // Null both when no page is open and when the top page is not a workspace.
        return qobject_cast<WorkspaceScreen *>(top);
    }
    void goBack()
    {
        auto *back = workspacePage()->findChild<QToolButton *>(QStringLiteral("backButton"));
        QTest::mouseClick(back, Qt::LeftButton);
        // Returning from the workspace is finished only once the page stack is empty and the app
        // is idle again.
        ASSERT_TRUE(f.settle([&] { return f.app().pageStack()->depth() == 0 && idle(); }));
    }

    AppFixture f;
    ChooserScope chooserScope;
    // chooser is a reference into chooserScope, so chooserScope must be declared above it, since
    // members are initialised in declaration order.
    ScriptedChooser &chooser = chooserScope.chooser();
    std::shared_ptr<LocalStore> store;
    ProjectListState *state = nullptr;
    // Temporary folder for the exported and hand-made files.
    QTemporaryDir files;
};

TEST_F(ProjectJourney, CreateOpenExportDeleteImport)
{
    // The store is not empty at start, so counts are compared against this baseline.
    const int before = int(storedProjects().size());

    // Create.
    QTest::mouseClick(section()->newButton(), Qt::LeftButton);
    ProjectEditor *editor = nullptr;
    // The editor appears after the click; settle polls until it exists and keeps it in editor.
    ASSERT_TRUE(f.settle([&] { return (editor = f.window().findChild<ProjectEditor *>()); }));
    editor->nameField()->setText(QString::fromUtf8("Rénovation école"));
    editor->roomNameField()->setText(QStringLiteral("Local A"));
    // Only the two names are filled and the dimensions keep their defaults, which is why the
    // stored room is 8000 mm long.
    QTest::mouseClick(editor->createButton(), Qt::LeftButton);
    ASSERT_TRUE(f.settle([&] { return workspacePage() != nullptr; }));
    QList<Project> stored = storedProjects();
    ASSERT_EQ(stored.size(), before + 1);
    // The new project is expected first in the store's list.
    const Project created = stored.first();
    EXPECT_EQ(created.name, QString::fromUtf8("Rénovation école"));
    // The workspace opened on the created project, as its projectId property shows.
    EXPECT_EQ(workspacePage()->property("projectId").toString(), created.id);
    const QList<Room> rooms = await(store->rooms(created.id));
    ASSERT_EQ(rooms.size(), 1);
    EXPECT_EQ(rooms.first().name, QStringLiteral("Local A"));
    EXPECT_DOUBLE_EQ(rooms.first().lengthMm, 8000);

    // Add a support in the workspace, as the support editor hands it over.
    WorkspaceState *workspace = qobject_cast<WorkspaceScreen *>(workspacePage())->state();
    ASSERT_TRUE(f.settle([&] { return !workspace->loading(); }));
    SupportPlacement support;
    support.id = QStringLiteral("support-journey");
    support.roomId = rooms.first().id;
    support.label = QStringLiteral("S-01");
    support.xMm = 1500;
    support.yMm = 2000;
    support.plateLengthMm = 200;
    support.plateWidthMm = 120;
    // The support is saved in the background. The test waits until no operation is pending and the
    // workspace lists it, then reads the store directly.
    workspace->storeEditedSupport(support);
    ASSERT_TRUE(f.settle(
        [&] { return workspace->pendingOperations() == 0 && workspace->supports().size() == 1; }));
    ASSERT_EQ(await(store->supports(rooms.first().id)).size(), 1);

    // Back to the list, which shows the new project first.
    goBack();
    EXPECT_EQ(indexOf(created.name), 0);

    // Export.
    const QString exported = files.filePath(QStringLiteral("export.tavolune"));
    chooser.saveAnswer = exported;
    markNotices();
    // Activating the card's save part exports the project to the path in saveAnswer.
    grid()->activate(indexOf(created.name), ProjectGrid::Part::save);
    // The notice says where the file went and offers its folder.
    ASSERT_TRUE(f.settle([&] { return notice() == kSavedNotice + QLatin1Char(' ') + exported; }));
    EXPECT_EQ(f.app().noticeBar()->actionText(), QStringLiteral("Ouvrir le dossier"));
    // In the expected name, each run of spaces and accented letters in "Rénovation école" becomes
    // one underscore, and the .tavolune extension is added.
    EXPECT_EQ(chooser.suggestedName, QStringLiteral("R_novation_cole.tavolune"));
    ASSERT_EQ(chooser.saveGroups.size(), 1);
    EXPECT_EQ(chooser.saveGroups.first().label, QStringLiteral("Projet Tavolune / Tavolune+"));
    EXPECT_EQ(chooser.saveGroups.first().extensions, QStringList{QStringLiteral("tavolune")});
    const QJsonObject file = QJsonDocument::fromJson(readFile(exported)).object();
    // The export is JSON with format "Tavolune+" and version 2, and each room nests its own
    // supports.
    EXPECT_EQ(file.value(QStringLiteral("format")).toString(), QStringLiteral("Tavolune+"));
    EXPECT_EQ(file.value(QStringLiteral("version")).toInt(), 2);
    const QJsonArray fileRooms = file.value(QStringLiteral("rooms")).toArray();
    ASSERT_EQ(fileRooms.size(), 1);
    const QJsonArray fileSupports
        = fileRooms.first().toObject().value(QStringLiteral("supports")).toArray();
    ASSERT_EQ(fileSupports.size(), 1);
    EXPECT_EQ(fileSupports.first().toObject().value(QStringLiteral("label")).toString(),
              QStringLiteral("S-01"));
    EXPECT_EQ(storedProjects().size(), before + 1); // saving never writes to the store

    // Delete, through the actions menu and the confirmation.
    QMenu *menu = grid()->showActionsMenu(indexOf(created.name));
    ASSERT_NE(menu, nullptr);
    menu->actions().first()->trigger();
    // The menu is closed after the trigger so it does not stay open over the confirmation.
    menu->close();
    QDialog *confirm = nullptr;
    ASSERT_TRUE(f.settle([&] {
        return (confirm = f.window().findChild<QDialog *>(QStringLiteral("deleteProjectDialog")));
    }));
    // The confirmation body starts with the project name followed by a newline.
    EXPECT_TRUE(confirm->findChild<QLabel *>(QStringLiteral("deleteProjectBody"))
                    ->text()
                    .startsWith(created.name + QLatin1Char('\n')));
    QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("deleteButton")),
                      Qt::LeftButton);
    // Waiting for idle as well as for the card to disappear lets the delete finish before the
    // store is checked.
    ASSERT_TRUE(f.settle([&] { return indexOf(created.name) < 0 && idle(); }));
    EXPECT_FALSE(await(store->project(created.id)).has_value());
    // Deleting the project removes its rooms too.
    EXPECT_TRUE(await(store->rooms(created.id)).isEmpty());

    // Import the exported file: it opens at once, its only room in the workspace.
    chooser.openAnswer = exported;
    QTest::mouseClick(section()->openButton(), Qt::LeftButton);
    ASSERT_TRUE(f.settle([&] { return workspacePage() != nullptr; }));
    EXPECT_FALSE(state->opening());
    EXPECT_EQ(chooser.openGroups.first().label, QStringLiteral("Projet Tavolune / Tavolune+"));
    stored = storedProjects();
    ASSERT_EQ(stored.size(), before + 1);
    const Project imported = stored.first();
    EXPECT_EQ(imported.name, created.name);
    EXPECT_NE(imported.id, created.id); // imports get new identifiers
    EXPECT_EQ(workspacePage()->property("projectId").toString(), imported.id);
    WorkspaceState *reopened = qobject_cast<WorkspaceScreen *>(workspacePage())->state();
    ASSERT_TRUE(f.settle([&] { return !reopened->loading(); }));
    ASSERT_EQ(reopened->supports().size(), 1); // the support came back with the file
    EXPECT_EQ(reopened->supports().first().label, QStringLiteral("S-01"));
    goBack();
    // Back in the list, the imported copy comes first.
    EXPECT_EQ(indexOf(created.name), 0);
}

TEST_F(ProjectJourney, RefusedOrUnreadableFilesAddNothing)
{
    const QString tooLarge = files.filePath(QStringLiteral("large.tavolune"));
    {
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 52,428,800 bytes is 50 MiB; one byte more must be refused with the same notice as a
        // malformed file.
        ASSERT_TRUE(file.resize(52428800 + 1));
    }
    const QString notJson = files.filePath(QStringLiteral("text.tavolune"));
    {
        QFile file(notJson);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not JSON at all");
    }
    const struct
    {
        const char *name;
        QString path;
        QString notice;
    } cases[] = {
        {"oneByteOverTheLimit", tooLarge, kFormatNotice},
        {"notJson", notJson, kFormatNotice},
        {"missingFile", files.filePath(QStringLiteral("gone.tavolune")), kOtherNotice},
    };
    const int before = int(storedProjects().size());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chooser.openAnswer = c.path;
        markNotices();
        // The import is started through state rather than the button, and opening turns on at
        // once.
        state->openProjectFile();
        EXPECT_TRUE(state->opening());
        // The sentinel may time out and leave the bar empty before a slow machine answers.
        ASSERT_TRUE(f.settle([&] { return notice() != kSentinel && !notice().isEmpty(); }));
        EXPECT_EQ(notice(), c.notice);
        // The test waits for idle before comparing counts, so a late store write cannot slip past
        // the check.
        ASSERT_TRUE(f.settle([&] { return idle(); }));
        EXPECT_EQ(storedProjects().size(), before);
        EXPECT_EQ(f.app().pageStack()->depth(), 0);
        // The open button is enabled again after each failure.
        EXPECT_TRUE(section()->openButton()->isEnabled());
    }
}

TEST_F(ProjectJourney, CancelledChoosersShowNothing)
{
    // An empty answer stands for a cancelled chooser.
    chooser.openAnswer.reset();
    chooser.saveAnswer.reset();
    markNotices();
    QTest::mouseClick(section()->openButton(), Qt::LeftButton);
    // The open attempt must reach the chooser exactly once and then return to idle.
    ASSERT_TRUE(f.settle([&] { return chooser.openCalls == 1 && idle(); }));
    grid()->activate(0, ProjectGrid::Part::save);
    ASSERT_TRUE(f.settle([&] { return chooser.saveCalls == 1; }));
    // A short wait gives any late notice time to appear before the test checks that the sentinel
    // is still shown.
    QTest::qWait(100);
    EXPECT_EQ(notice(), kSentinel);
    EXPECT_EQ(f.app().pageStack()->depth(), 0);
}

TEST_F(ProjectJourney, ImportShowsTheOpeningViewAndDisablesOpening)
{
    // A chooser that never answers holds the import in its first step.
    std::shared_ptr<QPromise<std::optional<QString>>> pending;
    // openFile hands back a started promise, kept in *slot and left unfinished, so the import
    // waits on it until the test answers. saveFile answers at once with nothing.
    class HeldChooser final : public FileChooserService
    {
    public:
        std::shared_ptr<QPromise<std::optional<QString>>> *slot;
        QFuture<std::optional<QString>> openFile(const QString &,
                                                 const QList<FileTypeGroup> &) override
        {
            *slot = std::make_shared<QPromise<std::optional<QString>>>();
            (*slot)->start();
            return (*slot)->future();
        }
        QFuture<std::optional<QString>> saveFile(const QString &, const QString &,
                                                 const QList<FileTypeGroup> &) override
        {
            return QtFuture::makeReadyFuture(std::optional<QString>());
        }
    };
    // slot points at the test's local pending, which the test later answers through.
    auto held = std::make_shared<HeldChooser>();
    held->slot = &pending;
    // Registering this chooser puts it in place of the scripted one for the import below.
    PlatformRegistry::instance().registerFileChooser(held);

    QTest::mouseClick(section()->openButton(), Qt::LeftButton);
    ASSERT_TRUE(state->opening());
    // While importing, the shell's overlay is a ProjectCreationView that covers the whole shell.
    auto *view = qobject_cast<ProjectCreationView *>(f.app().shell()->overlay());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->message(), QString::fromUtf8("Ouverture du projet…"));
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->geometry(), f.app().shell()->rect());
    EXPECT_FALSE(section()->openButton()->isEnabled());
    state->openProjectFile(); // a second import is dropped
    // Answering with no path acts as a cancel; finish completes the future, so the import can
    // return to idle.
    pending->addResult(std::nullopt);
    pending->finish();
    ASSERT_TRUE(f.settle([&] { return idle(); }));
    EXPECT_TRUE(section()->openButton()->isEnabled());
}

TEST_F(ProjectJourney, DroppedProjectFileIsImportedLikeAnOpenedOne)
{
    // Export the demonstration project, then drop the file on the window.
    const QString path = files.filePath(QStringLiteral("dropped.tavolune"));
    chooser.saveAnswer = path;
    markNotices();
    grid()->activate(0, ProjectGrid::Part::save);
    ASSERT_TRUE(f.settle([&] { return notice() == kSavedNotice + QLatin1Char(' ') + path; }));
    const int before = int(storedProjects().size());

    // Only local .tavolune paths are kept: the PDF and the web URL are left out.
    EXPECT_EQ(ProjectsController::droppedProjectFiles(
                  {QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl::fromLocalFile(path),
                   QUrl(QStringLiteral("https://example.org/b.tavolune"))}),
              QStringList{path});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    AppShell *shell = f.app().shell();
    // The events go straight to the shell, and the enter must be accepted before a drop is
    // delivered.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shell, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shell, &drop);
    ASSERT_TRUE(f.settle([&] { return workspacePage() != nullptr; }));
    // The dropped file adds one project and opens it, just as an import through the chooser does.
    EXPECT_EQ(storedProjects().size(), before + 1);
    goBack();

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf"))});
    // A drag carrying only a PDF is refused at enter.
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shell, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace
