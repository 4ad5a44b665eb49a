/*
 * Wraps the native SQLite service so that the store opens the file given at construction, with
 * that file's folder reported as the databases folder.
 */
#include "tools/file_sqlite_service.h"

#include <QFileInfo>

namespace tavolune::tool {

FileSqliteService::FileSqliteService(const QString &filePath)
    : m_filePath(QFileInfo(filePath).absoluteFilePath())
    , m_native(QFileInfo(m_filePath).absolutePath(), host::NativeSqliteService::kBusyTimeout,
               host::FolderUse::chosenByUser)
{}

QString FileSqliteService::databasesPath() const
{
    return m_native.databasesPath();
}

QFuture<std::shared_ptr<SqlDatabase>> FileSqliteService::openDatabase(const QString &, int version,
                                                                      SqlOpenCallbacks callbacks)
{
    // The requested path is ignored: the absolute path fixed at construction is opened every time.
    return m_native.openDatabase(m_filePath, version, std::move(callbacks));
}

} // namespace tavolune::tool
