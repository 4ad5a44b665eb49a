#include "window/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace tavolune::host {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 5000;
constexpr char kAccepted = 'A';

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString::number(qHash(QDir::homePath())) : user;
}

} // namespace

SingleInstance::SingleInstance(const QString &databasesPath, QObject *parent)
    : QObject(parent)
    , m_name(serverName(databasesPath))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &databasesPath)
{
    // Socket names are short: the folder is represented by a digest of its canonical path.
    const QString folder = QDir(databasesPath).absolutePath();
    const QByteArray digest
        = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("tavolune-plus-%1-%2").arg(userName(), QString::fromLatin1(digest));
}

bool SingleInstance::handOver(const QStringList &files)
{
    // Two starts at the same moment must not both decide to serve: the check and the listen are
    // done under one lock.
    QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (lockFolder.isEmpty())
        lockFolder = QDir::tempPath();
    QLockFile lock(lockFolder + QLatin1Char('/') + m_name + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    lock.tryLock(10000);

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(kConnectMs)) {
        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << files;
        QDataStream out(&socket);
        out << message;
        socket.flush();
        if (socket.waitForReadyRead(kReplyMs) && socket.read(1) == QByteArray(1, kAccepted))
            return true;
        // The other instance did not answer: it is hanging or leaving. Serve ourselves.
    }

    QLocalServer::removeServer(m_name); // a socket file left by a crashed instance
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        qWarning("Tavolune+: cannot listen for later starts: %s",
                 qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    return false;
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
        });
    }
}

} // namespace tavolune::host
