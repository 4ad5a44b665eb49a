// tavolune-tool on a shared machine and on failing storage, run as scripts run it: no write
// through another user's link, and a full disk or a read-only medium named as such.

#include "tests/support/limited_child.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tavolune {
namespace {

using testing::readFile;

// Runs the built tavolune-tool as a separate process with its own HOME, data folder and locale,
// and checks what the user reads on standard error and what is left on disk. runProcess starts the
// tool and gathers its exit status and both output streams into a ToolRun, whose lastErrorLine
// picks the final line; toolEnvironment builds the environment each run gets. One test plants a
// link in a sticky, world-writable folder and expects every writing command to refuse it. The
// other runs the tool inside a private mount namespace, on a two-megabyte tmpfs that a shell
// script first fills or remounts read-only.
struct ToolRun
{
    int status = -1;
    QString out;
    QString err;
    // What the user reads last: the error line after any log lines.
    std::string lastErrorLine() const
    {
        // Trimming first drops the trailing line break, so section -1 takes the last text line:
        // for "log\nreport: Cannot write x\n" it gives "report: Cannot write x".
        return err.trimmed().section(QLatin1Char('\n'), -1).toStdString();
    }
};

// Starts program with the given environment, waits up to 120 seconds, and returns its exit code,
// or -1 when it did not end normally, with both streams decoded as UTF-8. A timeout is only an
// expectation failure, so the streams read so far still reach the test's messages.
ToolRun runProcess(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    ToolRun result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Gives the tool a home of its own, so its application database and data folder stay inside home.
QProcessEnvironment toolEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    // LC_ALL=C.UTF-8 with LANG removed makes the tool's messages come out in English, which the
    // exact error lines compared here need; a case can put another locale back into LC_ALL.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANG"));
    // With no DISPLAY and no Qt platform named, the tool has to do its work without reaching a
    // display.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

} // namespace

TEST(ToolStorage, NoCommandWritesThroughALinkAnotherUserPlantedInASharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a link as another user needs root";
    QTemporaryDir home;
    const QString database = home.filePath(QStringLiteral("store.db"));
    const QProcessEnvironment environment = toolEnvironment(home.path());
    // A first list creates the database at database, so the later commands find an existing store.
    ASSERT_EQ(runProcess(QStringLiteral(TAVOLUNE_TOOL_PATH),
                         {QStringLiteral("--database"), database, QStringLiteral("list")},
                         environment)
                  .status,
              0);

    QTemporaryDir base;
    // QTemporaryDir makes its folder readable by its owner only; 0755 lets other users reach
    // shared beneath it.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString shared = base.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkdir(shared));
    // 01777 sets the sticky bit on a world-writable folder, the form of a shared folder such as
    // /tmp.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    // victim is the file a followed link would overwrite; its content is read back after each
    // command.
    const QString victim = home.filePath(QStringLiteral("thesis.pdf"));
    const QByteArray own("the user's own thesis\n");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(own);
    }

    const QStringList room{QStringLiteral("demo-project"), QStringLiteral("demo-room")};
    struct Case
    {
        const char *command;
        QStringList arguments; // the output path follows
        const char *prefix;    // of the error line
    };
    // Every writing command, each with its arguments before the output path; export's error line
    // carries the program's name, not the command's.
    const QList<Case> cases = {
        {"report", room, "report: "},
        {"csv", room, "csv: "},
        {"dxf", room, "dxf: "},
        {"export", {QStringLiteral("demo-project")}, "tavolune-tool: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const QString link = QDir(shared).filePath(QStringLiteral("out-%1").arg(c.command));
        // The link is made inside testing::runInLimitedChild; the lambda returns an empty string
        // when QFile::link succeeds and "(no link)" otherwise, so a failed plant shows that text
        // in the assertion.
        ASSERT_EQ(testing::runInLimitedChild({0, true},
                                             [&] {
                                                 return QFile::link(victim, link)
                                                            ? QString()
                                                            : QStringLiteral("(no link)");
                                             }),
                  QString());
        const ToolRun run = runProcess(
            QStringLiteral(TAVOLUNE_TOOL_PATH),
            QStringList{QStringLiteral("--database"), database, QString::fromLatin1(c.command)}
                << c.arguments << link,
            environment);
        // Exit status 1 is the command's failure, not a usage error, which would be 2.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.lastErrorLine(),
                  QStringLiteral("%1Cannot write %2: the link belongs to another user of this "
                                 "shared folder; it was not followed")
                      .arg(QLatin1String(c.prefix), link)
                      .toStdString());
        // The victim's bytes are unchanged and the link is still there, so the tool neither wrote
        // through it nor removed it.
        EXPECT_EQ(readFile(victim), own);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// Each case runs the tool on a small disk mounted for it alone (a mount namespace of its own),
// in the state the case's script leaves it.
TEST(ToolStorage, AFullDiskAndAReadOnlyMediumAreNamedWithTheDatabasesPath)
{
    // unshare gives the shell its own mount namespace with private propagation, so the tmpfs
    // mounted on the case's folder is seen only by that shell and its children.
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty() || ::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root and unshare";

    struct Case
    {
        const char *name;
        const char *script; // $TOOL list is run on the disk at $DISK after it
        const char *locale;
        const char *expected; // %1: the database's path
    };
    const QList<Case> cases = {
        {"reading on a full disk", "$TOOL list >/dev/null && fill", "C.UTF-8",
         "tavolune-tool: The disk is full: %1"},
        {"in French", "$TOOL list >/dev/null && fill", "fr_FR.UTF-8",
         "tavolune-tool: Le disque est plein : %1"},
        {"a first start on a full disk", "fill", "C.UTF-8", "tavolune-tool: The disk is full: %1"},
        {"a read-only medium", "$TOOL list >/dev/null && mount -o remount,ro \"$DISK\"", "C.UTF-8",
         "tavolune-tool: The medium is read-only: %1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir disk;
        // The disk is the tool's HOME, so with no --database it puts its database under disk/data,
        // which the script's tmpfs mount covers.
        QProcessEnvironment environment = toolEnvironment(disk.path());
        environment.insert(QStringLiteral("LC_ALL"), QLatin1String(c.locale));
        environment.insert(QStringLiteral("TOOL"), QStringLiteral(TAVOLUNE_TOOL_PATH));
        environment.insert(QStringLiteral("DISK"), disk.path());
        // With XDG_DATA_HOME at disk/data this is the application's own database path, the %1 of
        // the expected line.
        const QString database
            = disk.filePath(QStringLiteral("data/Tavolune/TavolunePlus/tavolune_plus.db"));
        // Afterwards the script lists what the database's folder holds, after a marker line.
        const QString script
            = QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$DISK\" || exit 99\n"
                             "fill() { dd if=/dev/zero of=\"$DISK/filler\" bs=4k 2>/dev/null; "
                             "true; }\n"
                             "%1 || exit 98\n"
                             "$TOOL list\n"
                             "status=$?\n"
                             "echo ---\n"
                             "ls -A \"$DISK/data/Tavolune/TavolunePlus\" 2>/dev/null\n"
                             "exit $status\n")
                  .arg(QLatin1String(c.script));
        // The script mounts a 2 MB tmpfs over $DISK and exits 99 if it cannot; fill writes zeros
        // with dd until no room is left, and its true keeps fill's status 0 so a case's && chain
        // goes on. A failing case script exits 98, which the expected status 1 rejects. The status
        // of the final list is kept across the marker and the ls and becomes the shell's exit
        // status.
        const ToolRun run = runProcess(unshare,
                                       {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                        QStringLiteral("private"), QStringLiteral("sh"),
                                        QStringLiteral("-c"), script},
                                       environment);
        // 99 comes only from the failed mount, so where mounting is not allowed the test skips
        // rather than fails.
        if (run.status == 99)
            GTEST_SKIP() << "this system does not let the tests mount a small disk";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.lastErrorLine(), QString::fromUtf8(c.expected).arg(database).toStdString())
            << run.err.toStdString();
        // Everything after the first "---\n" of standard output is the ls listing of the
        // database's folder.
        const QString folderAfter = run.out.section(QStringLiteral("---\n"), 1);
        // Only the first start on a full disk has no earlier list; there the folder must hold
        // nothing at all. In the other cases the database that the first list made must still be
        // there, listed first by ls.
        if (QLatin1String(c.script) == QLatin1String("fill"))
            EXPECT_EQ(folderAfter, QString()); // no empty database left behind
        else
            EXPECT_TRUE(folderAfter.startsWith(QStringLiteral("tavolune_plus.db\n")))
                << folderAfter.toStdString();
    }
}

} // namespace tavolune
