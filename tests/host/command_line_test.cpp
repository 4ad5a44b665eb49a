#include "window/command_line.h"
#include "window/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tavolune::host;
using Action = CommandLine::Action;

struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    bool beforeQt;
    Action action;
    QStringList files;
};

TEST(CommandLineTest, ReadsFilesAndOptions)
{
    const QString here = QDir::currentPath();
    const QList<CommandLineCase> cases{
        {"no arguments", {}, true, Action::run, {}},
        {"two files, made absolute",
         {"a.tavolune", "/tmp/b.tavolune"},
         false,
         Action::run,
         {here + "/a.tavolune", "/tmp/b.tavolune"}},
        {"help wins over files", {"a.tavolune", "--help"}, true, Action::help, {}},
        {"short help", {"-h"}, false, Action::help, {}},
        {"version", {"--version"}, true, Action::version, {}},
        {"unknown long option", {"--open"}, true, Action::usageError, {}},
        {"Qt's own option left to Qt", {"-platform", "xcb"}, true, Action::run, {here + "/xcb"}},
        {"single dash after Qt took its own", {"-x"}, false, Action::usageError, {}},
        {"a file named like an option after --",
         {"--", "--odd.tavolune"},
         false,
         Action::run,
         {here + "/--odd.tavolune"}},
        {"a lone dash is a file name", {"-"}, false, Action::run, {here + "/-"}},
    };
    for (const CommandLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = parseCommandLine(c.arguments, c.beforeQt);
        EXPECT_EQ(parsed.action, c.action);
        if (c.action == Action::run) {
            EXPECT_EQ(parsed.files, c.files);
        }
        if (c.action == Action::usageError) {
            EXPECT_TRUE(parsed.problem.contains(c.arguments.constLast()));
        }
    }
}

TEST(SingleInstanceTest, ALaterStartHandsItsFilesToTheRunningOneAndTheFirstServesAgain)
{
    QTemporaryDir data;
    SingleInstance first(data.path());
    ASSERT_FALSE(first.handOver({})); // nobody runs yet: this one serves
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    // The later start blocks on its socket, as a separate process would, so it runs on its own
    // thread while this one answers.
    std::atomic<int> handedOver{-1};
    std::thread later([&] {
        SingleInstance second(data.path());
        handedOver = second.handOver(
            {QStringLiteral("/tmp/one.tavolune"), QStringLiteral("/tmp/deux é.tavolune")});
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOver >= 0; }, 10000));
    later.join();
    EXPECT_EQ(handedOver, 1);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{"/tmp/one.tavolune", "/tmp/deux é.tavolune"}));

    // Another database folder is another instance.
    QTemporaryDir otherData;
    SingleInstance other(otherData.path());
    EXPECT_FALSE(other.handOver({}));
    EXPECT_NE(SingleInstance::serverName(data.path()),
              SingleInstance::serverName(otherData.path()));
}

TEST(SingleInstanceTest, ASocketLeftByACrashedInstanceDoesNotStopTheNextStart)
{
    QTemporaryDir data;
    {
        SingleInstance crashed(data.path());
        ASSERT_FALSE(crashed.handOver({}));
    } // the server closes; a real crash would leave the socket file, which handOver removes
    SingleInstance next(data.path());
    EXPECT_FALSE(next.handOver({}));
}

// The check-and-listen lock: a lock file left behind by a start that died holds nothing, and a
// start that finds the lock taken waits for its holder instead of serving beside it.
TEST(SingleInstanceTest, TheStartLockIsWaitedForWhileHeldAndNeverLeftStale)
{
    QTemporaryDir data;
    const QString folder = SingleInstance::socketFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QByteArray lockPath
        = QFile::encodeName(QDir(folder).filePath(SingleInstance::serverName(data.path())))
          + ".lock";

    // A file with no holder, as a crash leaves it.
    const int leftover = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(leftover, 0);
    ::close(leftover);
    QElapsedTimer timer;
    timer.start();
    {
        SingleInstance afterCrash(data.path());
        EXPECT_FALSE(afterCrash.handOver({}));
    }
    EXPECT_LT(timer.elapsed(), 2000);

    // Held elsewhere (another start between its check and its listen): this start goes on once
    // it is let go, not before.
    const int holder = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(holder);
    });
    timer.restart();
    SingleInstance waiting(data.path());
    EXPECT_FALSE(waiting.handOver({}));
    EXPECT_GE(timer.elapsed(), 250);
    release.join();
}
