// The open takes a file as it is or not at all: a file of another program or of a newer release
// is refused untouched, and a failure at any step of an accepted open leaves the file as it was.

#include "platform/sql_database.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

#include <sqlite3.h>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Builds a file with the plain C API, as another program would.
void makeDatabase(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // An ASSERT inside a void helper returns from the helper only, not from the calling test.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // sqlite3_exec runs each statement of the text in turn. On failure, error holds a message that
    // sqlite3_free releases; on success it stays null, which sqlite3_free accepts.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Hidden files are listed too, so any extra file an open leaves in the folder shows up in the
// comparison, whatever its name.
QStringList everyFileIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Tables the store never uses, given two rows so that the file has content to compare byte for
// byte.
const char *const kCustomers = "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);"
                               "INSERT INTO customers (name) VALUES ('Dupont'), ('Martin');";

// Throws before the statement whose turn comes up: every statement the open's callbacks run is
// a point where a failure can be injected.
class FailingExecutor final : public SqlExecutor
{
public:
    FailingExecutor(SqlExecutor &inner, int &countdown)
        : m_inner(inner)
        , m_countdown(countdown)
    {}
    // Every statement, write or read, counts down first, so both execute and forEachRow are points
    // where a failure can be injected.
    qint64 execute(const QString &sql, const QVariantList &args) override
    {
        tick(sql);
        return m_inner.execute(sql, args);
    }
    void forEachRow(const QString &sql, const QVariantList &args,
                    const std::function<void(const RowMap &row)> &onRow) override
    {
        tick(sql);
        m_inner.forEachRow(sql, args, onRow);
    }
    // Not counted: asking about the transaction state runs no statement.
    bool inTransaction() const override { return m_inner.inTransaction(); }

private:
    void tick(const QString &sql)
    {
        // The countdown is held by reference and shared by every FailingExecutor of one open, so
        // the Nth statement overall throws. With failAt 3, statements 1 and 2 pass and the third
        // throws before it reaches the database; after that the count goes negative and never
        // throws again.
        if (--m_countdown == 0)
            throw SqlError(QStringLiteral("injected failure before: %1").arg(sql));
    }
    SqlExecutor &m_inner;
    int &m_countdown;
};

// Wraps a real service and routes every open callback through a FailingExecutor over one shared
// countdown. One failAt value therefore picks a single statement across the whole open.
class FailingService final : public SqliteService
{
public:
    FailingService(SqliteService &inner, int failAt)
        : m_inner(inner)
        , m_countdown(std::make_shared<int>(failAt))
    {}
    QString databasesPath() const override { return m_inner.databasesPath(); }
    QFuture<std::shared_ptr<SqlDatabase>> openDatabase(const QString &path, int version,
                                                       SqlOpenCallbacks callbacks) override
    {
        // The callbacks keep the counter through a shared pointer, so they can run after
        // openDatabase returns and still update the value reachedTheFailure reads.
        const auto countdown = m_countdown;
        // wrap turns each callback into one that gets a FailingExecutor in place of the real
        // executor and forwards the remaining arguments, such as the version for onCreate or from
        // and to for onUpgrade. An empty callback is skipped.
        auto wrap = [countdown](auto callback) {
            return [countdown, callback](SqlExecutor &executor, auto... args) {
                FailingExecutor failing(executor, *countdown);
                if (callback)
                    callback(failing, args...);
            };
        };
        SqlOpenCallbacks wrapped;
        wrapped.onConfigure = wrap(callbacks.onConfigure);
        wrapped.onInspect = wrap(callbacks.onInspect);
        wrapped.onCreate = wrap(callbacks.onCreate);
        wrapped.onUpgrade = wrap(callbacks.onUpgrade);
        wrapped.onOpened = wrap(callbacks.onOpened);
        return m_inner.openDatabase(path, version, std::move(wrapped));
    }
    // A count at or below zero means the open reached the chosen statement. Above zero, the open
    // ran fewer than failAt statements and nothing was injected.
    bool reachedTheFailure() const { return *m_countdown <= 0; }

private:
    SqliteService &m_inner;
    std::shared_ptr<int> m_countdown;
};

} // namespace

TEST(StoreOpenSafety, FilesThatAreNotOursAreRefusedUntouched)
{
    struct Case
    {
        const char *name;
        QByteArray sql;
        const char *message;
    };
    const QByteArray customers(kCustomers);
    // The cases vary the version and the journal mode, and one includes a table the store uses.
    // The refusal therefore cannot rest on the version alone or on none of the store's tables
    // being present.
    const QList<Case> cases = {
        {"foreign tables, version 0", customers, "not a Tavolune+ database"},
        {"foreign tables, version 2", customers + "PRAGMA user_version = 2;",
         "not a Tavolune+ database"},
        {"foreign tables, version 99", customers + "PRAGMA user_version = 99;",
         "not a Tavolune+ database"},
        {"foreign tables in write-ahead mode",
         "PRAGMA journal_mode = WAL;" + customers + "PRAGMA user_version = 2;",
         "not a Tavolune+ database"},
        {"one of our tables among foreign ones",
         customers + "CREATE TABLE projects (id TEXT); PRAGMA user_version = 2;",
         "not a Tavolune+ database"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabases dbs;
        makeDatabase(dbs.databasePath(), c.sql.constData());
        const QByteArray before = readFile(dbs.databasePath());
        // A second attempt must meet the same refusal, the same bytes and a folder holding only
        // the database file. The first refusal left nothing that changes the next open.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString failure = failureOf(LocalStore::open(dbs.service()));
            EXPECT_TRUE(failure.contains(QLatin1String(c.message))) << failure.toStdString();
            EXPECT_EQ(readFile(dbs.databasePath()), before);
            EXPECT_EQ(everyFileIn(dbs.folder()), QStringList{LocalStore::kDatabaseFileName});
        }
    }
}

TEST(StoreOpenSafety, ANewerVersionIsRefusedUntouched)
{
    TempDatabases dbs;
    {
        auto store = dbs.openStore();
        // Version 3 is above the 2 that the store's open writes.
        await(databaseOf(*store).execute("PRAGMA user_version = 3"));
        await(store->close());
    }
    const QByteArray before = readFile(dbs.databasePath());
    const QString failure = failureOf(LocalStore::open(dbs.service()));
    EXPECT_TRUE(failure.contains("created by a newer version of Tavolune+"))
        << failure.toStdString();
    EXPECT_EQ(readFile(dbs.databasePath()), before);
    EXPECT_EQ(everyFileIn(dbs.folder()), QStringList{LocalStore::kDatabaseFileName});
}

TEST(StoreOpenSafety, AnEmptyFileOrAnEmptyDatabaseIsInitialised)
{
    // Neither case holds a table, and the open must create and seed both: one project and three
    // templates.
    const QList<std::pair<const char *, std::function<void(const QString &)>>> cases = {
        {"0-byte file",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"database without tables",
         [](const QString &path) {
             // Creating and then dropping a table gives a real database file with an empty schema,
             // unlike the 0-byte case.
             makeDatabase(path, "CREATE TABLE scratch (a); DROP TABLE scratch;");
         }},
    };
    for (const auto &[name, prepare] : cases) {
        SCOPED_TRACE(name);
        TempDatabases dbs;
        prepare(dbs.databasePath());
        auto store = dbs.openStore();
        EXPECT_EQ(await(store->projects()).size(), 1);
        EXPECT_EQ(await(store->supportTemplates()).size(), 3);
    }
}

// Every statement of the open is made to fail in turn, from the version check through the column
// steps and the seeds: each time the file stays byte for byte what it was, and the next open
// with nothing failing still succeeds.
TEST(StoreOpenSafety, AFailureAtAnyStepLeavesTheFileAsItWas)
{
    // The starts cover a new file, an upgrade from version 1, a template table rebuild and a
    // current file whose seeds must run again. Together they put creation, upgrade and seed
    // statements among the failure points.
    const QList<std::pair<const char *, std::function<void(TempDatabases &)>>> starts = {
        {"0-byte file",
         [](TempDatabases &dbs) {
             QFile file(dbs.databasePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"version-1 file",
         [](TempDatabases &dbs) {
             installFixture("version1.db", dbs.folder());
         }},
        {"legacy template columns",
         [](TempDatabases &dbs) {
             installFixture("legacy_templates.db", dbs.folder());
         }},
        {"current file whose seeds run again",
         [](TempDatabases &dbs) {
             // Removing the demo project, every template and every setting, flags included, makes
             // the next open run each seed again.
             auto store = dbs.openStore();
             await(store->deleteProject("demo-project"));
             await(databaseOf(*store).execute("DELETE FROM support_templates"));
             await(databaseOf(*store).execute("DELETE FROM settings"));
             await(store->close());
         }},
    };
    for (const auto &[name, prepare] : starts) {
        SCOPED_TRACE(name);
        TempDatabases dbs;
        prepare(dbs);
        const QByteArray before = readFile(dbs.databasePath());
        const QStringList filesBefore = everyFileIn(dbs.folder());
        bool opened = false;
        // failAt climbs from 1, failing statement 1, then 2, and so on. The first value the open
        // never reaches means it ran all its statements, and that open must succeed. The 1000 cap
        // bounds the loop.
        for (int failAt = 1; failAt < 1000 && !opened; ++failAt) {
            SCOPED_TRACE(failAt);
            FailingService failing(dbs.service(), failAt);
            const QString failure = failureOf(LocalStore::open(failing));
            if (!failing.reachedTheFailure()) {
                EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
                opened = true;
                break;
            }
            EXPECT_TRUE(failure.contains("injected failure")) << failure.toStdString();
            // For every failAt, the file bytes and the folder's file list must match what they
            // were before the first attempt.
            ASSERT_EQ(readFile(dbs.databasePath()), before);
            ASSERT_EQ(everyFileIn(dbs.folder()), filesBefore);
        }
        EXPECT_TRUE(opened);
        // After the run with nothing failing, a plain open also works and finds the seeded
        // templates.
        auto store = dbs.openStore();
        EXPECT_FALSE(await(store->supportTemplates()).isEmpty());
    }
}
