#include "window/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavolune::host {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 5000;
constexpr char kAccepted = 'A';
// A list of file paths is far smaller; anything longer is not a later start of ours.
constexpr quint32 kMaxMessage = 16 * 1024 * 1024;
// A connection that has not sent its whole message by then is dropped.
constexpr int kConnectionMs = 10000;

// The user's own folder, a real one, that nobody else may enter or list.
bool isPrivateFolder(const QString &path)
{
    struct stat entry
    {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISDIR(entry.st_mode)
           && entry.st_uid == ::geteuid() && (entry.st_mode & 077) == 0;
}

// The user id of the process at the other end of a local socket, if the system says.
std::optional<uid_t> peerUser(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool isOurs(int socket)
{
    const std::optional<uid_t> user = peerUser(socket);
    return user && *user == ::geteuid();
}

// The address of a socket file; none when the path does not fit.
std::optional<sockaddr_un> socketAddress(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A file descriptor closed when the object goes.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool sendAll(int fd, const QByteArray &bytes, int waitMs)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        pollfd writable{fd, POLLOUT, 0};
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&writable, 1, waitMs) > 0)
            continue;
        return false;
    }
    return true;
}

// The files as they travel: a length-prefixed block holding the serialised list (the format
// earlier versions of the program send and expect).
QByteArray encodeFiles(const QStringList &files)
{
    QByteArray list;
    QDataStream listStream(&list, QIODevice::WriteOnly);
    listStream << files;
    QByteArray message;
    QDataStream messageStream(&message, QIODevice::WriteOnly);
    messageStream << list;
    return message;
}

// Asks the instance listening at this path to take the files: true once it said it took them.
bool sendToRunning(const QString &path, const QStringList &files)
{
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address)
        return false;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return false;
    // A listener whose queue is full makes connect wait: no longer than this.
    const timeval connectWait{kConnectMs / 1000, (kConnectMs % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &connectWait, sizeof connectWait);
    int connected;
    do {
        connected = ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&*address),
                              sizeof *address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0)
        return false; // nobody listens: a socket file left by a crash, or none
    if (!isOurs(socket.get())) {
        qWarning("Tavolune+: the instance socket %s belongs to another user; ignored",
                 qPrintable(path));
        return false;
    }
    if (!sendAll(socket.get(), encodeFiles(files), kReplyMs))
        return false;
    pollfd reply{socket.get(), POLLIN, 0};
    char answer = 0;
    // An instance that does not answer is hanging or leaving: this start serves itself.
    return ::poll(&reply, 1, kReplyMs) > 0 && ::read(socket.get(), &answer, 1) == 1
           && answer == kAccepted;
}

// An advisory lock on a file, held until the object goes. The system lets it go when its holder
// dies, so a crashed start leaves nothing stale; and taking it writes nothing to the disk, where
// a lock file with its owner's details costs a flush to the disk at every start.
class FolderLock
{
public:
    FolderLock(const QString &path, int waitMs)
        : m_fd(::open(QFile::encodeName(path).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_fd < 0)
            return;
        // A holder is bounded by the connect and reply waits; past that it is hanging, and this
        // start goes on without the lock rather than never.
        for (int waited = 0; ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && waited < waitMs; waited += 10)
            QThread::msleep(10);
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd;
};

} // namespace

// One later start's connection, served as its bytes come; it goes once it has answered, been
// closed, or waited too long.
class SingleInstance::Connection final : public QObject
{
public:
    Connection(int fd, SingleInstance *instance)
        : QObject(instance)
        , m_instance(instance)
        , m_fd(fd)
        , m_notifier(new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this))
    {
        connect(m_notifier, &QSocketNotifier::activated, this, &Connection::readSome);
        QTimer::singleShot(kConnectionMs, this, &Connection::finish);
    }
    ~Connection() override { ::close(m_fd); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

private:
    void readSome()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                m_received.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            finish(); // closed by the other end, or failed
            return;
        }
        if (m_received.size() < 4)
            return;
        const quint32 length = qFromBigEndian<quint32>(m_received.constData());
        // 0xffffffff is how a null block is written: no files.
        const quint32 size = length == 0xffffffffu ? 0 : length;
        if (size > kMaxMessage) {
            finish();
            return;
        }
        if (quint32(m_received.size() - 4) < size)
            return; // wait for the rest
        const QByteArray block = m_received.mid(4, qsizetype(size));
        // The list's count comes first and every entry takes at least four bytes after it: a
        // count the block cannot hold is refused here, before Qt reserves room for that many
        // (a stray connection could otherwise ask for gigabytes).
        if (block.size() >= 4
            && qFromBigEndian<quint32>(block.constData()) > quint32(block.size() - 4) / 4) {
            finish();
            return;
        }
        QStringList files;
        QDataStream in(block);
        in >> files;
        if (in.status() != QDataStream::Ok) {
            finish();
            return;
        }
        sendAll(m_fd, QByteArray(1, kAccepted), 1000);
        finish();
        emit m_instance->filesReceived(files);
    }

    void finish()
    {
        m_notifier->setEnabled(false);
        deleteLater();
    }

    SingleInstance *m_instance;
    int m_fd;
    QSocketNotifier *m_notifier;
    QByteArray m_received;
};

SingleInstance::SingleInstance(const QString &databasesPath, QObject *parent)
    : QObject(parent)
    , m_name(serverName(databasesPath))
{}

SingleInstance::~SingleInstance()
{
    stopServing();
}

QString SingleInstance::serverName(const QString &databasesPath)
{
    // Socket paths are short: the folder is represented by a digest of its canonical path.
    const QString folder = QDir(databasesPath).absolutePath();
    const QByteArray digest
        = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("tavolune-plus-%1").arg(QString::fromLatin1(digest));
}

QString SingleInstance::socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    // The shared temporary folder is anyone's: another user may have made this folder first, and
    // it is used only when the check below finds it ours and closed.
    const QString own = QDir::temp().filePath(QStringLiteral("tavolune-plus-%1").arg(::geteuid()));
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(own) ? own : QString();
}

QString SingleInstance::socketPath() const
{
    return m_path;
}

bool SingleInstance::handOver(const QStringList &files)
{
    const QString folder = socketFolder();
    if (folder.isEmpty()) {
        // Better two windows on one database than the user's paths sent to a stranger.
        qWarning(
            "Tavolune+: no private folder for the instance socket (XDG_RUNTIME_DIR unset "
            "and %s taken by another user); later starts will not find this one",
            qPrintable(QDir::temp().filePath(QStringLiteral("tavolune-plus-%1").arg(::geteuid()))));
        return false;
    }
    const QString path = QDir(folder).filePath(m_name);

    // Two starts at the same moment must not both decide to serve: the check and the listen are
    // done under one lock.
    const FolderLock lock(path + QStringLiteral(".lock"), 10000);

    if (sendToRunning(path, files))
        return true;

    stopServing();
    const std::optional<sockaddr_un> address = socketAddress(path);
    const QByteArray name = QFile::encodeName(path);
    // A socket file left by a crashed instance, or a stranger's, makes way.
    ::unlink(name.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (!address || listener < 0
        || ::bind(listener, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0
        || ::chmod(name.constData(), 0600) != 0 || ::listen(listener, 16) != 0) {
        qWarning("Tavolune+: cannot listen for later starts: %s",
                 address ? std::strerror(errno) : "socket path too long");
        if (listener >= 0) {
            ::close(listener);
            if (address)
                ::unlink(name.constData());
        }
        return false;
    }
    m_listener = listener;
    m_path = path;
    struct stat bound
    {};
    if (::lstat(name.constData(), &bound) == 0)
        m_socketFile = {bound.st_dev, bound.st_ino};
    m_notifier = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::serveConnection);
    return false;
}

void SingleInstance::serveConnection()
{
    for (;;) {
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // nothing more waiting
        }
        if (!isOurs(peer)) {
            qWarning("Tavolune+: a connection from another user to the instance socket was "
                     "refused");
            ::close(peer);
            continue;
        }
        new Connection(peer, this);
    }
}

void SingleInstance::stopServing()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    // The next start then finds no socket to try; one another start put in its place (this one
    // hung, say) stays.
    const QByteArray name = QFile::encodeName(m_path);
    struct stat now
    {};
    if (::lstat(name.constData(), &now) == 0 && m_socketFile
        && *m_socketFile == std::pair<quint64, quint64>(now.st_dev, now.st_ino))
        ::unlink(name.constData());
    m_path.clear();
    m_socketFile.reset();
}

} // namespace tavolune::host
