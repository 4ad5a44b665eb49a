#pragma once

#include "sqlite/native_sqlite_service.h"

namespace tavolune::tool {

// The real SQLite layer pointed at one given file: the store asks for its usual file name in
// the databases folder, and gets this file instead.
class FileSqliteService final : public SqliteService
{
public:
    explicit FileSqliteService(const QString &filePath);

    QString databasesPath() const override;
    QFuture<std::shared_ptr<SqlDatabase>> openDatabase(const QString &path, int version,
                                                       SqlOpenCallbacks callbacks) override;

private:
    QString m_filePath;
    host::NativeSqliteService m_native;
};

} // namespace tavolune::tool
