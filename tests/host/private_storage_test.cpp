// The application's data is the user's alone, whatever the umask; and a storage failure says
// what the user can do about it (free some space, use a writable medium, fix an access) with the
// file or folder concerned, instead of SQLite's "disk I/O error".

#include "core/database/local_store.h"
#include "core/errors.h"
#include "sqlite/database_files.h"
#include "sqlite/native_sqlite_service.h"
#include "sqlite/sqlite_connection.h"
#include "tests/support/limited_child.h"
#include "tests/support/private_disk.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

using namespace tavolune;
using namespace tavolune::host;
using namespace tavolune::testing;

namespace {

// lstat reports a symlink's own mode; only permission bits are kept, and a missing path gives
// mode_t(-1), which matches no expected mode.
mode_t modeOf(const QString &path)
{
    struct stat entry
    {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & 07777
                                                                     : mode_t(-1);
}

// A failed ASSERT here only returns from setMode; the calling test goes on.
void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// "cause|path" for a storage failure, the message for any other, empty for none.
QString outcomeOf(const std::function<void()> &work)
{
    // The names are indexed by the cause's integer value, so their order follows StorageError's
    // causes; a read-only failure at /d/data gives "readOnly|/d/data".
    try {
        work();
    } catch (const StorageError &error) {
        const char *names[] = {"diskFull", "readOnly", "accessDenied"};
        return QStringLiteral("%1|%2").arg(QLatin1String(names[int(error.cause())]), error.path());
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// A database in write-ahead-log mode with one row, as the program leaves it.
void makeDatabase(const QString &path)
{
    SqliteConnection connection;
    connection.open(path, 1000);
    connection.query(QStringLiteral("PRAGMA journal_mode = WAL"));
    connection.execute(QStringLiteral("CREATE TABLE projects (name TEXT)"));
    connection.execute(QStringLiteral("INSERT INTO projects VALUES ('Chaufferie')"));
}

// What the tool's "list" and the program's start do first: open and read.
void openAndRead(const QString &path)
{
    SqliteConnection connection;
    connection.open(path, 1000);
    connection.query(QStringLiteral("SELECT name FROM projects"));
}

// The service lives only for this call; await blocks until the open future settles.
std::shared_ptr<LocalStore> openStoreIn(const QString &folder, FolderUse use)
{
    NativeSqliteService service(folder, NativeSqliteService::kBusyTimeout, use);
    return await(LocalStore::open(service));
}

} // namespace

TEST(PrivateStorage, TheDataFolderAndTheDatabaseFilesAreTheUsersAloneWhateverTheUmask)
{
    // 022 and 002 would leave files readable by others and 0 writable too, so each mask checks
    // that the store sets modes itself.
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(002)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir home;
        // An open home keeps the check on what the store makes, not on what it inherits.
        setMode(home.path(), 0755);
        const QString parent = home.filePath(QStringLiteral("share"));
        const QString data = home.filePath(QStringLiteral("share/Tavolune"));
        const QString database = QDir(data).filePath(LocalStore::kDatabaseFileName);
        const mode_t previous = ::umask(mask);
        const std::shared_ptr<LocalStore> store = openStoreIn(data, FolderUse::applicationData);
        await(store->setLanguage(QStringLiteral("en"))); // a write brings the log and its index
        ::umask(previous);
        // Both folders are new, so each is made private, the parent as well as the data folder.
        EXPECT_EQ(modeOf(parent), 0700u);
        EXPECT_EQ(modeOf(data), 0700u);
        for (const QString &file : QStringList{database, database + QStringLiteral("-wal"),
                                               database + QStringLiteral("-shm")})
            EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
        await(store->close());
    }
}

// The first open makes the database; loosening the folder, the database and empty -wal and -shm
// companions to group and world read sets up what the reopen must tighten again.
TEST(PrivateStorage, FilesLeftOpenToOthersByAnEarlierVersionAreClosedAtTheNextOpen)
{
    QTemporaryDir data;
    const QString database = data.filePath(LocalStore::kDatabaseFileName);
    await(openStoreIn(data.path(), FolderUse::applicationData)->close());
    setMode(data.path(), 0755);
    setMode(database, 0644);
    for (const char *suffix : {"-wal", "-shm"}) {
        QFile companion(database + QLatin1String(suffix));
        ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
        companion.close();
        setMode(companion.fileName(), 0644);
    }
    const std::shared_ptr<LocalStore> store = openStoreIn(data.path(), FolderUse::applicationData);
    EXPECT_EQ(modeOf(data.path()), 0700u);
    for (const QString &file : QStringList{database, database + QStringLiteral("-wal"),
                                           database + QStringLiteral("-shm")})
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    await(store->close());
}

// With a chosen folder the store leaves the folder's mode alone; a new database is 0600 although
// umask 022 would have given 0644.
TEST(PrivateStorage, AFolderTheUserChoseKeepsItsModeAndOnlyANewDatabaseIsMadePrivate)
{
    QTemporaryDir chosen;
    setMode(chosen.path(), 0755);
    const QString fresh = chosen.filePath(LocalStore::kDatabaseFileName);
    const mode_t previous = ::umask(022);
    await(openStoreIn(chosen.path(), FolderUse::chosenByUser)->close());
    ::umask(previous);
    EXPECT_EQ(modeOf(chosen.path()), 0755u);
    EXPECT_EQ(modeOf(fresh), 0600u);

    // A database the user shared on purpose stays shared.
    setMode(fresh, 0640);
    await(openStoreIn(chosen.path(), FolderUse::chosenByUser)->close());
    EXPECT_EQ(modeOf(fresh), 0640u);
}

// Each case runs in a child with a small disk of its own; the outcome names the cause and the
// file or folder to act on.
TEST(PrivateStorage, AStorageFailureNamesItsCauseAndThePath)
{
    QTemporaryDir mountPoint;
    // The mount is tried once in a throwaway child; any non-empty answer means this system cannot
    // mount the disk, and the test is skipped.
    if (runInLimitedChild({},
                          [&] {
                              return mountPrivateDisk(mountPoint.path(), 256)
                                         ? QString()
                                         : QStringLiteral("no");
                          })
        != QString())
        GTEST_SKIP() << "this system does not let the tests mount a small disk";

    const QString disk = mountPoint.path();
    const QString data = QDir(disk).filePath(QStringLiteral("data"));
    const QString database = QDir(data).filePath(QStringLiteral("store.db"));
    struct Case
    {
        const char *name;
        std::function<QString()> body; // runs in the child, the disk mounted
        QString expected;
    };
    // The expected path is the database where a file is touched, and the data folder for a first
    // start that cannot create it.
    const QList<Case> cases = {
        {"reading an existing database on a full disk",
         [&] {
             prepareDatabaseFolder(data, FolderUse::applicationData);
             makeDatabase(database);
             fillDisk(disk);
             return outcomeOf([&] { openAndRead(database); });
         },
         QStringLiteral("diskFull|") + database},
        {"creating the database on a full disk",
         [&] {
             prepareDatabaseFolder(data, FolderUse::applicationData);
             fillDisk(disk);
             return outcomeOf([&] {
                 prepareDatabaseFile(database, FolderUse::applicationData);
                 makeDatabase(database);
             });
         },
         QStringLiteral("diskFull|") + database},
        {"an existing database on a read-only medium",
         [&] {
             prepareDatabaseFolder(data, FolderUse::applicationData);
             makeDatabase(database);
             remountReadOnly(disk);
             return outcomeOf([&] {
                 SqliteConnection connection;
                 connection.open(database, 1000);
                 connection.execute(QStringLiteral("INSERT INTO projects VALUES ('Nord')"));
             });
         },
         QStringLiteral("readOnly|") + database},
        {"a first start on a read-only medium",
         [&] {
             remountReadOnly(disk);
             return outcomeOf([&] { prepareDatabaseFolder(data, FolderUse::applicationData); });
         },
         QStringLiteral("readOnly|") + data},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case mounts the disk again in its own child; a failed mount gives "(no disk)",
        // which fails the expectation.
        const QString outcome = runInLimitedChild({}, [&] {
            return mountPrivateDisk(disk, 256) ? c.body() : QStringLiteral("(no disk)");
        });
        EXPECT_EQ(outcome.toStdString(), c.expected.toStdString());
    }
}

TEST(PrivateStorage, AnAccessRefusedNamesTheFileOrFolderRefused)
{
    // Setting up files the child cannot write needs them owned by root, so other users skip.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need root to set up";
    QTemporaryDir base;
    setMode(base.path(), 0755);
    const QString closed = base.filePath(QStringLiteral("closed"));
    const QString readable = base.filePath(QStringLiteral("readable"));
    ASSERT_TRUE(QDir().mkdir(closed));
    ASSERT_TRUE(QDir().mkdir(readable));
    // A root folder with no access for others, and a readable folder whose root-owned database
    // others can read but not write.
    setMode(closed, 0700);
    setMode(readable, 0755);
    const QString foreign = QDir(readable).filePath(QStringLiteral("store.db"));
    makeDatabase(foreign);
    setMode(foreign, 0644);

    // The child runs as another user: root's folder and database are not its to write.
    const QString inClosed = QDir(closed).filePath(QStringLiteral("sub"));
    // The refused path is the subfolder to be made, not the closed folder above it.
    EXPECT_EQ(runInLimitedChild({0, true},
                                [&] {
                                    return outcomeOf([&] {
                                        prepareDatabaseFolder(inClosed, FolderUse::applicationData);
                                    });
                                })
                  .toStdString(),
              QString(QStringLiteral("accessDenied|") + inClosed).toStdString());
    // Opening a readable file succeeds; the refusal comes from the write, and names the database.
    EXPECT_EQ(runInLimitedChild({0, true},
                                [&] {
                                    return outcomeOf([&] {
                                        SqliteConnection connection;
                                        connection.open(foreign, 1000);
                                        connection.execute(
                                            QStringLiteral("INSERT INTO projects VALUES ('Nord')"));
                                    });
                                })
                  .toStdString(),
              QString(QStringLiteral("accessDenied|") + foreign).toStdString());
}
