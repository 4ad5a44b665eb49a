// tavolune-tool and the program on one database, and the export on a disk that fills up: real
// processes, as scripts and users run them.

#include "app/root/root_state.h"
#include "core/database/local_store.h"
#include "core/saved_color.h"
#include "services/project_file/project_file_service.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

#include <sqlite3.h>

namespace tavolune {
namespace {

using testing::await;
using testing::databaseOf;
using testing::failureOf;
using testing::readFile;
using testing::TempDatabases;

// A project file of one room holding supportCount supports.
QByteArray projectFile(int supportCount)
{
    QList<SupportPlacement> supports;
    const QList<SupportPlacement> demo = testing::demoSupports();
    for (int i = 0; i < supportCount; ++i) {
        SupportPlacement support = demo.at(i % demo.size());
        support.id = QStringLiteral("s-%1").arg(i);
        support.label = QStringLiteral("S%1").arg(i);
        supports.append(support);
    }
    return ProjectFileService::encode(testing::demoProject(), {testing::demoRoom()}, supports);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Starts tavolune-tool on the given database; fileSizeLimit > 0 caps the size of any file it
// writes, as a full disk would (writes fail with EFBIG instead of raising SIGXFSZ).
std::unique_ptr<QProcess> startTool(const QString &database, const QStringList &arguments,
                                    rlim_t fileSizeLimit = 0)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    process->setProcessEnvironment(environment);
    if (fileSizeLimit > 0) {
        process->setChildProcessModifier([fileSizeLimit] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process->start(QStringLiteral(TAVOLUNE_TOOL_PATH),
                   QStringList{QStringLiteral("--database"), database} + arguments);
    return process;
}

struct Finished
{
    int status = -1;
    QString out;
    QString err;
};

Finished finish(QProcess &process)
{
    // The process may have ended already while the test waited on something else; waiting for a
    // process that is no longer running would report a failure.
    if (process.state() != QProcess::NotRunning) {
        EXPECT_TRUE(process.waitForFinished(120000));
    }
    Finished done;
    done.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    done.out = QString::fromUtf8(process.readAllStandardOutput());
    done.err = QString::fromUtf8(process.readAllStandardError());
    return done;
}

// True once another connection holds the database's write lock (a transaction under way).
bool writeLockIsTaken(const QString &database)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_BUSY;
}

TEST(ToolSharedDatabase, TwentyPairsOfConcurrentImportsAllSucceed)
{
    TempDatabases dbs;
    const QString file = QDir(dbs.folder()).filePath(QStringLiteral("in.tavolune"));
    constexpr int kSupports = 300;
    writeBytes(file, projectFile(kSupports));

    QStringList ids;
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE(pair);
        auto a = startTool(dbs.databasePath(), {QStringLiteral("import"), file});
        auto b = startTool(dbs.databasePath(), {QStringLiteral("import"), file});
        for (QProcess *process : {a.get(), b.get()}) {
            const Finished done = finish(*process);
            ASSERT_EQ(done.status, 0) << done.err.toStdString();
            ids.append(done.out.trimmed());
        }
    }

    auto store = dbs.openStore();
    const QList<RowMap> integrity = await(databaseOf(*store).query("PRAGMA integrity_check"));
    ASSERT_EQ(integrity.size(), 1);
    EXPECT_EQ(integrity.first().values().first().toString(), QStringLiteral("ok"));
    EXPECT_EQ(await(store->projects()).size(), 41); // 40 imports and the demonstration project
    for (const QString &id : std::as_const(ids)) {
        const QList<Room> rooms = await(store->rooms(id));
        ASSERT_EQ(rooms.size(), 1) << id.toStdString();
        EXPECT_EQ(await(store->supports(rooms.first().id)).size(), kSupports) << id.toStdString();
    }
}

// A palette click while the tool holds the database for an import, and the program starting
// then: both wait their turn instead of failing.
TEST(ToolSharedDatabase, ThePaletteAndTheProgramsStartWaitForAnImport)
{
    TempDatabases dbs;
    const QString file = QDir(dbs.folder()).filePath(QStringLiteral("big.tavolune"));
    writeBytes(file, projectFile(40000));
    const auto opener = [&dbs] {
        return LocalStore::open(dbs.service());
    };
    RootState running(opener);
    running.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.store() || running.openFailed(); }, 30000));
    ASSERT_TRUE(running.store());

    auto import = startTool(dbs.databasePath(), {QStringLiteral("import"), file});
    ASSERT_TRUE(QTest::qWaitFor([&] { return writeLockIsTaken(dbs.databasePath()); }, 60000));
    SurfacePalette palette;
    palette.floor = 0xFF112233;
    const QFuture<void> change = running.changePalette(palette);
    ASSERT_TRUE(QTest::qWaitFor([&] { return change.isFinished(); }, 30000));
    EXPECT_EQ(failureOf(change).toStdString(), "");
    EXPECT_EQ(running.preferences().palette.floor, 0xFF112233u);
    Finished done = finish(*import);
    EXPECT_EQ(done.status, 0) << done.err.toStdString();

    import = startTool(dbs.databasePath(), {QStringLiteral("import"), file});
    ASSERT_TRUE(QTest::qWaitFor([&] { return writeLockIsTaken(dbs.databasePath()); }, 60000));
    RootState starting(opener);
    starting.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return starting.store() || starting.openFailed(); }, 30000));
    EXPECT_TRUE(starting.store());
    EXPECT_EQ(starting.preferences().palette.floor, 0xFF112233u);
    done = finish(*import);
    EXPECT_EQ(done.status, 0) << done.err.toStdString();
    EXPECT_EQ(await(running.store()->projects()).size(), 3);
}

// A palette click that still finds the database held once its wait is over: the change fails
// through its future, for the screen to show, and the palette shown stays the stored one.
TEST(ToolSharedDatabase, APaletteWriteThatOutwaitsTheTimeoutFailsVisibly)
{
    QTemporaryDir dir;
    host::NativeSqliteService impatient(dir.path(), std::chrono::milliseconds(200));
    RootState state([&impatient] { return LocalStore::open(impatient); });
    state.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.store() || state.openFailed(); }, 30000));
    ASSERT_TRUE(state.store());
    const quint32 shown = state.preferences().palette.floor;

    sqlite3 *other = nullptr;
    const QString database = QDir(dir.path()).filePath(LocalStore::kDatabaseFileName);
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    SurfacePalette palette;
    palette.floor = 0xFF445566;
    QFuture<void> change = state.changePalette(palette);
    ASSERT_TRUE(QTest::qWaitFor([&] { return change.isFinished(); }, 30000));
    EXPECT_TRUE(failureOf(change).contains(QStringLiteral("database is locked")))
        << failureOf(change).toStdString();
    EXPECT_EQ(state.preferences().palette.floor, shown);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    change = state.changePalette(palette);
    ASSERT_TRUE(QTest::qWaitFor([&] { return change.isFinished(); }, 30000));
    EXPECT_EQ(failureOf(change).toStdString(), "");
    EXPECT_EQ(state.preferences().palette.floor, 0xFF445566u);
}

// A disk that fills up during the export: the tool says why and fails, the file that was there
// stays as it was, and nothing else is left beside it.
TEST(ToolSharedDatabase, AnExportThatCannotBeWrittenFailsAndKeepsTheEarlierFile)
{
    TempDatabases dbs;
    const QString file = QDir(dbs.folder()).filePath(QStringLiteral("in.tavolune"));
    writeBytes(file, projectFile(2000));
    auto import = startTool(dbs.databasePath(), {QStringLiteral("import"), file});
    const Finished imported = finish(*import);
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const QString projectId = imported.out.trimmed();

    QTemporaryDir outDir;
    const QString target = outDir.filePath(QStringLiteral("out.tavolune"));
    const QByteArray earlier = QByteArray("the export of last week\n").repeated(100);
    writeBytes(target, earlier);
    ASSERT_GT(projectFile(2000).size(), 256 * 1024);

    auto exporting
        = startTool(dbs.databasePath(), {QStringLiteral("export"), projectId, target}, 256 * 1024);
    const Finished done = finish(*exporting);
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err.toStdString(),
              QStringLiteral("tavolune-tool: Cannot write %1: File too large\n")
                  .arg(target)
                  .toStdString());
    EXPECT_EQ(readFile(target), earlier);
    EXPECT_EQ(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out.tavolune")});
}

// A customer's database given by mistake with --database: refused with the reason, untouched.
TEST(ToolSharedDatabase, ADatabaseOfAnotherProgramIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("customers.db"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);"
                           "INSERT INTO customers (name) VALUES ('Dupont');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const QByteArray before = readFile(database);
    const QString file = dir.filePath(QStringLiteral("in.tavolune"));
    writeBytes(file, projectFile(3));

    auto import = startTool(database, {QStringLiteral("import"), file});
    const Finished done = finish(*import);
    EXPECT_EQ(done.status, 1);
    EXPECT_TRUE(done.err.contains(QStringLiteral("not a Tavolune+ database")))
        << done.err.toStdString();
    EXPECT_EQ(readFile(database), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("customers.db"), QStringLiteral("in.tavolune")}));
}

} // namespace
} // namespace tavolune
