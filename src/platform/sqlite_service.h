#pragma once

#include "platform/sql_database.h"

#include <QFuture>
#include <QString>

#include <memory>

namespace tavolune {

// Opens SQLite database files; the host gives the real one, tests give it a temporary folder.
class SqliteService
{
public:
    virtual ~SqliteService() = default;

    // The folder where the application keeps its databases.
    virtual QString databasesPath() const = 0;

    // Opens (creating when absent) the file at path on a worker thread of its own, runs
    // onConfigure, then onInspect, onCreate or onUpgrade with the version change, and onOpened,
    // all in one transaction. A file that is not a database, or any failure of the callbacks,
    // fails the open and leaves the file as it was.
    virtual QFuture<std::shared_ptr<SqlDatabase>> openDatabase(const QString &path, int version,
                                                               SqlOpenCallbacks callbacks)
        = 0;
};

} // namespace tavolune
