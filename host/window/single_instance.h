#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

namespace tavolune::host {

// One running program per user and database folder. The first start listens on a local socket
// named after both; a later start hands its files to it and leaves, so two processes never edit
// one database at once from the interface.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(const QString &databasesPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance took the files (the caller then exits with 0). Otherwise this
    // object now serves later starts.
    bool handOver(const QStringList &files);

    static QString serverName(const QString &databasesPath);

signals:
    // A later start asked to open these files (possibly none: then only the window is raised).
    void filesReceived(const QStringList &files);

private:
    void serveConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace tavolune::host
