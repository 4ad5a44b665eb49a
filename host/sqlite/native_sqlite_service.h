#pragma once

#include "platform/sqlite_service.h"
#include "sqlite/database_files.h"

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

    // databasesPath: the folder for the application's databases (created when needed, private
    // to the user unless the user chose it).
    explicit NativeSqliteService(QString databasesPath,
                                 std::chrono::milliseconds busyTimeout = kBusyTimeout,
                                 FolderUse folderUse = FolderUse::applicationData);

    QString databasesPath() const override { return m_databasesPath; }
    QFuture<std::shared_ptr<SqlDatabase>> openDatabase(const QString &path, int version,
                                                       SqlOpenCallbacks callbacks) override;

private:
    QString m_databasesPath;
    std::chrono::milliseconds m_busyTimeout;
    FolderUse m_folderUse;
};

} // namespace tavolune::host
