/*
 * Tests the main window as the program starts it: its initial frame and fitting to a screen, and
 * awake registering the platform services and running the app at a minimum size. It also covers
 * the placement being saved in the store and restored at the next start, the first show waiting
 * for the project list, and the event loop ending with status zero on a close or on SIGTERM.
 * PlatformRegistry is process-wide, so the tests clear it before and after each window, and no
 * test sees services left by another.
 */
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "core/database/local_store.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "platform/print_share_service.h"
#include "platform/sqlite_service.h"
#include "sqlite/native_sqlite_service.h"
#include "window/app_delegate.h"
#include "window/main_window.h"
#include "window/termination_signals.h"
#include "window/window_placement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

using namespace tavolune;
using tavolune::host::MainWindow;

TEST(MainWindowTest, KeepsItsFrameWithoutAScreenAndFillsTheAvailableAreaOfOne)
{
    MainWindow window;
    EXPECT_EQ(window.geometry(), MainWindow::kInitialFrame);
    // Without a screen the frame stays as it was. With a screen the window takes the screen's
    // available area and is maximised.
    window.fitToScreen(nullptr);
    EXPECT_EQ(window.geometry(), MainWindow::kInitialFrame);
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    window.fitToScreen(screen);
    EXPECT_EQ(window.geometry(), screen->availableGeometry());
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

TEST(MainWindowTest, AwakeRegistersTheServicesRunsTheAppAndSetsTheMinimumSize)
{
    QTemporaryDir data;
    // Cleared first so services registered by an earlier test cannot satisfy the checks below.
    PlatformRegistry::instance().clear();
    {
        MainWindow window;
        window.awake(data.path());
        auto &registry = PlatformRegistry::instance();
        ASSERT_TRUE(registry.fileChooser());
        ASSERT_TRUE(registry.printShare());
        ASSERT_TRUE(registry.sqlite());
        EXPECT_EQ(registry.sqlite()->databasesPath(), data.path());
        EXPECT_EQ(window.minimumSize(), MainWindow::kMinimumSize);
        ASSERT_TRUE(window.app());
        EXPECT_EQ(window.centralWidget(), window.app());

        window.show();
        window.resize(300, 200);
        // A resize below the minimum is clamped, here from 300 × 200 up to kMinimumSize.
        EXPECT_EQ(window.size(), MainWindow::kMinimumSize);
        // The application opens its store through the registered SQLite service.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.app()->shell() != nullptr; }, 10000));
        // The database file appearing in the data folder shows that the store was opened through
        // the path given to awake.
        EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("tavolune_plus.db"))));
    }
    // Lets queued events run once the window is gone, before the registry is emptied.
    QTest::qWait(10);
    PlatformRegistry::instance().clear();
}

// Small screens and a tiled half screen hold the window, and the narrow layouts (a shell under 700
// wide, a workspace under 1050) can be reached.
static_assert(MainWindow::kMinimumSize.width() <= 800 && MainWindow::kMinimumSize.height() <= 600);
static_assert(MainWindow::kMinimumSize.width() < 700);

namespace {

// Blocks on the store's future. It gives nullopt both when the app has no store yet and when
// nothing is stored, and callers do not tell the two apart.
std::optional<QString> storedPlacement(MainWindow &window)
{
    const auto store = window.app()->state().store();
    if (!store)
        return std::nullopt;
    QFuture<std::optional<QString>> read = store->setting(host::WindowPlacement::settingKey());
    read.waitForFinished();
    return read.result();
}

// The window covers the screen's free area, maximised; the offscreen platform adds a frame of a few
// pixels.
bool fillsTheScreen(const QWidget &window)
{
    const QRect free = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // A tolerance of 8 pixels on each side absorbs the frame the offscreen platform adds.
    return std::abs(frame.width() - free.width()) <= 8
           && std::abs(frame.height() - free.height()) <= 8 && window.isMaximized();
}

// A start of the program on this data folder: the window shows once its placement is known.
struct Start
{
    // shown is true only if the window becomes visible and the shell exists, each within 10 s.
    // Tests assert it before looking at the window.
    explicit Start(const QString &data)
    {
        PlatformRegistry::instance().clear();
        window.awake(data);
        window.showWhenPlaced();
        shown = QTest::qWaitFor([this] { return window.isVisible(); }, 10000)
                && QTest::qWaitFor([this] { return window.app()->shell() != nullptr; }, 10000);
    }
    // Closing and clearing here lets the next Start in the same test begin from an empty registry.
    ~Start()
    {
        window.close();
        PlatformRegistry::instance().clear();
    }
    MainWindow window;
    bool shown = false;
};

} // namespace

TEST(MainWindowTest, SizePlaceAndMaximisedStateComeBackAtTheNextStart)
{
    QTemporaryDir data;
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect free = screen->availableGeometry();
    // A frame inside the free area, away from its origin and smaller than the screen, so restoring
    // it can be told apart from filling the screen.
    const QRect chosen(free.x() + 40, free.y() + 30, 700, 520);
    {
        Start first(data.path());
        ASSERT_TRUE(first.shown);
        EXPECT_TRUE(fillsTheScreen(first.window)) << "the first start fills the screen";
        EXPECT_EQ(storedPlacement(first.window), std::nullopt) << "nothing the user chose yet";
        // Leaves the maximised state first, so the geometry set next is the normal frame that gets
        // stored.
        first.window.showNormal();
        first.window.setGeometry(chosen);
        // Written once the moves stop, not only at the end: a crash keeps it too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedPlacement(first.window).has_value(); },
                                    host::WindowPlacement::kSaveDelayMs + 3000));
    }
    {
        Start second(data.path());
        ASSERT_TRUE(second.shown);
        // The second start must restore the exact frame and must not maximise the window.
        EXPECT_EQ(second.window.geometry(), chosen);
        EXPECT_FALSE(second.window.isMaximized());
        second.window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.window.isMaximized(); }, 2000));
        // Closed at once: the close itself writes what the timer had not yet.
    }
    {
        Start third(data.path());
        ASSERT_TRUE(third.shown);
        EXPECT_TRUE(third.window.isMaximized());
        // What leaving the maximised state gives back: the frame the user had, not the screen.
        EXPECT_EQ(third.window.normalGeometry(), chosen);
    }
}

TEST(MainWindowTest, APlacementThatIsNoneOfOursLeavesTheWindowFillingTheScreen)
{
    // Each stored value is either no placement text or carries bytes that are no geometry. Every
    // one must leave the first start as it is with nothing stored: filling the screen.
    for (const QString &stored : {QStringLiteral("not a geometry!"), QStringLiteral("AAAA"),
                                  QString(), host::placementText(QByteArray(64, '\xff'))}) {
        SCOPED_TRACE(stored.toStdString());
        QTemporaryDir data;
        {
            // Written by an earlier run: the store alone, no window to overwrite it.
            PlatformRegistry::instance().clear();
            // Only the SQLite service is registered, so the setting is written with no window that
            // could overwrite it.
            PlatformRegistry::instance().registerSqlite(
                std::make_shared<host::NativeSqliteService>(data.path()));
            QFuture<std::shared_ptr<LocalStore>> open = LocalStore::open();
            ASSERT_TRUE(QTest::qWaitFor([&] { return open.isFinished(); }, 10000));
            const std::shared_ptr<LocalStore> store = open.result();
            store->setSetting(host::WindowPlacement::settingKey(), stored).waitForFinished();
            // Closed before the Start below opens the same database itself.
            store->close().waitForFinished();
        }
        Start first(data.path());
        ASSERT_TRUE(first.shown);
        EXPECT_TRUE(fillsTheScreen(first.window));
    }
}

// The first frame shows the shell with its project list, not an empty list filled a moment
// later.
TEST(MainWindowTest, TheWindowShowsOnceTheShellHasItsProjectList)
{
    QTemporaryDir data;
    PlatformRegistry::instance().clear();
    MainWindow window;
    window.awake(data.path());
    bool listAtShow = false;
    bool sawShow = false;
    // Calls onShow on every Show event and returns false, so the event still reaches the window.
    struct ShowWatch : QObject
    {
        std::function<void()> onShow;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show && onShow)
                onShow();
            return false;
        }
    } watch;
    watch.onShow = [&] {
        // Only the first show counts: that is the frame the user sees first.
        if (sawShow)
            return;
        sawShow = true;
        AppShell *shell = window.app()->shell();
        // True only if the shell already exists and its project list is ready at that moment.
        listAtShow
            = shell
              && shell->projects()->state()->listStatus() == ProjectListState::ListStatus::ready;
    };
    window.installEventFilter(&watch);
    window.showWhenPlaced();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
    EXPECT_TRUE(sawShow);
    EXPECT_TRUE(listAtShow);
    window.removeEventFilter(&watch);
    window.close();
    PlatformRegistry::instance().clear();
}

TEST(MainWindowTest, PlacementTextsRoundTripAndRefuseWhatIsNoGeometry)
{
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03", 6);
    // The bytes include a zero and bytes above 0x7f. Turning them into text and back must give
    // them unchanged.
    EXPECT_EQ(host::placementFromText(host::placementText(geometry)), geometry);
    // No text, an empty text and texts that are no valid encoding must all be refused.
    for (const std::optional<QString> &text :
         {std::optional<QString>(), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral("%%%")),
          std::optional<QString>(QStringLiteral("=="))})
        EXPECT_EQ(host::placementFromText(text), std::nullopt);
}

TEST(MainWindowTest, ClosingTheWindowEndsTheEventLoopWithStatusZero)
{
    QTemporaryDir data;
    auto *delegate = new host::AppDelegate(*qApp);
    // Closing the window can only end the loop if the application quits when its last window
    // closes.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    int status = -1;
    {
        MainWindow window;
        window.awake(data.path());
        window.show();
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // Fires from inside exec below, 300 ms after the loop starts.
        QTimer::singleShot(300, &window, &QWidget::close);
        // Guard: the test fails rather than hangs if closing does not quit.
        QTimer guard;
        guard.setSingleShot(true);
        // Status 7 marks the guard ending the loop, so the status check below fails instead of
        // hanging.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(15000);
        status = QApplication::exec();
        EXPECT_EQ(lastClosed.count(), 1);
    }
    // Zero shows that the close, not the guard, ended the event loop.
    EXPECT_EQ(status, 0);
    delete delegate;
    QTest::qWait(10);
    PlatformRegistry::instance().clear();
}

TEST(MainWindowTest, TerminationSignalClosesTheWindowLikeTheUser)
{
    QTemporaryDir data;
    QApplication::setQuitOnLastWindowClosed(true);
    int status = -1;
    {
        MainWindow window;
        window.awake(data.path());
        // Parented to the window, so it goes when the window is destroyed.
        new host::TerminationSignals(&window);
        window.show();
        // Waits for the shell, so the signal arrives while the app is fully running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.app()->shell() != nullptr; }, 10000));
        // Raises SIGTERM from inside the event loop, 50 ms after it starts.
        QTimer::singleShot(50, [] { ::raise(SIGTERM); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(15000);
        status = QApplication::exec();
        // The window is hidden afterwards, as it is when the user closes it.
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(status, 0);
    QTest::qWait(10);
    PlatformRegistry::instance().clear();
}
