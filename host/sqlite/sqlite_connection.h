#pragma once

#include "platform/sql_database.h"

#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace tavolune::host {

// One SQLite connection, used from one thread only: the worker thread of NativeSqlDatabase.
// Statements are prepared once per SQL text and kept for reuse, so loops of the same insert run at
// the speed of a hand-prepared statement.
class SqliteConnection final : public SqlExecutor
{
public:
    SqliteConnection() = default;
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens or creates the file; a statement that finds another connection's lock waits up to
    // busyTimeoutMs for it. Throws StorageError for a full disk, a read-only medium or a refused
    // access (here and in every statement), SqlError otherwise.
    void open(const QString &path, int busyTimeoutMs);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    qint64 execute(const QString &sql, const QVariantList &args = {}) override;
    void forEachRow(const QString &sql, const QVariantList &args,
                    const std::function<void(const RowMap &row)> &onRow) override;
    bool inTransaction() const override;

private:
    sqlite3_stmt *prepared(const QString &sql);
    void bind(sqlite3_stmt *statement, const QVariantList &args);
    [[noreturn]] void fail(const QString &what, int code);

    sqlite3 *m_db = nullptr;
    QString m_path; // for the messages
    QHash<QString, sqlite3_stmt *> m_statements;
};

} // namespace tavolune::host
