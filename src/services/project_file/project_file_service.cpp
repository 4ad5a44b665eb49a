#include "services/project_file/project_file_service.h"

#include "core/database/local_store.h"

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
    return store.insertProjectWithRooms(imported.project, imported.rooms, imported.supports);
}

} // namespace tavolune
