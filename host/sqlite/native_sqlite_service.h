#pragma once

#include "platform/sqlite_service.h"

#include <QString>

#include <chrono>

namespace tavolune::host {

// The SQLite access layer: each database gets one connection on one worker thread of its own,
// where every job runs one at a time in submission order.
class NativeSqliteService final : public SqliteService
{
public:
    // How long a statement waits for another connection (the program and tavolune-tool share
    // one file) before it fails with "database is locked".
    static constexpr std::chrono::milliseconds kBusyTimeout{10000};

    // databasesPath: the folder for the application's databases (created when needed).
    explicit NativeSqliteService(QString databasesPath,
                                 std::chrono::milliseconds busyTimeout = kBusyTimeout);

    QString databasesPath() const override { return m_databasesPath; }
    QFuture<std::shared_ptr<SqlDatabase>> openDatabase(const QString &path, int version,
                                                       SqlOpenCallbacks callbacks) override;

private:
    QString m_databasesPath;
    std::chrono::milliseconds m_busyTimeout;
};

} // namespace tavolune::host
