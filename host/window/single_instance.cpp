#include "window/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolune::host {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 5000;
constexpr char kAccepted = 'A';

// The user's own folder, a real one, that nobody else may enter or list.
bool isPrivateFolder(const QString &path)
{
    struct stat entry
    {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISDIR(entry.st_mode)
           && entry.st_uid == ::geteuid() && (entry.st_mode & 077) == 0;
}

// The user id of the process at the other end of a local socket, if the system says.
std::optional<uid_t> peerUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size)
            != 0
        || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool isOurs(const QLocalSocket &socket)
{
    const std::optional<uid_t> user = peerUser(socket);
    return user && *user == ::geteuid();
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

SingleInstance::SingleInstance(const QString &databasesPath, QObject *parent)
    : QObject(parent)
    , m_name(serverName(databasesPath))
{}

SingleInstance::~SingleInstance() = default;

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
    return m_server ? m_server->fullServerName() : QString();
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

    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(kConnectMs)) {
        if (isOurs(socket)) {
            QByteArray message;
            QDataStream stream(&message, QIODevice::WriteOnly);
            stream << files;
            QDataStream out(&socket);
            out << message;
            socket.flush();
            if (socket.waitForReadyRead(kReplyMs) && socket.read(1) == QByteArray(1, kAccepted))
                return true;
            // The other instance did not answer: it is hanging or leaving. Serve ourselves.
        } else {
            qWarning("Tavolune+: the instance socket %s belongs to another user; ignored",
                     qPrintable(path));
        }
        socket.abort();
    }

    QLocalServer::removeServer(path); // a socket file left by a crashed instance, or a stranger's
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path))
        qWarning("Tavolune+: cannot listen for later starts: %s",
                 qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    return false;
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isOurs(*socket)) {
            qWarning("Tavolune+: a connection from another user to the instance socket was "
                     "refused");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFiles(socket); });
    }
}

void SingleInstance::readFiles(QLocalSocket *socket)
{
    QDataStream stream(socket);
    stream.startTransaction();
    QByteArray message;
    stream >> message;
    if (!stream.commitTransaction())
        return; // wait for the rest
    QStringList files;
    QDataStream in(message);
    in >> files;
    socket->write(QByteArray(1, kAccepted));
    socket->flush();
    emit filesReceived(files);
}

} // namespace tavolune::host
