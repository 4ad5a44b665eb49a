#pragma once

#include "core/database/local_store.h"
#include "core/errors.h"
#include "sqlite/native_sqlite_service.h"

#include <QFuture>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavolune {

class SqlDatabase;

// The tests' look at the tables behind the store's operations (the product has no such door).
struct LocalStoreTestAccess
{
    static SqlDatabase &database(const LocalStore &store) { return store.database(); }
};

} // namespace tavolune

namespace tavolune::testing {

// The store's connection, for a test that reads or bends the tables directly.
inline SqlDatabase &databaseOf(const LocalStore &store)
{
    return LocalStoreTestAccess::database(store);
}

// Waits for a future off the interface path and gives its value (or rethrows its error).
template<typename T>
T await(QFuture<T> future)
{
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// The message of the error a future ended with, or an empty text when it succeeded.
template<typename T>
QString failureOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
    } catch (...) {
        QString message = errorMessage(std::current_exception());
        return message.isEmpty() ? QStringLiteral("(error)") : message;
    }
    return QString();
}

// A temporary databases folder with the real SQLite layer.
class TempDatabases
{
public:
    TempDatabases();
    QString folder() const { return m_dir.path(); }
    QString databasePath() const;
    host::NativeSqliteService &service() { return m_service; }

    // Opens the store (migrations and seeds) and waits for it.
    std::shared_ptr<LocalStore> openStore();

private:
    QTemporaryDir m_dir;
    host::NativeSqliteService m_service;
};

// Copies a fixture file into folder under the database's file name.
void installFixture(const QString &fixtureName, const QString &folder);
QString fixturePath(const QString &name);
QByteArray readFile(const QString &path);
// The environment of a program started by a test: its home, data and private runtime folder all
// inside home, and the offscreen platform.
QProcessEnvironment programEnvironment(const QTemporaryDir &home);

} // namespace tavolune::testing
