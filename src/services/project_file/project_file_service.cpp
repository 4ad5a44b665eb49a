#include "services/project_file/project_file_service.h"

#include "core/database/local_store.h"
#include "core/database/store_rows.h"
#include "core/record_id.h"
#include "platform/sql_database.h"

#include <QFuture>

namespace tavolune {

QFuture<ImportedProject> ProjectFileService::decodeInBackground(QByteArray text)
{
    // Continued on the global pool: decode's value, or its error, ends the future.
    return QtFuture::makeReadyFuture().then(
        QtFuture::Launch::Async,
        [text = std::move(text)]() mutable { return decode(std::move(text)); });
}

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
