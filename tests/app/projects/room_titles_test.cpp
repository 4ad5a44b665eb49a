/*
 * Tests how room names reach the window title, the room chooser and the workspace title bar.
 * TitlesFixture starts the application and titles its window. It then stores two projects, one
 * with a single room and one with a named room and a room named only with spaces, and refreshes
 * the list until three projects, the demonstration one included, are ready. Tests check ready
 * first, since a failed start leaves the fixture unfilled. Titles are awaited with settleOn,
 * because the window is retitled only after the page stack changes.
 */
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "app/widgets/page_stack.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_title_bar.h"
#include "core/database/local_store.h"
#include "l10n/room_label.h"
#include "services/project_file/project_file_service.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Set before any page opens, so a test can see the shell's own title return once every page is
// gone.
const QString kShellTitle = QStringLiteral("Tavolune+");

// Two projects: one of a single room, one whose second room is named only with spaces.
struct TitlesFixture
{
    TitlesFixture()
    {
        // On a failed start nothing is stored and ready stays false.
        if (!f.start())
            return;
        f.window().setWindowTitle(kShellTitle);
        auto store = f.app().state().store();
        ImportedProject first;
        first.project.id = QStringLiteral("first");
        first.project.name = QStringLiteral("Chaufferie Nord");
        first.project.status = QStringLiteral("in_progress");
        first.rooms = {Room(QStringLiteral("pumps"), QStringLiteral("first"),
                            QStringLiteral("Local pompes"), 4000, 3000, 2500)};
        ImportedProject second;
        second.project.id = QStringLiteral("second");
        second.project.name = QStringLiteral("Usine Sud");
        second.project.status = QStringLiteral("in_progress");
        second.rooms = {Room(QStringLiteral("named"), QStringLiteral("second"),
                             QStringLiteral("Atelier"), 4000, 3000, 2500),
                        Room(QStringLiteral("blank"), QStringLiteral("second"),
                             QStringLiteral("   "), 4000, 3000, 2500)};
        await(ProjectFileService::persist(*store, first));
        await(ProjectFileService::persist(*store, second));
        list()->refresh();
        ready = f.settle([this] {
            return list()->listStatus() == ProjectListState::ListStatus::ready
                   && list()->projects().size() == 3;
        });
    }

    ProjectListState *list() { return f.app().shell()->projects()->state(); }

    // Returns a default Project when the id is not listed; the tests only ask for ids the fixture
    // stored.
    Project project(const QString &id)
    {
        for (const Project &p : list()->projects()) {
            if (p.id == id)
                return p;
        }
        return Project();
    }

    QDialog *chooser() { return f.window().findChild<QDialog *>(QStringLiteral("roomChooser")); }

    QString title() { return f.window().windowTitle(); }

    // Waits up to 5 s for the window title to equal the given text.
    bool settleOn(const QString &title)
    {
        return f.settle([this, title] { return this->title() == title; }, 5000);
    }

    AppFixture f;
    bool ready = false;
};

// Each page of the stack titles the window after itself, whatever order the pages come and go
// in: a workspace opened over another, then Back twice.
TEST(RoomTitlesTest, TheWindowIsTitledAfterThePageOnTop)
{
    TitlesFixture t;
    ASSERT_TRUE(t.ready);
    PageStack *pages = t.f.app().pageStack();
    // The first project has one room, so it opens at once, with no chooser.
    t.list()->open(t.project(QStringLiteral("first")));
    ASSERT_TRUE(t.settleOn(QStringLiteral("Chaufferie Nord — Local pompes")));

    // The second project has two rooms, so the chooser appears; its first button is Atelier.
    t.list()->open(t.project(QStringLiteral("second")));
    ASSERT_TRUE(t.f.settle([&] { return t.chooser() && t.chooser()->isVisible(); }));
    t.chooser()->findChild<QPushButton *>(QStringLiteral("roomChoice0"))->click();
    ASSERT_TRUE(t.f.settle([&] { return pages->depth() == 2; }));
    EXPECT_TRUE(t.settleOn(QStringLiteral("Usine Sud — Atelier"))) << t.title().toStdString();

    // Popping the top page must restore the title of the page now on top.
    pages->pop();
    EXPECT_TRUE(t.settleOn(QStringLiteral("Chaufferie Nord — Local pompes")))
        << t.title().toStdString();
    pages->pop();
    EXPECT_TRUE(t.settleOn(kShellTitle)) << t.title().toStdString();
}

// A room named only with spaces is shown by a placeholder in the interface language, in the
// room question, the window title and the workspace's title bar; the stored name is kept.
TEST(RoomTitlesTest, ABlankRoomNameShowsAPlaceholderAndIsStoredAsGiven)
{
    TitlesFixture t;
    ASSERT_TRUE(t.ready);
    // The application runs in French here, so the placeholder is the French one.
    const QString placeholder = t.f.app().strings()(QStringLiteral("unnamedRoom"));
    ASSERT_EQ(placeholder, QStringLiteral("Local sans nom"));

    t.list()->open(t.project(QStringLiteral("second")));
    ASSERT_TRUE(t.f.settle([&] { return t.chooser() && t.chooser()->isVisible(); }));
    // The second button belongs to the room named only with spaces.
    QPushButton *blank = t.chooser()->findChild<QPushButton *>(QStringLiteral("roomChoice1"));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->text(), placeholder);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(blank);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), placeholder);

    blank->click();
    ASSERT_TRUE(t.settleOn(QStringLiteral("Usine Sud — ") + placeholder))
        << t.title().toStdString();
    auto *screen = qobject_cast<WorkspaceScreen *>(t.f.app().pageStack()->topPage());
    ASSERT_TRUE(screen);
    // The subtitle's accessible name begins with the room label, followed by " · ".
    EXPECT_TRUE(screen->titleBar()->subtitleText()->accessibleName().startsWith(
        placeholder + QStringLiteral(" · ")))
        << screen->titleBar()->subtitleText()->accessibleName().toStdString();

    const QList<Room> stored = await(t.f.app().state().store()->rooms(QStringLiteral("second")));
    ASSERT_EQ(stored.size(), 2);
    // Either position is accepted, since the order of the stored rooms is not asserted.
    EXPECT_TRUE(stored.at(0).name == QStringLiteral("   ")
                || stored.at(1).name == QStringLiteral("   "));
}

// Only a name that would show nothing gets the placeholder; any visible character keeps it.
TEST(RoomTitlesTest, RoomLabelReplacesOnlyNamesThatShowNothing)
{
    // Empty, spaces, tab, newline and no-break space, and the zero-width characters all count as
    // showing nothing; a visible letter keeps its surrounding spaces.
    const Strings en = Strings::load(QStringLiteral("en"));
    const QString unnamed = QStringLiteral("Unnamed room");
    const struct
    {
        QString name;
        QString shown;
    } cases[] = {
        {QString(), unnamed},
        {QStringLiteral("   "), unnamed},
        {QStringLiteral("\t\n\u00A0"), unnamed},
        {QStringLiteral("\uFEFF \u200B"), unnamed},
        {QStringLiteral(" B "), QStringLiteral(" B ")},
        {QStringLiteral("Local 01"), QStringLiteral("Local 01")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roomLabel(c.name, en), c.shown) << c.name.toStdString();
}

} // namespace
