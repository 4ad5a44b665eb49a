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
    // onConfigure, then onCreate or onUpgrade with the version change in one transaction.
    // A file that is not a database fails the open and is left as it was.
    virtual QFuture<std::shared_ptr<SqlDatabase>> openDatabase(const QString &path, int version,
                                                               SqlOpenCallbacks callbacks)
        = 0;
};

} // namespace tavolune
