#pragma once

#include "async/async.h"
#include "platform/row_map.h"

#include <QFuture>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace tavolune {

// A failure reported by SQLite (a constraint, a closed database, a file that is no database).
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message, int code = 0);
    int code() const { return m_code; }

private:
    int m_code;
};

// Synchronous access to an open connection. Only handed to jobs running on the connection's own
// worker thread: never keep it beyond the job.
class SqlExecutor
{
public:
    virtual ~SqlExecutor() = default;

    // Runs one statement with bound arguments; returns the number of rows it changed.
    virtual qint64 execute(const QString &sql, const QVariantList &args = {}) = 0;
    QList<RowMap> query(const QString &sql, const QVariantList &args = {});
    // Hands each row to onRow as it is read, so that large results are converted row by row
    // instead of being held twice.
    virtual void forEachRow(const QString &sql, const QVariantList &args,
                            const std::function<void(const RowMap &row)> &onRow)
        = 0;
    // True inside BEGIN ... COMMIT: a transaction begun there nests as a savepoint.
    virtual bool inTransaction() const = 0;
};

// Begins a transaction and rolls it back unless commit() was reached. A transaction of its own
// takes the write lock at once (BEGIN IMMEDIATE): two connections that both mean to write then
// queue behind the busy timeout instead of failing when the second one tries to write. Inside
// another transaction it is a savepoint, undone alone or kept with the outer one.
class SqlTransaction final
{
public:
    explicit SqlTransaction(SqlExecutor &executor);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    void commit();

private:
    SqlExecutor &m_executor;
    bool m_nested = false;
    bool m_done = false;
};

// One open database. Every job runs on the connection's single worker thread, one at a time, in
// the order of submission; the returned future carries the job's value or its exception.
class SqlDatabase
{
public:
    virtual ~SqlDatabase() = default;

    virtual QString path() const = 0;

    template<typename Fn>
    auto run(Fn fn) -> QFuture<std::invoke_result_t<Fn &, SqlExecutor &>>;

    template<typename Fn>
    auto transaction(Fn fn) -> QFuture<std::invoke_result_t<Fn &, SqlExecutor &>>;

    QFuture<qint64> execute(const QString &sql, const QVariantList &args = {});
    QFuture<QList<RowMap>> query(const QString &sql, const QVariantList &args = {});

    // Closes the connection after the jobs already submitted; later jobs fail with SqlError.
    virtual QFuture<void> close() = 0;

protected:
    // Runs job on the worker thread with the connection, or with nullptr once it is closed.
    virtual void submit(std::function<void(SqlExecutor *)> job) = 0;
};

// What the opener runs on the worker thread, in the manner of SQLite helpers that track the
// schema version in PRAGMA user_version. Everything but onConfigure runs in one transaction:
// when any of them throws, the open fails and the file is left as it was.
struct SqlOpenCallbacks
{
    // Every open, before anything else and outside the transaction (connection settings).
    std::function<void(SqlExecutor &)> onConfigure;
    // The file as found, before anything is written: throw to refuse it (a file of another
    // program, a newer version).
    std::function<void(SqlExecutor &, int currentVersion)> onInspect;
    // New file (version 0): build the schema.
    std::function<void(SqlExecutor &, int version)> onCreate;
    // Existing file with a lower version.
    std::function<void(SqlExecutor &, int oldVersion, int newVersion)> onUpgrade;
    // After the version is recorded: the rest of the open (schema steps, seed data).
    std::function<void(SqlExecutor &)> onOpened;
};

template<typename Fn>
auto SqlDatabase::run(Fn fn) -> QFuture<std::invoke_result_t<Fn &, SqlExecutor &>>
{
    using T = std::invoke_result_t<Fn &, SqlExecutor &>;
    Promise<T> promise;
    QFuture<T> future = promise.future();
    submit([promise, fn = std::move(fn)](SqlExecutor *executor) mutable {
        promise.settleWith([&]() -> T {
            if (!executor)
                throw SqlError(QStringLiteral("database is closed"));
            return fn(*executor);
        });
    });
    return future;
}

template<typename Fn>
auto SqlDatabase::transaction(Fn fn) -> QFuture<std::invoke_result_t<Fn &, SqlExecutor &>>
{
    using T = std::invoke_result_t<Fn &, SqlExecutor &>;
    return run([fn = std::move(fn)](SqlExecutor &executor) mutable -> T {
        SqlTransaction transaction(executor);
        if constexpr (std::is_void_v<T>) {
            fn(executor);
            transaction.commit();
        } else {
            T result = fn(executor);
            transaction.commit();
            return result;
        }
    });
}

} // namespace tavolune
