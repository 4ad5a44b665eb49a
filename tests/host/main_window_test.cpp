#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "platform/print_share_service.h"
#include "platform/sqlite_service.h"
#include "window/app_delegate.h"
#include "window/main_window.h"
#include "window/termination_signals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace tavolune;
using tavolune::host::MainWindow;

TEST(MainWindowTest, KeepsItsFrameWithoutAScreenAndFillsTheAvailableAreaOfOne)
{
    MainWindow window;
    EXPECT_EQ(window.geometry(), MainWindow::kInitialFrame);
    window.fitToScreen(nullptr);
    EXPECT_EQ(window.geometry(), MainWindow::kInitialFrame);
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    window.fitToScreen(screen);
    EXPECT_EQ(window.geometry(), screen->availableGeometry());
}

TEST(MainWindowTest, AwakeRegistersTheServicesRunsTheAppAndSetsTheMinimumSize)
{
    QTemporaryDir data;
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
        window.resize(500, 400);
        EXPECT_GE(window.width(), 1100);
        EXPECT_GE(window.height(), 700);
        // The application opens its store through the registered SQLite service.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.app()->shell() != nullptr; }, 10000));
        EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("tavolune_plus.db"))));
    }
    QTest::qWait(10);
    PlatformRegistry::instance().clear();
}

TEST(MainWindowTest, ClosingTheWindowEndsTheEventLoopWithStatusZero)
{
    QTemporaryDir data;
    auto *delegate = new host::AppDelegate(*qApp);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    int status = -1;
    {
        MainWindow window;
        window.awake(data.path());
        window.show();
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QTimer::singleShot(300, &window, &QWidget::close);
        // Guard: the test fails rather than hangs if closing does not quit.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(15000);
        status = QApplication::exec();
        EXPECT_EQ(lastClosed.count(), 1);
    }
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
        new host::TerminationSignals(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.app()->shell() != nullptr; }, 10000));
        QTimer::singleShot(50, [] { ::raise(SIGTERM); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(15000);
        status = QApplication::exec();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(status, 0);
    QTest::qWait(10);
    PlatformRegistry::instance().clear();
}
