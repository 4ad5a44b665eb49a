/*
 * Holds one process-wide set of platform services, each kept as a shared pointer that a later
 * registration replaces and clear() drops.
 */
#include "platform/platform_registry.h"

#include "platform/file_chooser_service.h"
#include "platform/print_share_service.h"
#include "platform/sqlite_service.h"

namespace tavolune {

PlatformRegistry &PlatformRegistry::instance()
{
    // A function-local static built on the first call; every caller shares this one registry.
    static PlatformRegistry registry;
    return registry;
}

void PlatformRegistry::registerFileChooser(std::shared_ptr<FileChooserService> service)
{
    m_fileChooser = std::move(service);
}

void PlatformRegistry::registerPrintShare(std::shared_ptr<PrintShareService> service)
{
    m_printShare = std::move(service);
}

void PlatformRegistry::registerSqlite(std::shared_ptr<SqliteService> service)
{
    m_sqlite = std::move(service);
}

void PlatformRegistry::clear()
{
    m_fileChooser.reset();
    m_printShare.reset();
    m_sqlite.reset();
}

} // namespace tavolune
