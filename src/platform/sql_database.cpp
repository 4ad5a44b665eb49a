/*
 * Implements the non-virtual parts of the database layer. query() collects the rows that
 * forEachRow() streams. SqlTransaction opens a transaction, or a savepoint when one is already
 * open, and on destruction undoes it unless commit() ran. The asynchronous execute() and query()
 * wrap the synchronous calls in run() jobs.
 */
#include "platform/sql_database.h"

namespace tavolune {

SqlError::SqlError(const QString &message, int code)
    : std::runtime_error(message.toStdString())
    , m_code(code)
{}

QList<RowMap> SqlExecutor::query(const QString &sql, const QVariantList &args)
{
    QList<RowMap> rows;
    forEachRow(sql, args, [&rows](const RowMap &row) { rows.append(row); });
    return rows;
}

SqlTransaction::SqlTransaction(SqlExecutor &executor)
    : m_executor(executor)
    , m_nested(executor.inTransaction())
{
    // Whether this is a savepoint is decided once, from the executor's state at construction, and
    // that choice steers commit() and the rollback alike.
    m_executor.execute(m_nested ? QStringLiteral("SAVEPOINT nested")
                                : QStringLiteral("BEGIN IMMEDIATE"));
}

SqlTransaction::~SqlTransaction()
{
    if (m_done)
        return;
    try {
        if (m_nested) {
            // Rolling back to a savepoint keeps the savepoint, so it is released afterwards,
            // leaving the outer transaction open.
            m_executor.execute(QStringLiteral("ROLLBACK TO nested"));
            m_executor.execute(QStringLiteral("RELEASE nested"));
        } else {
            m_executor.execute(QStringLiteral("ROLLBACK"));
        }
    } catch (...) {
        // SQLite may already have rolled back on its own (after a full disk, for instance).
    }
}

void SqlTransaction::commit()
{
    m_executor.execute(m_nested ? QStringLiteral("RELEASE nested") : QStringLiteral("COMMIT"));
    m_done = true;
}

QFuture<qint64> SqlDatabase::execute(const QString &sql, const QVariantList &args)
{
    // sql and args are captured by value because the job runs later, on the worker thread.
    return run([sql, args](SqlExecutor &executor) { return executor.execute(sql, args); });
}

QFuture<QList<RowMap>> SqlDatabase::query(const QString &sql, const QVariantList &args)
{
    return run([sql, args](SqlExecutor &executor) { return executor.query(sql, args); });
}

} // namespace tavolune
