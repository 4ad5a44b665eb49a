#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QSocketNotifier;

namespace tavolune::host {

// One running program per user and database folder. The first start listens on a local socket
// named after the folder, in a folder only the user can reach; a later start hands its files to
// it and leaves, so two processes never edit one database at once from the interface. Neither
// side trusts a socket of another user: the paths of the user's files go to the user's own
// program alone. The socket is a plain Unix one: Qt's network module would bring a TLS and
// Kerberos stack into every start for this.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(const QString &databasesPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance of the same user took the files (the caller then exits with 0).
    // Otherwise this object now serves later starts, where a private folder could be had.
    bool handOver(const QStringList &files);

    // The socket's file name, from the database folder.
    static QString serverName(const QString &databasesPath);
    // The folder of the socket: $XDG_RUNTIME_DIR, or a folder of our own in the temporary folder,
    // each used only when it is the user's own and closed to others; empty when neither is.
    static QString socketFolder();
    // Where this instance listens, once handOver has made it serve; empty otherwise.
    QString socketPath() const;

signals:
    // A later start asked to open these files (possibly none: then only the window is raised).
    void filesReceived(const QStringList &files);

private:
    class Connection;

    void serveConnection();
    void stopServing();

    QString m_name;
    QString m_path;
    int m_listener = -1;
    // The socket file this instance made (device, inode), removed when it stops serving.
    std::optional<std::pair<quint64, quint64>> m_socketFile;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavolune::host
