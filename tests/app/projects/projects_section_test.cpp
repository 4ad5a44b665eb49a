#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_grid.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "app/shell/projects/projects_section.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "core/database/local_store.h"
#include "services/project_file/project_file_service.h"
#include "tests/app/app_fixture.h"
#include "tests/app/projects/project_test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

ProjectsSection *projectsSection(AppFixture &f)
{
    return qobject_cast<ProjectsSection *>(f.app().shell()->currentSection());
}

TEST(ProjectsSectionTest, WideLayoutHasTheButtonRowNarrowTheIconButtons)
{
    const struct
    {
        const char *name;
        int width;
        bool wide;
    } cases[] = {{"narrow699", 699, false}, {"wide700", 700, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f(QSize(c.width, 760));
        ASSERT_TRUE(f.start());
        ASSERT_TRUE(f.settle([&] { return f.app().shell()->width() == c.width; }));
        ASSERT_TRUE(f.settle([&] {
            ProjectsSection *s = projectsSection(f);
            return s && (s->resumeButton() != nullptr) == c.wide;
        }));
        ProjectsSection *section = projectsSection(f);
        if (c.wide) {
            EXPECT_EQ(section->resumeButton()->text(), QStringLiteral("Reprendre la session"));
            EXPECT_EQ(section->openButton()->text(), QStringLiteral("Ouvrir un projet"));
            EXPECT_EQ(section->newButton()->text(), QStringLiteral("Nouveau projet"));
            EXPECT_EQ(section->openIconButton(), nullptr);
        } else {
            EXPECT_EQ(section->resumeButton(), nullptr);
            EXPECT_EQ(section->openIconButton()->toolTip(), QStringLiteral("Ouvrir un projet"));
            EXPECT_EQ(section->openIconButton()->accessibleName(),
                      QStringLiteral("Ouvrir un projet"));
            EXPECT_EQ(section->newIconButton()->toolTip(), QStringLiteral("Nouveau projet"));
        }
        // The seeded demonstration project is listed.
        ASSERT_TRUE(f.settle([&] { return section->shownListPage() == section->grid(); }));
        EXPECT_EQ(section->grid()->cardCount(), 1);
    }
}

// A grid over a state filled from a real store, outside the application.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = databases.openStore();
        inputs.store = store;
        inputs.language = QStringLiteral("en");
        inputs.strings
            = Strings(QStringLiteral("en"),
                      {{QStringLiteral("delete"), QStringLiteral("Delete")},
                       {QStringLiteral("saveOnComputer"), QStringLiteral("Save on this computer")},
                       {QStringLiteral("projectActions"), QStringLiteral("Project actions")}});
    }

    void addProjects(int count, int roomsEach)
    {
        for (int i = 0; i < count; ++i) {
            ImportedProject imported;
            imported.project.id = QStringLiteral("p%1").arg(i);
            imported.project.name = QStringLiteral("Project %1").arg(i);
            imported.project.status = QStringLiteral("in_progress");
            for (int r = 0; r < roomsEach; ++r) {
                imported.rooms.append(Room(imported.project.id + QStringLiteral("r%1").arg(r),
                                           imported.project.id, QStringLiteral("Room"), 4000, 3000,
                                           2500));
            }
            await(ProjectFileService::persist(*store, imported));
        }
    }

    void makeGrid(QSize viewport)
    {
        state = std::make_unique<ProjectListState>(inputs, &host);
        scroll = std::make_unique<QScrollArea>();
        scroll->setWidgetResizable(true);
        scroll->resize(viewport);
        grid = new ProjectGrid(state.get());
        ProjectGrid::Look look;
        look.strings = inputs.strings;
        look.theme = TavolTheme::anthracite();
        grid->setLook(look);
        scroll->setWidget(grid);
        scroll->show();
        state->refresh();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return state->listStatus() == ProjectListState::ListStatus::ready; }, 5000));
    }

    TempDatabases databases;
    std::shared_ptr<LocalStore> store;
    ShellInputs inputs;
    ScriptedHost host;
    std::unique_ptr<ProjectListState> state;
    std::unique_ptr<QScrollArea> scroll;
    ProjectGrid *grid = nullptr;
};

TEST_F(GridTest, ColumnsAndCardWidthsFollowTheWidth)
{
    addProjects(3, 0);
    makeGrid(QSize(1300, 700));
    std::unique_ptr<QWidget> free(scroll->takeWidget()); // sized by the test alone
    const struct
    {
        int width;
        int columns;
    } cases[] = {{759, 1}, {760, 2}, {1179, 2}, {1180, 3}};
    for (const auto &c : cases) {
        grid->resize(c.width, grid->height());
        EXPECT_EQ(grid->columns(), c.columns) << c.width;
        const int expected = (c.width - (c.columns - 1) * 16) / c.columns;
        EXPECT_EQ(grid->cardRect(0).width(), expected) << c.width;
        EXPECT_EQ(grid->cardRect(0).height(), ProjectGrid::kCardHeight);
        // The second card sits beside the first when there is room for it, else below.
        EXPECT_EQ(grid->cardRect(1).top() == 0, c.columns > 1) << c.width;
        const int count = grid->cardCount(); // with the seeded demonstration project
        ASSERT_EQ(count, 4);
        const int rows = (count + c.columns - 1) / c.columns;
        EXPECT_EQ(grid->heightForWidth(c.width), rows * (ProjectGrid::kCardHeight + 16) - 16)
            << c.width;
    }
}

TEST_F(GridTest, OnlyCardsOnOrNearTheScreenReadAndDrawTheirPreviews)
{
    addProjects(60, 1);
    makeGrid(QSize(800, 700)); // two columns, about two rows on screen
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->renderedPreviewCount() >= 4; }, 5000));
    int asked = 0;
    for (const Project &project : state->projects())
        asked += state->hasPreview(project.id) ? 1 : 0;
    EXPECT_LE(asked, 12);
    EXPECT_LE(grid->renderedPreviewCount(), 6);

    // Scrolled to the end, a refresh forgets every picture and keeps the place in the list: it
    // draws the last cards only.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int bottom = scroll->verticalScrollBar()->value();
    state->refresh();
    EXPECT_EQ(grid->renderedPreviewCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state->listStatus() == ProjectListState::ListStatus::ready; }, 5000));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), bottom);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->renderedPreviewCount() >= 2; }, 5000));
    EXPECT_FALSE(state->hasPreview(state->projects().first().id));
    EXPECT_TRUE(state->hasPreview(state->projects().last().id));
}

TEST_F(GridTest, KeyboardAndAccessibilityReachEveryAction)
{
    addProjects(2, 1);
    makeGrid(QSize(900, 700));
    QSignalSpy opened(grid, &ProjectGrid::openRequested);
    QSignalSpy saved(grid, &ProjectGrid::saveRequested);
    QSignalSpy deleted(grid, &ProjectGrid::deleteRequested);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex(), 1);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().value<Project>().id, state->projects().at(1).id);
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(deleted.size(), 1);
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved.size(), 1);
    QTest::keyClick(grid, Qt::Key_Menu);
    auto *menu = grid->findChild<QMenu *>(QStringLiteral("projectActionsMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Delete"));
    menu->actions().first()->trigger();
    EXPECT_EQ(deleted.size(), 2);
    menu->close();

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3); // with the seeded demonstration project
    QAccessibleInterface *card = list->child(0);
    EXPECT_EQ(card->text(QAccessible::Name), state->projects().at(0).name);
    EXPECT_EQ(card->parent(), list);
    ASSERT_NE(card->actionInterface(), nullptr);
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last().first().value<Project>().id, state->projects().at(0).id);
    ASSERT_EQ(card->childCount(), 2);
    QAccessibleInterface *save = card->child(0);
    EXPECT_EQ(save->role(), QAccessible::Button);
    EXPECT_EQ(save->text(QAccessible::Name), QStringLiteral("Save on this computer"));
    save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(saved.size(), 2);
    EXPECT_EQ(card->child(1)->text(QAccessible::Name), QStringLiteral("Project actions"));
}

TEST(ProjectsSectionTest, UnreadableAndEmptyListsShowTheirPanels)
{
    TempDatabases databases;
    ShellInputs inputs;
    inputs.store = databases.openStore();
    inputs.strings = Strings(QStringLiteral("fr"), {});
    await(inputs.store->deleteProject(QStringLiteral("demo-project")));
    AppShell shell(inputs, 1280);
    shell.resize(1280, 800);
    shell.show();
    auto *section = qobject_cast<ProjectsSection *>(shell.currentSection());
    ASSERT_NE(section, nullptr);
    auto *empty = section->findChild<QLabel *>(QStringLiteral("noProjectsText"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
    EXPECT_EQ(empty->text(), QStringLiteral("noProjects"));

    await(inputs.store->close());
    shell.projects()->state()->refresh();
    auto *error = section->findChild<QLabel *>(QStringLiteral("projectListError"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 5000));
    EXPECT_EQ(error->text(), QStringLiteral("error"));
    // Retry reads again, from the store the root hands over.
    inputs.store = databases.openStore();
    shell.setInputs(inputs);
    QTest::mouseClick(section->findChild<QPushButton *>(QStringLiteral("retryButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
}

TEST(ProjectsSectionTest, ClickOnACardWithoutRoomsOnlyTellsSo)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    auto store = f.app().state().store();
    ImportedProject empty;
    empty.project.id = QStringLiteral("empty");
    empty.project.name = QStringLiteral("Sans local");
    empty.project.status = QStringLiteral("in_progress");
    await(ProjectFileService::persist(*store, empty));
    ProjectListState *state = f.app().shell()->projects()->state();
    state->refresh();
    ProjectsSection *section = projectsSection(f);
    ASSERT_TRUE(f.settle([&] { return section->grid()->cardCount() == 2; }));
    ProjectGrid *grid = section->grid();
    const int index = state->projects().at(0).id == QStringLiteral("empty") ? 0 : 1;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRect(index).center());
    ASSERT_TRUE(f.settle([&] { return !f.app().noticeBar()->text().isEmpty(); }));
    EXPECT_EQ(f.app().noticeBar()->text(), f.app().strings()(QStringLiteral("noRoom")));
    EXPECT_EQ(f.app().pageStack()->depth(), 0);
}

TEST(ProjectsSectionTest, TwoRoomsAskWhichOneAndDismissingOpensNothing)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    auto store = f.app().state().store();
    ImportedProject two;
    two.project.id = QStringLiteral("two");
    two.project.name = QStringLiteral("Deux locaux");
    two.project.status = QStringLiteral("in_progress");
    two.rooms = {Room(QStringLiteral("north"), QStringLiteral("two"), QStringLiteral("Nord"), 4000,
                      3000, 2500),
                 Room(QStringLiteral("south"), QStringLiteral("two"), QStringLiteral("Sud"), 4000,
                      3000, 2500)};
    await(ProjectFileService::persist(*store, two));
    ProjectListState *state = f.app().shell()->projects()->state();
    state->refresh();
    ASSERT_TRUE(f.settle([&] {
        return state->listStatus() == ProjectListState::ListStatus::ready
               && state->projects().size() == 2;
    }));
    const Project project = state->projects().first();
    ASSERT_EQ(project.id, QStringLiteral("two"));
    const auto chooser = [&] {
        return f.window().findChild<QDialog *>(QStringLiteral("roomChooser"));
    };

    state->open(project);
    ASSERT_TRUE(f.settle([&] { return chooser() && chooser()->isVisible(); }));
    EXPECT_EQ(chooser()->windowTitle(), QStringLiteral("Choisir un local"));
    EXPECT_EQ(chooser()->findChild<QPushButton *>(QStringLiteral("roomChoice0"))->text(),
              QStringLiteral("Nord"));
    chooser()->reject();
    ASSERT_TRUE(f.settle([&] { return !chooser(); }));
    QTest::qWait(50);
    EXPECT_EQ(f.app().pageStack()->depth(), 0);

    state->open(project);
    ASSERT_TRUE(f.settle([&] { return chooser() && chooser()->isVisible(); }));
    QTest::mouseClick(chooser()->findChild<QPushButton *>(QStringLiteral("roomChoice1")),
                      Qt::LeftButton);
    ASSERT_TRUE(f.settle([&] { return f.app().pageStack()->depth() == 1; }));
    EXPECT_EQ(f.app().pageStack()->topPage()->property("roomId").toString(),
              QStringLiteral("south"));
}

} // namespace
