#include "services/project_file/project_file_service.h"

#include "core/database/local_store.h"
#include "core/database/store_rows.h"
#include "core/record_id.h"
#include "platform/sql_database.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace tavolune {

QFuture<ImportedProject> ProjectFileService::decodeInBackground(QByteArray text)
{
    auto promise = std::make_shared<QPromise<ImportedProject>>();
    QFuture<ImportedProject> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, text = std::move(text)]() mutable {
        try {
            promise->addResult(decode(std::move(text)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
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
