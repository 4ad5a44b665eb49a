// The workspace screen made ahead while the shell is idle, and the opens that take it.

#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/project_shell_host.h"
#include "app/shell/projects/workspace_opener.h"
#include "tests/app/workspace/workspace_screen_fixture.h"

namespace tavolune::testing {
namespace {

// Host whose methods do nothing and return default-constructed futures; it only gives
// ProjectListState a host, since these tests open rooms directly with pushWorkspace.
struct NoHost final : ProjectShellHost
{
    void showNotice(const QString &) override {}
    QFuture<std::optional<Room>> chooseRoom(const QList<Room> &) override { return {}; }
    QFuture<std::optional<ProjectDraft>> askNewProject(MeasureUnit) override { return {}; }
    QFuture<bool> confirmDelete(const Project &) override { return {}; }
    QFuture<void> openWorkspace(const Project &, const Room &) override { return {}; }
};

// The application's page stack, shown, with an idle page under it.
class WorkspaceSpareTest : public WorkspaceScreenTest
{
protected:
    void SetUp() override
    {
        WorkspaceScreenTest::SetUp();
        // The base page is an empty widget, so depth counts only pushed pages; the test expects 0
        // before any open.
        pages = std::make_unique<PageStack>();
        pages->setBasePage(new QWidget);
        pages->resize(1280, 860);
        pages->show();
        // The stack is made active and the test waits until it is exposed, so that idle-time and
        // painting work of a shown window can run before each test.
        QApplication::setActiveWindow(pages.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
    }

    // Builds shell inputs from the fixture's store and unit, with strings loaded for the language.
    // It defaults to French, the language the checked texts are in.
    ShellInputs shellInputs(const QString &language = QStringLiteral("fr")) const
    {
        ShellInputs in;
        in.store = store;
        in.language = language;
        in.unit = unit;
        in.strings = Strings::load(language);
        return in;
    }

    WorkspaceSpare &spare() const { return WorkspaceSpare::of(*pages); }

    WorkspaceScreen *waitForSpare()
    {
        // Requests a repaint, then polls for up to five seconds until a spare appears. A failed
        // wait is recorded through EXPECT, and nullptr is returned.
        pages->update();
        EXPECT_TRUE(QTest::qWaitFor([this] { return spare().spare() != nullptr; }, 5000));
        return spare().spare();
    }

    WorkspaceScreen *openRoom(const ShellInputs &in)
    {
        // Opens the fixture's project and room on the stack and points the fixture's screen at the
        // new top page, so state() and settle() act on it from then on.
        pushWorkspace(*pages, in, project, room, list);
        screen = qobject_cast<WorkspaceScreen *>(pages->topPage());
        EXPECT_NE(screen, nullptr);
        if (screen)
            settle();
        return screen;
    }

    NoHost host;
    // list is declared after host, so members initialise in that order and host already exists
    // when list receives its address.
    ProjectListState list{ShellInputs(), &host};
    std::unique_ptr<PageStack> pages;
};

TEST_F(WorkspaceSpareTest, EachOpenTakesAFreshScreenMadeAheadAndNothingOfTheLastRoomStays)
{
    keepWorkspaceReady(*pages, shellInputs());
    // A QPointer, so the test can later see that the first screen was deleted.
    QPointer<WorkspaceScreen> first = waitForSpare();
    ASSERT_TRUE(first);
    // Made ahead: hidden, outside the pages, holding no store and reading nothing.
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(first->isBound());
    EXPECT_FALSE(first->state()->started());
    EXPECT_EQ(first->inputs().store, nullptr);
    EXPECT_EQ(pages->depth(), 0);
    EXPECT_EQ(pages->indexOf(first), -1);

    // The next screen waits until the room opened now has shown its supports.
    bool madeBeforeTheRoomShowed = false;
    // The flag records whether a spare appeared while the opened room was still loading.
    pushWorkspace(*pages, shellInputs(), project, room, list);
    screen = qobject_cast<WorkspaceScreen *>(pages->topPage());
    ASSERT_EQ(screen, first.data());
    QObject::connect(state(), &WorkspaceState::changed, [&] {
        if (state()->loading() && spare().spare())
            madeBeforeTheRoomShowed = true;
    });
    settle();
    EXPECT_FALSE(madeBeforeTheRoomShowed);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isBound());
    EXPECT_EQ(pages->window()->windowTitle(), project.name + QStringLiteral(" — ") + room.name);
    EXPECT_EQ(screen->supportModel()->rowCount(), storedSupports().size());

    // Leave a trace of every kind in the first room.
    const QList<SupportPlacement> supports = state()->supports();
    ASSERT_GE(supports.size(), 2);
    // Four kinds of trace are left: one undo step from the move, a selection, a filter and the
    // measure tool. Each is checked to be absent after the next open.
    ASSERT_TRUE(state()->moveSupportCoordinate(supports.at(0), WorkspaceState::CoordinateAxis::x,
                                               QString::number(supports.at(0).xMm + 10)));
    settle();
    state()->select(supports.at(1).id);
    screen->supportList()->filterField()->setText(supports.at(1).label);
    state()->setMeasuring(true);
    ASSERT_EQ(state()->undoSteps(), 1);
    ASSERT_TRUE(state()->filterActive());

    QPointer<WorkspaceScreen> second = waitForSpare();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    EXPECT_FALSE(second->isBound());
    // Popping the first room's page; its screen is then expected to be deleted.
    pages->pop();
    QApplication::processEvents();

    ASSERT_EQ(openRoom(shellInputs()), second.data());
    EXPECT_EQ(state()->undoSteps(), 0);
    EXPECT_FALSE(state()->canUndo());
    EXPECT_TRUE(state()->selectedId().isEmpty());
    EXPECT_FALSE(state()->filterActive());
    EXPECT_TRUE(screen->supportList()->filterField()->text().isEmpty());
    EXPECT_FALSE(state()->measuring());
    EXPECT_EQ(screen->supportModel()->rowCount(), storedSupports().size());
    EXPECT_FALSE(screen->undoAction()->isEnabled());
    // What the first room stored is what the second open read.
    EXPECT_EQ(state()->supports().at(0).xMm, supports.at(0).xMm + 10);
    // The first screen went with its room.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000));
}

TEST_F(WorkspaceSpareTest, AScreenMadeForOtherPreferencesIsNotUsed)
{
    // Each case changes one preference relative to the inputs the spare was made with.
    struct Case
    {
        const char *what;
        std::function<void(ShellInputs &)> change;
    };
    const Case cases[] = {
        {"language",
         [](ShellInputs &in) {
             in.language = QStringLiteral("en");
             in.strings = Strings::load(in.language);
         }},
        {"unit",
         [](ShellInputs &in) {
             in.unit = MeasureUnit::cm;
         }},
        {"theme",
         [](ShellInputs &in) {
             in.themeStyle = TavolThemeStyle::beige;
         }},
        {"palette",
         [](ShellInputs &in) {
             // A wall colour that differs from the one in the spare's inputs.
             in.palette.wall = 0xFF102030;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty stack and a fresh spare made with unchanged inputs.
        pages->popAll();
        keepWorkspaceReady(*pages, shellInputs());
        QPointer<WorkspaceScreen> madeAhead = waitForSpare();
        ASSERT_TRUE(madeAhead);
        ShellInputs changed = shellInputs();
        c.change(changed);
        // Opening with changed inputs must build a new screen instead of the spare, and the unused
        // spare is then expected to be deleted.
        ASSERT_NE(openRoom(changed), madeAhead.data());
        EXPECT_TRUE(QTest::qWaitFor([&] { return madeAhead.isNull(); }, 2000));
        // sameLook compares the new screen's inputs with inputs that hold only the unit, palette,
        // strings and theme style.
        EXPECT_TRUE(WorkspaceScreen::sameLook(screen->inputs(), [&] {
            WorkspaceInputs look;
            look.unit = changed.unit;
            look.palette = changed.palette;
            look.strings = changed.strings;
            look.themeStyle = changed.themeStyle;
            return look;
        }()));
        EXPECT_EQ(screen->supportModel()->rowCount(), storedSupports().size());
    }
    // Preferences changed on the shell: the screen made with the old ones goes at once.
    pages->popAll();
    keepWorkspaceReady(*pages, shellInputs());
    QPointer<WorkspaceScreen> french = waitForSpare();
    ASSERT_TRUE(french);
    // Asking again with another language drops the French spare at once, as the next line checks,
    // before an English one is made.
    keepWorkspaceReady(*pages, shellInputs(QStringLiteral("en")));
    EXPECT_EQ(spare().spare(), nullptr);
    QPointer<WorkspaceScreen> english = waitForSpare();
    ASSERT_TRUE(english);
    EXPECT_EQ(english->strings().languageCode(), QStringLiteral("en"));
}

} // namespace
} // namespace tavolune::testing
