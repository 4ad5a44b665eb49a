/*
 * Tests the asynchronous SQLite layer through its public calls. An opened database takes jobs
 * through execute, query, run and transaction, and each returned future is resolved with await or
 * read with failureOf. The tests check how row values keep their storage class, argument binding,
 * job order on one worker thread, transactions and transactions inside transactions, and the open
 * callbacks with user_version. They also check refusal after close and a second connection waiting
 * on the first one's write lock. Each test creates its own TempDatabases.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Opens plain.db in the test folder at the given version and passes the callbacks through. Later
// calls with the same TempDatabases reach the same file, which the upgrade, failed-create and
// two-writer tests rely on.
std::shared_ptr<SqlDatabase> openPlain(TempDatabases &dbs, SqlOpenCallbacks callbacks = {},
                                       int version = 1)
{
    return await(dbs.service().openDatabase(QDir(dbs.folder()).filePath("plain.db"), version,
                                            std::move(callbacks)));
}

} // namespace

TEST(SqliteLayer, RowsKeepTheStorageClass)
{
    TempDatabases dbs;
    auto db = openPlain(dbs);
    // The columns are declared without types, so each value keeps the storage class it was bound
    // with instead of one imposed by column affinity.
    await(db->execute("CREATE TABLE t (a, b, c, d, e)"));
    await(db->execute("INSERT INTO t VALUES (?, ?, ?, ?, ?)",
                      {qint64(1), 1.0, QString("1"), sqlNull(), QByteArray("\x01\x02", 2)}));
    const QList<RowMap> rows = await(db->query("SELECT * FROM t"));
    ASSERT_EQ(rows.size(), 1);
    const RowMap &row = rows.first();
    // Row keys follow the column order of the table.
    EXPECT_EQ(row.keys(), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(row.value(u"a").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(row.value(u"b").metaType().id(), QMetaType::Double);
    EXPECT_EQ(row.value(u"c").metaType().id(), QMetaType::QString);
    // SQL NULL comes back as a marker that isSqlNull recognises. A column that is not in the row
    // gives an invalid QVariant instead, as the last check shows.
    EXPECT_TRUE(isSqlNull(row.value(u"d")));
    EXPECT_EQ(row.value(u"e").toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_FALSE(row.value(u"missing").isValid());
}

TEST(SqliteLayer, ArgumentsAreBoundNeverSpliced)
{
    TempDatabases dbs;
    auto db = openPlain(dbs);
    await(db->execute("CREATE TABLE t (name TEXT)"));
    // If this text were spliced into the SQL, it would close the literal and drop the table. Bound
    // as an argument, it must come back unchanged.
    const QString hostile = "x'); DROP TABLE t; --";
    await(db->execute("INSERT INTO t VALUES (?)", {hostile}));
    const QList<RowMap> rows = await(db->query("SELECT name FROM t WHERE name = ?", {hostile}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(u"name"), hostile);
    // A text holding two statements is refused rather than half run.
    EXPECT_FALSE(failureOf(db->execute("DELETE FROM t; DROP TABLE t")).isEmpty());
    // The row count after the refused text shows that neither the DELETE nor the DROP ran.
    EXPECT_EQ(await(db->query("SELECT * FROM t")).size(), 1);
    // A placeholder with no argument to bind must fail.
    EXPECT_FALSE(failureOf(db->execute("INSERT INTO t VALUES (?)", {})).isEmpty());
}

TEST(SqliteLayer, JobsRunInSubmissionOrderOnOneThread)
{
    TempDatabases dbs;
    auto db = openPlain(dbs);
    await(db->execute("CREATE TABLE t (n INTEGER)"));
    // Counts jobs that ran on a thread other than job 0's; it stays 0 only if all 200 jobs shared
    // one thread.
    std::atomic<int> distinctThreads{0};
    std::thread::id first;
    QList<QFuture<void>> futures;
    for (int i = 0; i < 200; ++i) {
        futures.append(db->run([i, &first, &distinctThreads](SqlExecutor &ex) {
            if (i == 0)
                first = std::this_thread::get_id();
            else if (std::this_thread::get_id() != first)
                ++distinctThreads;
            ex.execute("INSERT INTO t VALUES (?)", {qint64(i)});
        }));
    }
    for (auto &f : futures)
        f.waitForFinished();
    EXPECT_EQ(distinctThreads.load(), 0);
    // That one thread is not the test's own thread.
    EXPECT_NE(first, std::this_thread::get_id());
    // Rowid order is insertion order, so row i holding value i shows that the jobs ran in
    // submission order.
    const QList<RowMap> rows = await(db->query("SELECT n FROM t ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(rows[i].value(u"n").toInt(), i);
}

TEST(SqliteLayer, TransactionRollsBackUnlessItCommits)
{
    TempDatabases dbs;
    auto db = openPlain(dbs);
    await(db->execute("CREATE TABLE t (n INTEGER UNIQUE)"));
    // The second insert breaks the UNIQUE constraint. The failure text carries SQLite's message,
    // and the empty table shows the first insert was rolled back with it.
    const QString failure = failureOf(db->transaction([](SqlExecutor &ex) {
        ex.execute("INSERT INTO t VALUES (1)");
        ex.execute("INSERT INTO t VALUES (1)"); // conflict
    }));
    EXPECT_TRUE(failure.contains("UNIQUE")) << failure.toStdString();
    EXPECT_TRUE(await(db->query("SELECT * FROM t")).isEmpty());

    // A transaction callback may return a value, which the future delivers once the transaction
    // commits.
    const int value = await(db->transaction([](SqlExecutor &ex) {
        ex.execute("INSERT INTO t VALUES (2)");
        return 42;
    }));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(await(db->query("SELECT * FROM t")).size(), 1);
}

TEST(SqliteLayer, OpenRunsCreateThenUpgradeWithTheVersion)
{
    TempDatabases dbs;
    QStringList calls;
    SqlOpenCallbacks callbacks;
    // Each callback records its call, so the order across three opens can be checked at the end.
    callbacks.onConfigure = [&](SqlExecutor &) {
        calls.append("configure");
    };
    callbacks.onCreate = [&](SqlExecutor &ex, int v) {
        calls.append(QString("create %1").arg(v));
        ex.execute("CREATE TABLE t (n)");
    };
    callbacks.onUpgrade = [&](SqlExecutor &, int from, int to) {
        calls.append(QString("upgrade %1 %2").arg(from).arg(to));
    };
    // Expected order: the first open of a new file configures, then creates at 1. Reopening at 3
    // configures, then upgrades 1 to 3. Reopening at 3 again only configures, because the version
    // already matches.
    auto db = openPlain(dbs, callbacks, 1);
    await(db->close());
    db.reset();
    db = openPlain(dbs, callbacks, 3);
    // After the upgrade, user_version holds the version passed to the open.
    EXPECT_EQ(await(db->query("PRAGMA user_version")).first().values().first().toInt(), 3);
    db.reset();
    db = openPlain(dbs, callbacks, 3);
    EXPECT_EQ(calls,
              QStringList({"configure", "create 1", "configure", "upgrade 1 3", "configure"}));
}

TEST(SqliteLayer, FailedCreateLeavesNoVersion)
{
    TempDatabases dbs;
    SqlOpenCallbacks callbacks;
    // The create step makes a table and then fails, so the test can check that the table went too.
    callbacks.onCreate = [](SqlExecutor &ex, int) {
        ex.execute("CREATE TABLE t (n)");
        ex.execute("NOT SQL");
    };
    const QString path = QDir(dbs.folder()).filePath("plain.db");
    EXPECT_FALSE(failureOf(dbs.service().openDatabase(path, 2, callbacks)).isEmpty());
    // Reopened at 0 with no callbacks, the file shows user_version 0 and an empty sqlite_master.
    // The failed create left neither its version nor its table.
    auto db = openPlain(dbs, {}, 0);
    EXPECT_EQ(await(db->query("PRAGMA user_version")).first().values().first().toInt(), 0);
    EXPECT_TRUE(await(db->query("SELECT name FROM sqlite_master")).isEmpty());
}

TEST(SqliteLayer, ClosedDatabaseRefusesJobs)
{
    TempDatabases dbs;
    auto db = openPlain(dbs);
    await(db->close());
    // A job submitted after close fails with a message containing "closed".
    const QString failure = failureOf(db->query("SELECT 1"));
    EXPECT_TRUE(failure.contains("closed")) << failure.toStdString();
}

TEST(SqliteLayer, TextKeepsALeadingByteOrderMark)
{
    TempDatabases dbs;
    auto db = openPlain(dbs);
    await(db->execute("CREATE TABLE t (s TEXT)"));
    // U+FEFF at the start of the text must be stored and read back as a character, not dropped as
    // a byte order mark.
    const QString marked = QChar(0xFEFF) + QStringLiteral("note");
    await(db->execute("INSERT INTO t VALUES (?)", {marked}));
    EXPECT_EQ(await(db->query("SELECT s FROM t")).first().value(u"s").toString(), marked);
}

TEST(SqliteLayer, ATransactionInsideAnotherIsUndoneAlone)
{
    TempDatabases dbs;
    auto db = openPlain(dbs);
    await(db->execute("CREATE TABLE t (n INTEGER UNIQUE)"));
    await(db->transaction([](SqlExecutor &ex) {
        ex.execute("INSERT INTO t VALUES (1)");
        try {
            // Leaving the try block without commit undoes only what inner covered. Value 2 goes,
            // while 1 from the outer part stays.
            SqlTransaction inner(ex);
            ex.execute("INSERT INTO t VALUES (2)");
            ex.execute("INSERT INTO t VALUES (1)"); // conflict: only the inner part goes
            inner.commit();
        } catch (const SqlError &) {
        }
        // The outer transaction stays usable after the inner undo: this one commits 3, so the
        // stored rows are 1 and 3.
        SqlTransaction kept(ex);
        ex.execute("INSERT INTO t VALUES (3)");
        kept.commit();
    }));
    QList<int> stored;
    for (const RowMap &row : await(db->query("SELECT n FROM t ORDER BY n")))
        stored.append(row.value(u"n").toInt());
    EXPECT_EQ(stored, QList<int>({1, 3}));
}

// Two connections to one file, as the program and tavolune-tool have: a writer that finds the
// other one mid-transaction waits for it instead of failing with "database is locked".
TEST(SqliteLayer, ASecondWriterWaitsForTheFirst)
{
    TempDatabases dbs;
    auto first = openPlain(dbs);
    await(first->execute("CREATE TABLE t (n INTEGER)"));
    auto second = openPlain(dbs);
    // Both connections use write-ahead journal mode, in which a reader does not block the writer.
    EXPECT_EQ(await(second->query("PRAGMA journal_mode")).first().values().first().toString(),
              QStringLiteral("wal"));

    // These flags order the two threads. holding means the first transaction has written and holds
    // the write lock; secondStarted means the second job is about to ask for that lock.
    std::atomic<bool> holding{false};
    std::atomic<bool> secondStarted{false};
    QFuture<void> holder = first->transaction([&](SqlExecutor &ex) {
        ex.execute("INSERT INTO t VALUES (1)");
        holding = true;
        while (!secondStarted)
            std::this_thread::yield();
        // Long enough for the second writer to meet the lock, far below the busy timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ex.execute("INSERT INTO t VALUES (2)");
    });
    // The test thread waits until the first transaction holds the lock before it submits the
    // second writer.
    while (!holding)
        std::this_thread::yield();
    QFuture<void> waiting = second->run([&](SqlExecutor &ex) {
        secondStarted = true; // just before it asks for the lock the first one holds
        SqlTransaction transaction(ex);
        ex.execute("INSERT INTO t VALUES (3)");
        transaction.commit();
    });
    // Neither future fails, and rowid order 1, 2, 3 shows that the second writer's insert landed
    // after the first transaction committed.
    EXPECT_EQ(failureOf(waiting), QString());
    EXPECT_EQ(failureOf(holder), QString());
    QList<int> stored;
    for (const RowMap &row : await(second->query("SELECT n FROM t ORDER BY rowid")))
        stored.append(row.value(u"n").toInt());
    EXPECT_EQ(stored, QList<int>({1, 2, 3}));
}
