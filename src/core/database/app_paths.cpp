/*
 * Sets the organization and application names Qt builds per-user paths from, and answers the
 * writable app-data folder those names select.
 */
#include "core/database/app_paths.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace tavolune {

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavolune"));
    QCoreApplication::setApplicationName(QStringLiteral("TavolunePlus"));
}

QString applicationDatabasesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace tavolune
