#include "window/command_line.h"
#include "window/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QDataStream>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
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

namespace {

// What a later start sends: the list, serialised, in a length-prefixed block.
QByteArray filesMessage(const QStringList &files)
{
    QByteArray list;
    QDataStream listStream(&list, QIODevice::WriteOnly);
    listStream << files;
    QByteArray message;
    QDataStream messageStream(&message, QIODevice::WriteOnly);
    messageStream << list;
    return message;
}

QByteArray lengthPrefix(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(length, bytes.data());
    return bytes;
}

// A same-user client writing the parts with a pause between them, then closing its sending
// side; gives the byte the instance answered, or nothing.
QByteArray sendRaw(const QString &socketPath, const QList<QByteArray> &parts)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        for (const QByteArray &part : parts) {
            // The instance may have dropped the connection already.
            if (::send(fd, part.constData(), size_t(part.size()), MSG_NOSIGNAL)
                != ssize_t(part.size()))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        ::shutdown(fd, SHUT_WR);
        pollfd reply{fd, POLLIN, 0};
        char byte = 0;
        if (::poll(&reply, 1, 3000) > 0 && ::read(fd, &byte, 1) == 1)
            answer.append(byte);
    }
    ::close(fd);
    return answer;
}

struct RawMessageCase
{
    const char *name;
    QList<QByteArray> parts;
    // The files the instance is to receive, or none when it must ignore the message.
    std::optional<QStringList> files;
};

} // namespace

// Whatever a same-user client sends, and however it cuts it, the running instance neither
// crashes nor obeys a message that is not a whole list, and still serves the next start.
TEST(SingleInstanceTest, MessagesAreTakenWholeAndBadOnesAreIgnored)
{
    const QStringList files{QStringLiteral("/tmp/un.tavolune"),
                            QStringLiteral("/tmp/deux é.tavolune")};
    const QByteArray whole = filesMessage(files);
    const QList<RawMessageCase> cases{
        {"cut in three", {whole.left(2), whole.mid(2, 9), whole.mid(11)}, files},
        {"no files, only the window raised", {filesMessage({})}, QStringList()},
        {"a length beyond any list", {lengthPrefix(0x7fffffffu), QByteArray(64, 'x')}, {}},
        {"a block that holds no list", {lengthPrefix(8), QByteArray(8, '\xff')}, {}},
        {"closed before the end", {whole.left(whole.size() - 3)}, {}},
        {"nothing at all", {}, {}},
    };
    QTemporaryDir data;
    SingleInstance instance(data.path());
    ASSERT_FALSE(instance.handOver({}));
    for (const RawMessageCase &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy received(&instance, &SingleInstance::filesReceived);
        std::future<QByteArray> answer
            = std::async(std::launch::async, sendRaw, instance.socketPath(), c.parts);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            10000));
        QTest::qWait(20);
        if (c.files) {
            EXPECT_EQ(answer.get(), QByteArray("A"));
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received.at(0).at(0).toStringList(), *c.files);
        } else {
            EXPECT_EQ(answer.get(), QByteArray());
            EXPECT_EQ(received.size(), 0);
        }
    }

    // A real later start is still served.
    std::atomic<int> handedOver{-1};
    std::thread later([&] {
        SingleInstance second(data.path());
        handedOver = second.handOver(files);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOver >= 0; }, 10000));
    later.join();
    EXPECT_EQ(handedOver, 1);
}

// An instance that stops takes its socket file with it, but never one a newer instance put in
// its place (after this one stopped answering, say): later starts must still find that one.
TEST(SingleInstanceTest, AStoppingInstanceRemovesItsOwnSocketOnly)
{
    QTemporaryDir data;
    auto first = std::make_unique<SingleInstance>(data.path());
    ASSERT_FALSE(first->handOver({}));
    const QString path = first->socketPath();
    ASSERT_TRUE(QFile::exists(path));
    first.reset();
    EXPECT_FALSE(QFile::exists(path));

    auto stale = std::make_unique<SingleInstance>(data.path());
    ASSERT_FALSE(stale->handOver({}));
    ASSERT_TRUE(QFile::remove(path)); // as a start that found it hanging does
    SingleInstance newer(data.path());
    ASSERT_FALSE(newer.handOver({}));
    stale.reset();
    EXPECT_TRUE(QFile::exists(path));
    QSignalSpy received(&newer, &SingleInstance::filesReceived);
    std::atomic<int> handedOver{-1};
    std::thread later([&] {
        SingleInstance third(data.path());
        handedOver = third.handOver({QStringLiteral("/tmp/trois.tavolune")});
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOver >= 0; }, 10000));
    later.join();
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(received.size(), 1);
}
