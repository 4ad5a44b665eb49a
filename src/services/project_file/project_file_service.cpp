#include "project_file_service.h"

#include "local_store.h"
#include "record_id.h"
#include "sql_database.h"
#include "store_rows.h"

#include <memory>

namespace tavolune {

QFuture<void> ProjectFileService::persist(const LocalStore &store, const ImportedProject &imported)
{
    // Plain inserts: the identifiers are new, and any conflict must undo the whole import.
    return store.database().transaction([imported](SqlExecutor &executor) {
        storeRows::insertProject(executor, imported.project, isoTimestampNow());
        for (const Room &room : imported.rooms)
            storeRows::insertRoom(executor, room);
        for (const SupportPlacement &support : imported.supports)
            storeRows::insertSupport(executor, support);
    });
}

} // namespace tavolune
