// The single-instance socket on a machine shared with other users: a socket or folder another
// user made first never receives the paths of the user's files nor stops the program from
// starting, and a connection from another user is not obeyed.

#include "tests/support/limited_child.h"
#include "window/single_instance.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

using namespace tavolune::host;
using namespace tavolune::testing;

namespace {

const QStringList kPrivatePaths{QStringLiteral("/home/someone/Confidentiel/offre.tavolune")};

// Sets an environment variable for one test, or removes it, and puts it back afterwards.
class EnvironmentGuard final
{
public:
    EnvironmentGuard(const char *name, const std::optional<QString> &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_previous;
};

bool sendAll(int fd, const QByteArray &bytes)
{
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
}

// Another user's process listening on a local socket, answering "accepted" to whatever comes, as
// a squatter would; it counts the bytes it is sent.
class ForeignListener final
{
public:
    // folderMode: the mode of the folder it makes for its socket, or none to bind in an existing
    // folder.
    ForeignListener(const QString &socketPath, std::optional<mode_t> folderMode)
    {
        if (::pipe(m_control) != 0 || ::pipe(m_report) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_control[1]);
            ::close(m_report[0]);
            ::_exit(serve(socketPath, folderMode));
        }
        ::close(m_control[0]);
        ::close(m_report[1]);
        char ready = 0;
        m_ready = ::read(m_report[0], &ready, 1) == 1 && ready == 'R';
    }
    ~ForeignListener() { received(); }
    ForeignListener(const ForeignListener &) = delete;
    ForeignListener &operator=(const ForeignListener &) = delete;

    bool ready() const { return m_ready; }

    // Stops the listener and gives the number of bytes it was sent.
    int received()
    {
        if (m_pid <= 0)
            return -1;
        ::close(m_control[1]);
        QByteArray answer;
        char buffer[64];
        ssize_t n;
        while ((n = ::read(m_report[0], buffer, sizeof buffer)) > 0)
            answer.append(buffer, n);
        ::close(m_report[0]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_count = answer.toInt();
        return m_count;
    }

private:
    int serve(const QString &socketPath, std::optional<mode_t> folderMode)
    {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 1;
        const QByteArray path = QFile::encodeName(socketPath);
        if (folderMode) {
            const QByteArray folder = QFile::encodeName(QFileInfo(socketPath).absolutePath());
            if (::mkdir(folder.constData(), *folderMode) != 0
                || ::chmod(folder.constData(), *folderMode) != 0)
                return 1;
        }
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::chmod(path.constData(), 0777) != 0 || ::listen(listener, 4) != 0)
            return 1;
        sendAll(m_report[1], "R");
        int total = 0;
        int peer = -1;
        for (;;) {
            pollfd watched[2]
                = {{m_control[0], POLLIN, 0}, {peer >= 0 ? peer : listener, POLLIN, 0}};
            if (::poll(watched, 2, 10000) <= 0 || watched[0].revents)
                break;
            if (peer < 0) {
                peer = ::accept(listener, nullptr, nullptr);
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(peer, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(peer);
                peer = -1;
                continue;
            }
            total += int(n);
            sendAll(peer, "A");
        }
        sendAll(m_report[1], QByteArray::number(total));
        return 0;
    }

    pid_t m_pid = -1;
    int m_control[2] = {-1, -1};
    int m_report[2] = {-1, -1};
    bool m_ready = false;
    int m_count = -1;
};

// A same-user later start, on a thread of its own as a separate process would be.
bool handedOverByALaterStart(const QString &dataPath, const QStringList &files)
{
    std::atomic<int> handedOver{-1};
    std::thread later([&] {
        SingleInstance second(dataPath);
        handedOver = second.handOver(files);
    });
    const bool answered = QTest::qWaitFor([&] { return handedOver >= 0; }, 10000);
    later.join();
    EXPECT_TRUE(answered);
    return handedOver == 1;
}

} // namespace

TEST(SingleInstanceSecurity, ATemporaryFolderTakenByAnotherUserIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's socket needs root to set up";
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR", std::nullopt);
    const EnvironmentGuard temporary("TMPDIR", shared.path());
    QTemporaryDir data;

    // The other user makes the folder our fallback would use, open to all, and listens inside.
    const QString squatted = QDir(shared.path()).filePath(QStringLiteral("tavolune-plus-0"));
    ForeignListener squatter(QDir(squatted).filePath(SingleInstance::serverName(data.path())),
                             mode_t(0777));
    ASSERT_TRUE(squatter.ready());

    EXPECT_EQ(SingleInstance::socketFolder(), QString());
    SingleInstance instance(data.path());
    EXPECT_FALSE(instance.handOver(kPrivatePaths)); // the program starts
    EXPECT_EQ(squatter.received(), 0);              // and told the squatter nothing
    EXPECT_EQ(instance.socketPath(), QString());
}

TEST(SingleInstanceSecurity, AnotherUsersSocketUnderOurNameIsReplacedWithoutBeingTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's socket needs root to set up";
    QTemporaryDir runtimeFolder;
    ASSERT_EQ(::chmod(QFile::encodeName(runtimeFolder.path()).constData(), 0700), 0);
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR", runtimeFolder.path());
    QTemporaryDir data;
    const QString name = SingleInstance::serverName(data.path());

    // Bound by the other user elsewhere, then found in our folder under our name.
    QTemporaryDir elsewhere;
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 01777), 0);
    const QString bound = QDir(elsewhere.path()).filePath(QStringLiteral("open/socket"));
    ForeignListener squatter(bound, mode_t(0755));
    ASSERT_TRUE(squatter.ready());
    const QString ours = QDir(runtimeFolder.path()).filePath(name);
    ASSERT_TRUE(QFile::rename(bound, ours));

    SingleInstance instance(data.path());
    EXPECT_FALSE(instance.handOver(kPrivatePaths));
    EXPECT_EQ(squatter.received(), 0);
    EXPECT_EQ(instance.socketPath(), ours);

    // The user's own later start now reaches this instance.
    QSignalSpy received(&instance, &SingleInstance::filesReceived);
    EXPECT_TRUE(handedOverByALaterStart(data.path(), kPrivatePaths));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), kPrivatePaths);
}

TEST(SingleInstanceSecurity, AConnectionFromAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's process needs root to set up";
    QTemporaryDir runtimeFolder;
    ASSERT_EQ(::chmod(QFile::encodeName(runtimeFolder.path()).constData(), 0700), 0);
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR", runtimeFolder.path());
    QTemporaryDir data;
    SingleInstance instance(data.path());
    ASSERT_FALSE(instance.handOver({}));
    QSignalSpy received(&instance, &SingleInstance::filesReceived);

    // Opened up here only so that the other user can reach the socket at all.
    const QByteArray socketPath = QFile::encodeName(instance.socketPath());
    ASSERT_EQ(::chmod(QFile::encodeName(runtimeFolder.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);

    QByteArray message;
    {
        QByteArray files;
        QDataStream filesStream(&files, QIODevice::WriteOnly);
        filesStream << QStringList{QStringLiteral("/tmp/x.tavolune")};
        QDataStream messageStream(&message, QIODevice::WriteOnly);
        messageStream << files;
    }
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const char *answer = "(setup failed)";
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path);
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0
            && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && sendAll(fd, message)) {
            pollfd reply{fd, POLLIN, 0};
            char byte = 0;
            answer = ::poll(&reply, 1, 5000) <= 0 ? "no answer"
                     : ::read(fd, &byte, 1) == 1  ? "accepted"
                                                  : "closed";
        }
        sendAll(channel[1], answer);
        ::_exit(0);
    }
    ::close(channel[1]);
    ASSERT_GT(child, 0);
    int status = 0;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    char answer[64] = {};
    ASSERT_GT(::read(channel[0], answer, sizeof answer - 1), 0);
    ::close(channel[0]);
    EXPECT_STREQ(answer, "closed");
    QTest::qWait(50);
    EXPECT_EQ(received.size(), 0);

    // The user's own later start is still served.
    ASSERT_EQ(::chmod(QFile::encodeName(runtimeFolder.path()).constData(), 0700), 0);
    EXPECT_TRUE(handedOverByALaterStart(data.path(), kPrivatePaths));
    EXPECT_EQ(received.size(), 1);
}
