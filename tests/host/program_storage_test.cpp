// The real program on failing storage and with files it cannot read, as a user starts it.

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Each test gets its own temporary home, and the program is started with an environment built from
// it, so the data folder and database live under that home and vanish with it.
class ProgramStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        environment = tavolune::testing::programEnvironment(home);
        // PROGRAM and DISK are read only by the shell script of the full-disk test, as $PROGRAM
        // and $DISK.
        environment.insert(QStringLiteral("PROGRAM"), QStringLiteral(TAVOLUNE_PROGRAM_PATH));
        environment.insert(QStringLiteral("DISK"), home.path());
        dataFolder = home.filePath(QStringLiteral("data/Tavolune/TavolunePlus"));
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QString dataFolder;
};

} // namespace

TEST_F(ProgramStorageTest, AFileThatCannotBeReadIsNotImportedAndSaysWhy)
{
    QTemporaryDir files;
    const QString missing = files.filePath(QStringLiteral("gone.tavolune"));
    const QString folder = files.filePath(QStringLiteral("a folder.tavolune"));
    ASSERT_TRUE(QDir().mkdir(folder));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TAVOLUNE_PROGRAM_PATH), {missing, folder});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray output;
    // readAll drains what has arrived so far, so each poll appends to output; the wait ends once
    // the folder's refusal has been seen, or after 20 seconds.
    const bool said = QTest::qWaitFor(
        [&] {
            output += program.readAll();
            return output.contains("(fileIsFolder)");
        },
        20000);
    // The program is asked to end, and is killed only if it has not finished within 10 seconds;
    // the readAll afterwards collects what it printed while shutting down.
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
    output += program.readAll();
    EXPECT_TRUE(said) << output.constData();
    EXPECT_TRUE(output.contains(
        QStringLiteral("project file not imported (fileNotFound): %1").arg(missing).toUtf8()));
    EXPECT_TRUE(output.contains(
        QStringLiteral("project file not imported (fileIsFolder): %1").arg(folder).toUtf8()));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ProgramStorageTest, AFirstStartOnAFullDiskSaysSoAndLeavesNoEmptyDatabase)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    // Mounting a tmpfs needs root, and unshare gives the script a mount namespace of its own.
    if (unshare.isEmpty() || ::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root and unshare";
    // The program runs on a small full disk of its own for a few seconds, then the script lists
    // what its data folder holds.
    const QString script = QStringLiteral(
        "mkdir -p \"$DISK/data\" && mount -t tmpfs -o size=1m tmpfs \"$DISK/data\" || exit 99\n"
        "dd if=/dev/zero of=\"$DISK/data/filler\" bs=4k 2>/dev/null\n"
        "timeout 6 \"$PROGRAM\"\n"
        "echo ---\n"
        "ls -A \"$DISK/data/Tavolune/TavolunePlus\"\n");
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // With private propagation, the 1 MiB tmpfs is seen only inside this namespace and goes away
    // with it. The script exits with 99 if mkdir or mount fails. dd then fills the disk, timeout
    // stops the program after 6 seconds, and ls lists the data folder after the marker.
    run.start(unshare,
              {QStringLiteral("--mount"), QStringLiteral("--propagation"),
               QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    ASSERT_TRUE(run.waitForFinished(30000));
    // Only a failed mkdir or mount yields 99.
    if (run.exitCode() == 99)
        GTEST_SKIP() << "this system does not let the tests mount a small disk";
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_TRUE(
        output.contains(QStringLiteral("ERREUR OUVERTURE : The disk is full: %1")
                            .arg(QDir(dataFolder).filePath(QStringLiteral("tavolune_plus.db")))))
        << output.toStdString();
    // Because output is merged, an ls error on a missing folder would follow the marker. Ending on
    // "---\n" therefore means the data folder exists and holds nothing, not even an empty database
    // file.
    EXPECT_TRUE(output.endsWith(QStringLiteral("---\n"))) << output.toStdString();
}
