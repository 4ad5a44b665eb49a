// The real program started the way the desktop starts it for a double-clicked project file.

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Project names stored in the database of this data folder, read without disturbing the program.
QStringList storedProjects(const QString &databasePath)
{
    QStringList names;
    if (!QFile::exists(databasePath))
        return names;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM projects ORDER BY name", -1, &statement,
                               nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                names.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

class ProgramFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        environment = tavolune::testing::programEnvironment(home);
        database = home.filePath(QStringLiteral("data/Tavolune/TavolunePlus/tavolune_plus.db"));
    }

    void start(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TAVOLUNE_PROGRAM_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    static void stop(QProcess &process)
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QString database;
};

} // namespace

TEST_F(ProgramFilesTest, AFileGivenAtStartIsImportedAndALaterStartHandsItsFileOver)
{
    // A project of one room opens straight on it: a room question (a dialog) would hold the
    // handed-over file back until it is answered, which nobody does here.
    QProcess first;
    start(first,
          {tavolune::testing::fixturePath(QStringLiteral("project_files/minimal.tavolune"))});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storedProjects(database).contains(QStringLiteral("Minimal")); }, 20000))
        << first.readAll().constData();

    QProcess second;
    start(second,
          {tavolune::testing::fixturePath(QStringLiteral("project_files/current.tavolune"))});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return storedProjects(database).contains(QStringLiteral("Chaufferie Nord")); },
        20000));
    EXPECT_EQ(first.state(), QProcess::Running); // the first one did the import

    stop(first);
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(ProgramFilesTest, ARefusedFileAddsNothing)
{
    QTemporaryDir files;
    const QString notAProject = files.filePath(QStringLiteral("notes.tavolune"));
    QFile file(notAProject);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are not the notes you are looking for");
    file.close();

    QProcess program;
    start(program, {notAProject});
    // The refusal is logged when the import gives up; the database then holds the demo alone.
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output += program.readAll();
            return output.contains("Project file not imported");
        },
        20000));
    const QStringList projects = storedProjects(database);
    EXPECT_EQ(projects.size(), 1) << projects.join(QLatin1Char(',')).toStdString();
    stop(program);
}
