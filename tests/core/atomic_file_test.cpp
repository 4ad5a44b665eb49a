// The one routine every written file goes through: a failure at any step keeps the earlier file
// byte for byte, leaves no temporary file, and says why in the system's words.

#include "core/atomic_file.h"
#include "tests/support/limited_child.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The 280 bytes every case writes first; each failure must leave them byte for byte.
const QByteArray kEarlier = QByteArray("earlier content, kept whole\n").repeated(10);

// Runs the write and returns FileWriteError::reason(), or an empty string if the write succeeded;
// other exceptions are not caught.
QString reasonOf(const std::function<void()> &write)
{
    try {
        write();
    } catch (const FileWriteError &error) {
        return error.reason();
    }
    return QString();
}

QStringList filesIn(const QString &folder)
{
    // Hidden entries are included, so a leftover temporary whose name starts with a dot would
    // still be counted; folders are left out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    writeFileAtomically(path, kEarlier);
    // Sets owner read/write plus group read, a mode unlike the default, so keeping it shows that
    // replacement carries permissions over.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(path);
    writeFileAtomically(path, "new");
    EXPECT_EQ(readFile(path), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(path), permissions);
    // Only the target remains, so no temporary is left beside it.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("report.pdf")});
}

TEST(AtomicFile, ALinkIsFollowedAndStaysALink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.pdf"));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    writeFileAtomically(real, kEarlier);
    ASSERT_TRUE(QFile::link(real, link));
    writeFileAtomically(link, "through the link");
    // The write goes through to the link's target and does not replace the link with a regular
    // file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), QByteArray("through the link"));
}

// Each case aims at one step of the write; all must keep what was there and name the reason.
// The writes run in a child process, which a case may limit.
TEST(AtomicFile, EveryFailureKeepsTheEarlierFileAndGivesTheReason)
{
    struct Case
    {
        const char *name;
        // Prepares the folder, returns the path to write to.
        std::function<QString(const QString &folder)> prepare;
        // The limits the child process runs under for this case; the file-size case uses a
        // 4096-byte cap.
        ChildLimits limits;
        const char *reason;
    };
    const QList<Case> cases = {
        {"target is a folder",
         [](const QString &folder) {
             QDir(folder).mkdir(QStringLiteral("taken"));
             return QDir(folder).filePath(QStringLiteral("taken"));
         },
         {},
         "Is a directory"},
        {"missing folder",
         [](const QString &folder) { return QDir(folder).filePath(QStringLiteral("no/such.pdf")); },
         {},
         "No such file or directory"},
        {"read-only folder",
         [](const QString &folder) {
             const QString locked = QDir(folder).filePath(QStringLiteral("locked"));
             QDir(folder).mkdir(QStringLiteral("locked"));
             const QString path = QDir(locked).filePath(QStringLiteral("out.pdf"));
             // The earlier file is written before the folder is handed over and locked, so there
             // is something to keep.
             writeFileAtomically(path, kEarlier);
             handToNobody(folder);
             handToNobody(locked);
             // Owner read and execute only: the file can still be read, but no temporary can be
             // created in the folder.
             QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
             return path;
         },
         {0, true},
         "Permission denied"},
        {"disk full part-way (file size limit)",
         [](const QString &folder) {
             const QString path = QDir(folder).filePath(QStringLiteral("out.pdf"));
             // The 48 KB replacement goes past the 4096-byte cap part-way through writing, so the
             // failure happens after bytes are already written.
             writeFileAtomically(path, kEarlier);
             return path;
         },
         {4096, false},
         "File too large"},
    };
    // 12 bytes × 4000 = 48000 bytes, well above the file-size cap.
    const QByteArray replacement = QByteArray("replacement ").repeated(4000); // 48 KB
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = c.prepare(dir.path());
        // Taken before the write, whatever the path holds, so a failure that touched it would
        // show.
        const QByteArray before = readFile(path);
        const QString folder = QFileInfo(path).absolutePath();
        const QStringList filesBefore = filesIn(folder);

        // The write runs in a child process so its limits and any privilege change stay out of the
        // test process.
        const QString reason = runInLimitedChild(
            c.limits, [&] { return reasonOf([&] { writeFileAtomically(path, replacement); }); });
        EXPECT_EQ(reason.toStdString(), c.reason);
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(filesIn(folder), filesBefore);
        // Gives the owner back write access so the temporary folder can be removed after the
        // locked case.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(AtomicFile, TheMessageNamesThePathAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such.pdf"));
    try {
        writeFileAtomically(path, "x");
        FAIL() << "the write succeeded";
    } catch (const FileWriteError &error) {
        // what() joins "Cannot write", the path and the system's reason, and path() returns the
        // path as it was passed.
        EXPECT_EQ(
            error.what(),
            QStringLiteral("Cannot write %1: No such file or directory").arg(path).toStdString());
        EXPECT_EQ(error.path(), path);
    }
}

// Pieces around the writer's block size in every order: what is read back is their concatenation.
TEST(AtomicFileWriter, WritesThePiecesInOrderAndOnlyCommitPutsThemInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.tavolune"));
    // Sizes fall on both sides of 65536, with an empty piece and one spanning several blocks, so
    // pieces are split and joined across block edges.
    const QList<qsizetype> sizes{1, 65535, 2, 65536, 0, 200000, 7, 65536, 3};
    QByteArray expected;
    {
        AtomicFileWriter file(path);
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            // Each piece is filled with its own letter, so a piece written out of order changes
            // what is read back.
            const QByteArray piece(sizes.at(i), char('a' + i));
            file.write(piece);
            expected += piece;
        }
        // Nothing appears at the target until commit.
        EXPECT_FALSE(QFile::exists(path));
        file.commit();
    }
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("big.tavolune")});
}

TEST(AtomicFileWriter, DroppedBeforeCommitLeavesTheEarlierFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.tavolune"));
    writeFileAtomically(path, kEarlier);
    {
        AtomicFileWriter file(path);
        file.write(QByteArray(300000, 'x'));
        // While writing, a second file, the temporary, sits beside the earlier one.
        EXPECT_EQ(filesIn(dir.path()).size(), 2);
    }
    // Dropping the writer without commit removes the temporary and leaves the earlier file as it
    // was.
    EXPECT_EQ(readFile(path), kEarlier);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("kept.tavolune")});
}

TEST(AtomicFileWriter, RefusesAFolderAndAMissingFolderBeforeWriting)
{
    QTemporaryDir dir;
    // The constructor itself throws, EISDIR for a folder and ENOENT for a missing folder, before
    // any data is written.
    EXPECT_EQ(reasonOf([&] { AtomicFileWriter file(dir.path()); }), qt_error_string(EISDIR));
    EXPECT_EQ(reasonOf([&] { AtomicFileWriter file(dir.filePath(QStringLiteral("no/such.x"))); }),
              qt_error_string(ENOENT));
    // Neither refusal leaves a file behind.
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}
