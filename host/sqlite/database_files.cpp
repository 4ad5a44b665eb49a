#include "sqlite/database_files.h"

#include "core/logging.h"
#include "platform/sql_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tavolune::host {

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

[[noreturn]] void failOn(const QString &path, int error, const QString &what)
{
    const QString detail = QStringLiteral("%1: %2").arg(what, qt_error_string(error));
    if (const std::optional<StorageCause> cause = storageCauseOfErrno(error))
        throw StorageError(*cause, path, detail);
    throw SqlError(QStringLiteral("%1 %2").arg(detail, path));
}

QStringList companions(const QString &path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
            path + QStringLiteral("-journal")};
}

// Sets the mode of a file or folder of ours, never through a link. A mode that cannot be set
// (a read-only medium) is left for the open to report, with the reason the user can act on.
void keepMode(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry
    {};
    if (::lstat(name.constData(), &entry) != 0 || S_ISLNK(entry.st_mode)
        || (entry.st_mode & 07777) == mode)
        return;
    if (::chmod(name.constData(), mode) != 0)
        qCWarning(lcSqlite) << "cannot make" << path << "private:" << qt_error_string(errno);
}

} // namespace

void prepareDatabaseFolder(const QString &folder, FolderUse use)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const mode_t mode = use == FolderUse::applicationData ? kPrivateFolder : 0777;
    // Parents first, each made with the folder's own mode: the folders this program creates on
    // the way to its data hold nothing of anyone else's.
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(current);
        if (::mkdir(name.constData(), mode) == 0 || errno == EEXIST)
            continue;
        const int error = errno;
        struct stat existing
        {};
        // mkdir answers EROFS or EACCES for a folder that exists on a read-only medium or in
        // a folder one may not write to: only a missing one is a failure.
        if (::stat(name.constData(), &existing) == 0 && S_ISDIR(existing.st_mode))
            continue;
        failOn(current, error, QStringLiteral("cannot create the folder"));
    }
    if (use == FolderUse::applicationData)
        keepMode(absolute, kPrivateFolder);
}

bool prepareDatabaseFile(const QString &path, FolderUse use)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kPrivateFile);
    if (fd >= 0) {
        // The umask may have taken the owner's bits away; the database needs them.
        const bool exact = ::fchmod(fd, kPrivateFile) == 0;
        const int error = errno;
        ::close(fd);
        if (!exact) {
            ::unlink(name.constData());
            failOn(path, error, QStringLiteral("cannot create the database"));
        }
        return true;
    }
    if (errno != EEXIST)
        failOn(path, errno, QStringLiteral("cannot create the database"));
    if (use == FolderUse::applicationData) {
        keepMode(path, kPrivateFile);
        for (const QString &companion : companions(path))
            keepMode(companion, kPrivateFile);
    }
    return false;
}

void removeEmptyDatabase(const QString &path)
{
    // A file with content is another connection's work (the tool may have built the database
    // meanwhile): it stays.
    struct stat entry
    {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_size != 0)
        return;
    ::unlink(name.constData());
    // A journal left beside an empty file can only roll back to nothing.
    for (const QString &file : companions(path))
        ::unlink(QFile::encodeName(file).constData());
}

std::optional<StorageCause> sqliteFailureCause(int code, int systemError, const QString &path,
                                               QString *concerned)
{
    const int primary = code & 0xff;
    const QString folder = QFileInfo(path).absolutePath();
    *concerned = path;
    if (primary == SQLITE_FULL)
        return StorageCause::diskFull;
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY
        && primary != SQLITE_PERM)
        return std::nullopt;
    // SQLite records the system's error only with I/O and open failures.
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        if (const std::optional<StorageCause> cause = storageCauseOfErrno(systemError)) {
            if (*cause == StorageCause::accessDenied
                && ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0)
                *concerned = folder;
            return cause;
        }
    }
    // The file system tells what the error number may not have (SQLite opens a file it may not
    // write read-only, and fails only at the first write).
    struct statvfs system
    {};
    if (::statvfs(QFile::encodeName(folder).constData(), &system) == 0) {
        if (system.f_flag & ST_RDONLY)
            return StorageCause::readOnly;
        if (primary == SQLITE_IOERR && system.f_bavail == 0)
            return StorageCause::diskFull;
    }
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM) {
        if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES)
            return StorageCause::accessDenied;
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0 && errno == EACCES) {
            *concerned = folder;
            return StorageCause::accessDenied;
        }
    }
    return std::nullopt;
}

} // namespace tavolune::host
