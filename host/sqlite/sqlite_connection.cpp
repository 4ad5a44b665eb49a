/*
 * Wraps one SQLite connection behind the SqlExecutor interface. open() creates the handle.
 * prepared() compiles each distinct SQL text once and caches it until close(). bind() maps Qt
 * values onto parameters, and execute() and forEachRow() step the statement and map results back
 * to Qt values. Every failure goes through fail(), which throws StorageError or SqlError.
 * StatementReset returns a cached statement to a clean state after each use, even when an
 * exception leaves the call.
 */
#include "sqlite/sqlite_connection.h"

#include "sqlite/database_files.h"

#include <sqlite3.h>

namespace tavolune::host {

namespace {

// Leaves a statement ready for its next use, whatever happened to this one.
class StatementReset final
{
public:
    explicit StatementReset(sqlite3_stmt *statement)
        : m_statement(statement)
    {}
    // Reset comes first, then the bindings are cleared, so the next execute or forEachRow on the
    // same text binds from scratch; this also runs on the exception path.
    ~StatementReset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementReset(const StatementReset &) = delete;
    StatementReset &operator=(const StatementReset &) = delete;

private:
    sqlite3_stmt *m_statement;
};

// QString::fromUtf8 drops a byte-order mark at the start of its input; a stored text that begins
// with U+FEFF must come back with it.
QString textFromUtf8(const char *data, int size)
{
    // Only the three-byte UTF-8 form of U+FEFF at the very start is kept; shorter input, or a mark
    // elsewhere, goes straight to fromUtf8.
    if (size >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF')
        return QChar(0xFEFF) + QString::fromUtf8(data + 3, size - 3);
    return QString::fromUtf8(data, size);
}

} // namespace

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::fail(const QString &what, int code)
{
    // An open handle gives the message of its last failure; without one only the generic text for
    // the code exists. The detail reads like "statement failed: <message> (code N)".
    const QString message
        = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    const QString detail = QStringLiteral("%1: %2 (code %3)").arg(what, message).arg(code);
    // "disk I/O error" says nothing the user can act on; a full disk, a read-only medium or a
    // refused access does.
    QString concerned;
    if (const std::optional<StorageCause> cause
        = sqliteFailureCause(code, m_db ? sqlite3_system_errno(m_db) : 0, m_path, &concerned))
        throw StorageError(*cause, concerned, detail);
    throw SqlError(detail, code);
}

void SqliteConnection::open(const QString &path, int busyTimeoutMs)
{
    close();
    m_path = path;
    const QByteArray file = path.toUtf8();
    // NOMUTEX drops SQLite's per-connection mutex, so the connection must not be used from two
    // threads at once.
    const int rc = sqlite3_open_v2(file.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; its message and system errno are
        // read before close() frees it and nulls m_db.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                     : QString::fromUtf8(sqlite3_errstr(rc));
        const int systemError = m_db ? sqlite3_system_errno(m_db) : 0;
        close();
        const QString detail = QStringLiteral("cannot open %1: %2").arg(path, message);
        QString concerned;
        if (const std::optional<StorageCause> cause
            = sqliteFailureCause(rc, systemError, path, &concerned))
            throw StorageError(*cause, concerned, detail);
        throw SqlError(detail, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A statement that meets another connection's lock retries for up to busyTimeoutMs before it
    // fails with a busy code.
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
}

void SqliteConnection::close()
{
    // Statements are finalized before the handle so that sqlite3_close_v2 frees it at once rather
    // than keeping it until they are gone.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqliteConnection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

sqlite3_stmt *SqliteConnection::prepared(const QString &sql)
{
    if (!m_db)
        throw SqlError(QStringLiteral("database is closed"));
    // The cache is keyed on the exact text: the same query with different spacing is prepared and
    // kept twice. Cached statements belong to the connection until close().
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("prepare failed"), rc);
    if (!statement)
        return nullptr; // only white space or comments: nothing to run
    // A second statement in the same text would be silently ignored by SQLite: refuse it.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        // "SELECT 1; SELECT 2" leaves the tail " SELECT 2" and is refused; "SELECT 1;  " leaves
        // only white space and is accepted.
        sqlite3_finalize(statement);
        throw SqlError(QStringLiteral("more than one statement in: %1").arg(sql));
    }
    m_statements.insert(sql, statement);
    return statement;
}

void SqliteConnection::bind(sqlite3_stmt *statement, const QVariantList &args)
{
    // Two placeholders with one value fail with "statement takes 2 arguments, 1 given" before
    // anything is bound.
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != args.size())
        throw SqlError(QStringLiteral("statement takes %1 arguments, %2 given")
                           .arg(expected)
                           .arg(args.size()));
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &value = args.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        // An invalid QVariant binds NULL; bool (as 0 or 1) and the smaller integer types all bind
        // as 64-bit integers.
        switch (value.metaType().id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(statement, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong v = value.toULongLong();
            // Unsigned values above the signed 64-bit maximum have no SQLite integer form: 2^63 is
            // refused, 2^63 − 1 is bound.
            if (v > qulonglong(std::numeric_limits<qint64>::max()))
                throw SqlError(QStringLiteral("integer argument %1 out of range").arg(index));
            rc = sqlite3_bind_int64(statement, index, qint64(v));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed at the end of
            // this case.
            rc = sqlite3_bind_text64(statement, index, utf8.constData(), utf8.size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(), bytes.size(),
                                     SQLITE_TRANSIENT);
            break;
        }
        default:
            throw SqlError(QStringLiteral("argument %1 has an unsupported type %2")
                               .arg(index)
                               .arg(QString::fromLatin1(value.typeName())));
        }
        if (rc != SQLITE_OK)
            fail(QStringLiteral("bind failed"), rc);
    }
}

qint64 SqliteConnection::execute(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *statement = prepared(sql);
    if (!statement)
        return 0;
    // Declared before bind so that a failing bind or step still resets the statement.
    StatementReset reset(statement);
    bind(statement, args);
    // The result is the growth of the connection's total change count: an UPDATE touching three
    // rows returns 3, and a SELECT returns 0. Any rows are stepped through and dropped.
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("statement failed"), rc);
    return sqlite3_total_changes64(m_db) - before;
}

void SqliteConnection::forEachRow(const QString &sql, const QVariantList &args,
                                  const std::function<void(const RowMap &row)> &onRow)
{
    sqlite3_stmt *statement = prepared(sql);
    if (!statement)
        return;
    StatementReset reset(statement);
    bind(statement, args);
    const int count = sqlite3_column_count(statement);
    QStringList names;
    names.reserve(count);
    for (int c = 0; c < count; ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
    const auto columns = std::make_shared<const QStringList>(std::move(names));

    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList values;
        values.reserve(count);
        for (int c = 0; c < count; ++c) {
            // Values follow each cell's storage type, not the declared column type, so one column
            // may give integers in one row and text in another; NULL becomes sqlNull().
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                values.append(qint64(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_FLOAT:
                values.append(sqlite3_column_double(statement, c));
                break;
            case SQLITE_TEXT: {
                const auto *text
                    = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                // The byte count is read after the text pointer, so it is the length of that UTF-8
                // form.
                values.append(textFromUtf8(text, sqlite3_column_bytes(statement, c)));
                break;
            }
            case SQLITE_BLOB: {
                const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, c));
                values.append(QByteArray(data, sqlite3_column_bytes(statement, c)));
                break;
            }
            default:
                values.append(sqlNull());
                break;
            }
        }
        onRow(RowMap(columns, std::move(values)));
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("query failed"), rc);
}

} // namespace tavolune::host
