/*
 * Tests the projects section and its card grid: the layout chosen by window width, the grid's
 * columns, card geometry and scrolling, the keyboard, mouse and accessibility routes to each card
 * action, lazy preview loading, the empty and error panels, and the room rules when a card opens.
 * Section tests run the whole application through AppFixture. GridTest instead builds a
 * ProjectListState over a temporary store with a ScriptedHost, and places a ProjectGrid alone in a
 * scroll area. Grid tests add their projects before makeGrid, since makeGrid refreshes the list
 * once and waits for it. Card counts include the seeded demonstration project.
 */
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_card_text.h"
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
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Returns null while the shell's current section is not a ProjectsSection, which is why the settle
// checks below test the pointer before using it.
ProjectsSection *projectsSection(AppFixture &f)
{
    return qobject_cast<ProjectsSection *>(f.app().shell()->currentSection());
}

TEST(ProjectsSectionTest, WideLayoutHasTheButtonRowNarrowTheIconButtons)
{
    // 699 and 700 lie on either side of the width at which the section switches from icon buttons
    // to the labelled button row.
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
        // The layout follows the shell's width, so nothing is checked until the window has
        // actually reached the case's width.
        ASSERT_TRUE(f.settle([&] { return f.app().shell()->width() == c.width; }));
        ASSERT_TRUE(f.settle([&] {
            ProjectsSection *s = projectsSection(f);
            // The resume button exists only in the wide layout, so its presence tells which layout
            // has been built.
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
    // Each test gets a fresh store and English strings holding only the labels used by the grid's
    // menu and accessible names, so those texts can be compared exactly.
    void SetUp() override
    {
        store = databases.openStore();
        inputs.store = store;
        inputs.language = QStringLiteral("en");
        inputs.strings
            = Strings(QStringLiteral("en"),
                      {{QStringLiteral("delete"), QStringLiteral("Delete")},
                       {QStringLiteral("saveOnComputer"), QStringLiteral("Save on this computer")},
                       {QStringLiteral("projectActions"), QStringLiteral("Project actions")},
                       {QStringLiteral("projectReport"), QStringLiteral("Project report")}});
    }

    // Persists projects with ids p0, p1 and so on, each with roomsEach rooms of 4000 by 3000 by
    // 2500; they must be stored before makeGrid, which reads the list only once.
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

    // The scroll area takes ownership of the grid, so the test keeps a raw pointer. Members are
    // destroyed in reverse order, so scroll, and the grid it owns, goes before the state the grid
    // reads.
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
        // The list loads asynchronously from the store; this waits up to 5 s for it to report
        // ready.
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
    // takeWidget hands the grid back to the test, so the scroll area no longer resizes it, and the
    // grid is deleted when `free` goes out of scope.
    std::unique_ptr<QWidget> free(scroll->takeWidget()); // sized by the test alone
    const struct
    {
        int width;
        int columns;
    } cases[] = {{759, 1}, {760, 2}, {1179, 2}, {1180, 3}};
    for (const auto &c : cases) {
        grid->resize(c.width, grid->height());
        EXPECT_EQ(grid->columns(), c.columns) << c.width;
        // Columns share the width left after 16-pixel gaps: at 1180 with 3 columns, (1180 −
        // 2×16)/3 rounds down to 382.
        const int expected = (c.width - (c.columns - 1) * 16) / c.columns;
        EXPECT_EQ(grid->cardRect(0).width(), expected) << c.width;
        EXPECT_EQ(grid->cardRect(0).height(), ProjectGrid::kCardHeight);
        // The second card sits beside the first when there is room for it, else below.
        EXPECT_EQ(grid->cardRect(1).top() == 0, c.columns > 1) << c.width;
        const int count = grid->cardCount(); // with the seeded demonstration project
        ASSERT_EQ(count, 4);
        // Rounds up: 4 cards in 3 columns make 2 rows, and the height is 2×(kCardHeight+16)−16,
        // with no gap after the last row.
        const int rows = (count + c.columns - 1) / c.columns;
        EXPECT_EQ(grid->heightForWidth(c.width), rows * (ProjectGrid::kCardHeight + 16) - 16)
            << c.width;
    }
}

// The list view lays its items out by itself; its cells must put every card where cardRect says,
// or clicks, painting and the accessibility interface would each see another card.
TEST_F(GridTest, TheViewsLayoutAgreesWithTheCardsAndTheShellScrolls)
{
    addProjects(6, 0);
    makeGrid(QSize(1300, 700));
    for (const int columns : {1, 2, 3}) {
        SCOPED_TRACE(columns);
        // 880 and 1320 fall inside the two- and three-column ranges even after the scroll area's
        // frame takes its share of the width.
        scroll->resize(QSize(440 * columns, 700));
        QTest::qWait(50); // the resize, then the view's own layout on the next turn of the loop
        const int width = grid->width();
        ASSERT_EQ(grid->columns(), columns) << width;
        // 6 stored projects plus the demonstration one.
        ASSERT_EQ(grid->cardCount(), 7);
        for (int row = 0; row < grid->cardCount(); ++row) {
            const QRect card = grid->cardRect(row);
            // grid->indexAt is the grid's own hit test against cardRect; the next loop asks the
            // base QListView instead.
            for (const QPoint point : {card.center(), card.topLeft(), card.bottomRight()})
                EXPECT_EQ(grid->indexAt(point).row(), row) << point.x() << "," << point.y();
            // The view paints the cards its own layout puts under the region to paint.
            for (const QPoint point : {card.center(), card.topLeft(), card.bottomLeft()})
                EXPECT_EQ(grid->QListView::indexAt(point).row(), row)
                    << point.x() << "," << point.y();
            // The gap right of and below a card belongs to no card.
            EXPECT_FALSE(grid->indexAt(card.topRight() + QPoint(8, 0)).isValid());
            EXPECT_FALSE(grid->indexAt(card.bottomLeft() + QPoint(0, 8)).isValid());
        }
        // Every row is shown: the view itself never scrolls, the shell's column does.
        EXPECT_EQ(grid->height(), grid->heightForWidth(width));
        // A maximum of 0 shows that the view has nothing of its own to scroll.
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
        // A wheel turned over the cards is left to the shell's column (a real one travels up to
        // it; one sent here does not, so its refusal is what tells).
        const QPoint at = grid->cardRect(0).center();
        // An angle delta of (0, −120) is one notch downwards. A new event starts accepted, so
        // finding it unaccepted after sending shows that the grid declined it.
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        EXPECT_FALSE(wheel.isAccepted());
        EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    }
}

// Arrows move through the cards in reading order and stop at the ends, 3 cards a row here.
TEST_F(GridTest, ArrowKeysMoveAsTheCardsRead)
{
    addProjects(6, 0);
    makeGrid(QSize(1300, 700));
    // The 1300-pixel viewport gives 3 columns, so 7 cards form rows 0–2 and 3–5, with 6 alone on
    // the last row.
    ASSERT_EQ(grid->columns(), 3);
    ASSERT_EQ(grid->cardCount(), 7);
    // Left and Right cross row ends (2 to 3) but stop at 0 and 6; Up moves back a full row (4 to
    // 1); Down from 4 or 5 ends on 6, the only card of the last row.
    const struct
    {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {2, Qt::Key_Right, 3}, {3, Qt::Key_Left, 2}, {0, Qt::Key_Left, 0}, {6, Qt::Key_Right, 6},
        {1, Qt::Key_Up, 0},    {4, Qt::Key_Up, 1},   {4, Qt::Key_Down, 6}, {5, Qt::Key_Down, 6},
        {4, Qt::Key_Home, 0},  {1, Qt::Key_End, 6},
    };
    grid->setFocus();
    for (const auto &c : cases) {
        // Each case sets its own starting card, so no case depends on the one before.
        grid->setCurrentIndex(grid->projectModel()->index(c.from));
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(grid->currentRow(), c.to)
            << c.from << " " << QKeySequence(c.key).toString().toStdString();
    }
}

// A click acts where it was pressed and released: the card opens, its buttons save or show the
// actions; pressed on one part and released on another, it does nothing.
TEST_F(GridTest, ClicksActOnThePartPressedAndReleased)
{
    addProjects(2, 0);
    makeGrid(QSize(1300, 700));
    QSignalSpy opened(grid, &ProjectGrid::openRequested);
    QSignalSpy saved(grid, &ProjectGrid::saveRequested);
    using Part = ProjectGrid::Part;
    const struct
    {
        const char *name;
        Part press;
        Part release;
        int opened, saved;
        bool menu;
    } cases[] = {
        {"card", Part::card, Part::card, 1, 0, false},
        {"save", Part::save, Part::save, 0, 1, false},
        {"menu", Part::menu, Part::menu, 0, 0, true},
        {"cardThenSave", Part::card, Part::save, 0, 0, false},
        {"saveThenCard", Part::save, Part::card, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        saved.clear();
        // Both points are centres of parts of card 1, so a mismatched pair moves across parts of
        // the same card.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {},
                          grid->partRect(1, c.press).center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {},
                            grid->partRect(1, c.release).center());
        // The press makes card 1 current even when nothing else is triggered.
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(opened.size(), c.opened);
        EXPECT_EQ(saved.size(), c.saved);
        if (c.opened + c.saved > 0) {
            // Each signal's first argument carries the Project the card stands for.
            const QSignalSpy &spy = c.opened ? opened : saved;
            EXPECT_EQ(spy.first().first().value<Project>().id, state->projects().at(1).id);
        }
        auto *menu = grid->findChild<QMenu *>(QStringLiteral("projectActionsMenu"));
        EXPECT_EQ(menu != nullptr, c.menu);
        // Deleting the menu keeps the next case's findChild from seeing an earlier case's menu.
        delete menu;
        // Resetting to card 0 lets the next case's row check show that its own click moved the
        // current card.
        grid->setCurrentIndex(grid->projectModel()->index(0));
    }
    // Between the cards, a click reaches none.
    const QPoint gap(grid->cardRect(0).right() + 8, grid->cardRect(0).center().y());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gap);
    EXPECT_EQ(opened.size(), 0);
}

// With 61 cards in two columns, the bounds of 12 read and 6 drawn leave room for a margin around
// the visible cards while ruling out the rest.
TEST_F(GridTest, OnlyCardsOnOrNearTheScreenReadAndDrawTheirPreviews)
{
    addProjects(60, 1);
    makeGrid(QSize(800, 700)); // two columns, about two rows on screen
    // About two rows of two cards are on screen, so at least 4 drawn previews mean the first
    // screen is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->renderedPreviewCount() >= 4; }, 5000));
    int asked = 0;
    for (const Project &project : state->projects())
        asked += state->hasPreview(project.id) ? 1 : 0;
    EXPECT_LE(asked, 12);
    EXPECT_LE(grid->renderedPreviewCount(), 6);

    // A refresh keeps the pictures of unchanged projects and the place in the list; scrolled to
    // the end, it draws the last cards only.
    const int drawn = grid->renderedPreviewCount();
    // The count is checked straight after refresh is called, so the drawn pictures must survive
    // the reload starting.
    state->refresh();
    EXPECT_EQ(grid->renderedPreviewCount(), drawn);
    // The shell is scrolled while the refresh is still loading, and the position must hold once
    // the list is ready again.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int bottom = scroll->verticalScrollBar()->value();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state->listStatus() == ProjectListState::ListStatus::ready; }, 5000));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), bottom);
    // The last card's picture comes from a worker: on a busy machine it may be the last to come.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // At least two more previews drawn, for the last row, and the last project's preview
            // read.
            return grid->renderedPreviewCount() >= drawn + 2
                   && state->hasPreview(state->projects().last().id);
        },
        10000));
    // Card 30 lies between the first screen and the last, so the state never read it.
    EXPECT_FALSE(state->hasPreview(state->projects().at(30).id)); // the middle was never shown
}

TEST_F(GridTest, KeyboardAndAccessibilityReachEveryAction)
{
    // Two projects plus the demonstration one make 3 cards; at 900 pixels that gives 2 columns.
    addProjects(2, 1);
    makeGrid(QSize(900, 700));
    QSignalSpy opened(grid, &ProjectGrid::openRequested);
    QSignalSpy saved(grid, &ProjectGrid::saveRequested);
    QSignalSpy deleted(grid, &ProjectGrid::deleteRequested);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentRow(), 1);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().value<Project>().id, state->projects().at(1).id);
    // Delete acts on the current card, which is still card 1 after Return.
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(deleted.size(), 1);
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved.size(), 1);
    // The menu key opens the same actions menu as the card's button, holding Delete and the
    // project report.
    QTest::keyClick(grid, Qt::Key_Menu);
    auto *menu = grid->findChild<QMenu *>(QStringLiteral("projectActionsMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Delete"));
    menu->actions().first()->trigger();
    EXPECT_EQ(deleted.size(), 2);
    // The whole project's report, for the same card.
    QSignalSpy reported(grid, &ProjectGrid::reportRequested);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Project report"));
    menu->actions().at(1)->trigger();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first().first().value<Project>().id, state->projects().at(1).id);
    menu->close();

    // The grid is exposed as a list with one accessible child per card.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3); // with the seeded demonstration project
    QAccessibleInterface *card = list->child(0);
    EXPECT_EQ(card->text(QAccessible::Name), state->projects().at(0).name);
    EXPECT_EQ(card->parent(), list);
    EXPECT_EQ(list->indexOfChild(list->child(2)), 2);
    // The view's current card is the interface's focused one, and its place on screen is its own.
    EXPECT_EQ(list->focusChild(), list->child(1));
    EXPECT_TRUE(list->child(1)->state().focused);
    EXPECT_FALSE(card->state().focused);
    // childAt and rect both use screen coordinates, so the centre of the card's own rectangle must
    // hit that card.
    EXPECT_EQ(list->childAt(card->rect().center().x(), card->rect().center().y()), card);
    EXPECT_EQ(card->rect().size(), grid->cardRect(0).size());
    for (int row = 0; row < list->childCount(); ++row) {
        EXPECT_EQ(list->child(row)->text(QAccessible::Description),
                  projectSubtitle(state->projects().at(row)));
    }
    ASSERT_NE(card->actionInterface(), nullptr);
    // Pressing a card through accessibility opens it, just as a click does.
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last().first().value<Project>().id, state->projects().at(0).id);
    // A card's two children are its save button, then its actions button.
    ASSERT_EQ(card->childCount(), 2);
    QAccessibleInterface *save = card->child(0);
    EXPECT_EQ(save->role(), QAccessible::Button);
    EXPECT_EQ(save->text(QAccessible::Name), QStringLiteral("Save on this computer"));
    save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(saved.size(), 2);
    EXPECT_EQ(card->child(1)->text(QAccessible::Name), QStringLiteral("Project actions"));
}

// With an empty string table, labels show their keys, which is what the text checks below compare.
TEST(ProjectsSectionTest, UnreadableAndEmptyListsShowTheirPanels)
{
    TempDatabases databases;
    ShellInputs inputs;
    inputs.store = databases.openStore();
    inputs.strings = Strings(QStringLiteral("fr"), {});
    // Removing the seeded project leaves the store empty, so the empty panel shows.
    await(inputs.store->deleteProject(QStringLiteral("demo-project")));
    AppShell shell(inputs, 1280);
    shell.resize(1280, 800);
    shell.show();
    auto *section = qobject_cast<ProjectsSection *>(shell.currentSection());
    ASSERT_NE(section, nullptr);
    auto *empty = section->findChild<QLabel *>(QStringLiteral("noProjectsText"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
    EXPECT_EQ(empty->text(), QStringLiteral("noProjects"));

    // Closing the store makes the next refresh fail and bring up the error panel.
    await(inputs.store->close());
    shell.projects()->state()->refresh();
    auto *error = section->findChild<QLabel *>(QStringLiteral("projectListError"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 5000));
    EXPECT_EQ(error->text(), QStringLiteral("error"));
    // Retry reads again, from the store the root hands over.
    inputs.store = databases.openStore();
    // The new store must be handed over before the click, since retry reads from whatever store
    // the inputs hold.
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
    // The list order is not fixed here, so the empty project's row is looked up.
    const int index = state->projects().at(0).id == QStringLiteral("empty") ? 0 : 1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cardRect(index).center());
    ASSERT_TRUE(f.settle([&] { return !f.app().noticeBar()->text().isEmpty(); }));
    EXPECT_EQ(f.app().noticeBar()->text(), f.app().strings()(QStringLiteral("noRoom")));
    // Depth 0: no workspace page was pushed.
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
    // The newly stored project is listed before the demonstration one; the next line asserts it.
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
    // Rejecting the dialog counts as dismissing the question.
    chooser()->reject();
    ASSERT_TRUE(f.settle([&] { return !chooser(); }));
    // Leaves the event loop time for any late reaction to the dismissal to push a page before the
    // depth is checked.
    QTest::qWait(50);
    EXPECT_EQ(f.app().pageStack()->depth(), 0);

    state->open(project);
    ASSERT_TRUE(f.settle([&] { return chooser() && chooser()->isVisible(); }));
    QTest::mouseClick(chooser()->findChild<QPushButton *>(QStringLiteral("roomChoice1")),
                      Qt::LeftButton);
    // Choosing the second button, Sud, opens that room's workspace, one page deep.
    ASSERT_TRUE(f.settle([&] { return f.app().pageStack()->depth() == 1; }));
    EXPECT_EQ(f.app().pageStack()->topPage()->property("roomId").toString(),
              QStringLiteral("south"));
}

} // namespace
