#pragma once

#include "platform/sqlite_service.h"

#include <QString>

namespace tavolune::host {

// The SQLite access layer: each database gets one connection on one worker thread of its own,
// where every job runs one at a time in submission order.
class NativeSqliteService final : public SqliteService
{
public:
    // databasesPath: the folder for the application's databases (created when needed).
    explicit NativeSqliteService(QString databasesPath);

    QString databasesPath() const override { return m_databasesPath; }
    QFuture<std::shared_ptr<SqlDatabase>> openDatabase(const QString &path, int version,
                                                       SqlOpenCallbacks callbacks) override;

private:
    QString m_databasesPath;
};

} // namespace tavolune::host
