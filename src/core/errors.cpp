/*
 * Builds the storage error's message and maps system errors and exceptions onto storage causes.
 * StorageError composes its what() text once, in the constructor, from the English cause sentence
 * and the optional detail. storageCauseOfErrno sorts errno values into the three causes, and
 * storageCauseKey gives the interface text key for each. storageErrorOf and errorMessage inspect
 * an exception_ptr by rethrowing it and catching by type.
 */
#include "core/errors.h"

#include <cerrno>

namespace tavolune {

namespace {

QString englishCause(StorageCause cause, const QString &path)
{
    switch (cause) {
    case StorageCause::diskFull:
        return QStringLiteral("The disk is full: %1").arg(path);
    case StorageCause::readOnly:
        return QStringLiteral("The medium is read-only: %1").arg(path);
    case StorageCause::accessDenied:
        return QStringLiteral("Access denied to %1").arg(path);
    }
    // Only a value outside the enumeration reaches this, and then the path alone is the text.
    return path;
}

} // namespace

StorageError::StorageError(StorageCause cause, const QString &path, const QString &detail)
    : std::runtime_error(
        QString(englishCause(cause, path)
                + (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)))
            .toStdString())
    , m_cause(cause)
    , m_path(path)
{}

std::optional<StorageCause> storageCauseOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    // An exhausted quota is reported to the user as a full disk.
    case EDQUOT:
        return StorageCause::diskFull;
    case EROFS:
        return StorageCause::readOnly;
    case EACCES:
    case EPERM:
        return StorageCause::accessDenied;
    default:
        return std::nullopt;
    }
}

QString storageCauseKey(StorageCause cause)
{
    switch (cause) {
    case StorageCause::diskFull:
        return QStringLiteral("storageDiskFull");
    case StorageCause::readOnly:
        return QStringLiteral("storageReadOnly");
    case StorageCause::accessDenied:
        return QStringLiteral("storageAccessDenied");
    }
    return QString();
}

std::optional<StorageError> storageErrorOf(const std::exception_ptr &error)
{
    try {
        // Rethrowing is how the exception's type gets tested; a null pointer skips it and gives
        // nothing.
        if (error)
            std::rethrow_exception(error);
    } catch (const StorageError &storage) {
        // Any other exception type is swallowed below and gives nothing.
        return storage;
    } catch (...) {
    }
    return std::nullopt;
}

QString errorMessage(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // An exception not derived from std::exception carries no text of its own.
        return QStringLiteral("unknown error");
    }
    // Only a null pointer gets here, and it gives an empty string.
    return QString();
}

} // namespace tavolune
