// The suggested file name, the size limit and the atomic write.

#include "core/errors.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using testing::readFile;

// As the expectations show, each run of characters other than ASCII letters, digits and hyphens
// becomes one underscore: "a__b--c" keeps its hyphens but loses an underscore, and " é" in
// "Rénovation école" collapses to a single "_". An empty name falls back to "Projet", and
// ".tavolune" is always appended.
TEST(SuggestedFileName, FollowsTheProjectName)
{
    const struct
    {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("Rénovation école"), QStringLiteral("R_novation_cole.tavolune")},
        {QStringLiteral("  Atelier 2 "), QStringLiteral("_Atelier_2_.tavolune")},
        {QString(), QStringLiteral("Projet.tavolune")},
        {QStringLiteral("***"), QStringLiteral("_.tavolune")},
        {QStringLiteral("a__b--c"), QStringLiteral("a_b--c.tavolune")},
        {QStringLiteral("Plan_Étage\U0001F527/../x"), QStringLiteral("Plan_tage_x.tavolune")},
        {QStringLiteral("Chaufferie-Nord_2026"), QStringLiteral("Chaufferie-Nord_2026.tavolune")},
    };
    // Streaming the input name lets a failing case say which of the seven names it was.
    for (const auto &c : cases)
        EXPECT_EQ(ProjectFileService::suggestedFileName(c.name), c.expected)
            << c.name.toStdString();
}

// Throws rather than asserting, because gtest's ASSERT macros only work in functions that return
// void. resize grows the new empty file to the wanted size without writing the bytes one by one.
QString makeFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        throw std::runtime_error("cannot make the test file");
    return path;
}

// The limit is inclusive. A file of exactly kMaxFileBytes is read whole, and one byte more is
// refused as a FormatError, not as a read error.
TEST(ProjectFileRead, SizeLimitIsFiftyMebibytes)
{
    QTemporaryDir dir;
    const QString atLimit
        = makeFile(dir, QStringLiteral("limit.tavolune"), ProjectFileService::kMaxFileBytes);
    EXPECT_EQ(readProjectFile(atLimit).size(), ProjectFileService::kMaxFileBytes);

    const QString above
        = makeFile(dir, QStringLiteral("above.tavolune"), ProjectFileService::kMaxFileBytes + 1);
    // A try/catch is used instead of EXPECT_THROW so that the message text can be checked as well.
    try {
        readProjectFile(above);
        FAIL() << "a file above the limit was read";
    } catch (const FormatError &error) {
        EXPECT_STREQ(error.what(), "Project file is too large");
    }
}

// A path that does not exist and a path that names a folder both end in ProjectFileReadError
// rather than a FormatError.
TEST(ProjectFileRead, MissingFileIsAReadError)
{
    QTemporaryDir dir;
    EXPECT_THROW(readProjectFile(QDir(dir.path()).filePath(QStringLiteral("absent.tavolune"))),
                 ProjectFileReadError);
    EXPECT_THROW(readProjectFile(dir.path()), ProjectFileReadError); // a folder
}

// The bytes start exactly with the format key, so reading hands back the file as stored. Decoding
// them then gives the fixture's project name.
TEST(ProjectFileRead, SmallFileReadsWhole)
{
    const QByteArray bytes
        = readProjectFile(testing::fixturePath(QStringLiteral("project_files/minimal.tavolune")));
    EXPECT_TRUE(bytes.startsWith("{\"format\""));
    EXPECT_EQ(ProjectFileService::decode(bytes).project.name, QStringLiteral("Minimal"));
}

TEST(ProjectFileRead, FileThatAnnouncesNoSizeIsReadToItsEnd)
{
    // Like a pipe, a /proc file says it is empty and has content all the same.
    const QByteArray bytes = readProjectFile(QStringLiteral("/proc/self/status"));
    // VmRSS is one of the lines the kernel writes into this file, so finding it shows that reading
    // went on past the announced size of zero.
    EXPECT_TRUE(bytes.contains("VmRSS"));
}

// Two writes to one path. The second must replace the first, and only one file may remain in the
// folder.
TEST(AtomicWrite, ReplacesTheFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("out.tavolune"));
    writeFileAtomically(path, "first");
    writeFileAtomically(path, "second");
    EXPECT_EQ(readFile(path), QByteArray("second"));
    // entryList lists files only, so a temporary file left behind by either write would show up
    // here as a second entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.tavolune")});
}

TEST(AtomicWrite, AFailedWriteLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    // A name so long that no temporary file can sit next to it: the write fails before the
    // earlier file is touched, even for a user whom permissions do not stop.
    const QString path = QDir(dir.path()).filePath(QString(250, QLatin1Char('n')));
    {
        // The block closes the file, so "earlier" is on disk before the atomic write is tried.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // The refused write throws ProjectFileWriteError and leaves the old bytes in place.
    EXPECT_THROW(writeFileAtomically(path, "replacement"), ProjectFileWriteError);
    EXPECT_EQ(readFile(path), QByteArray("earlier"));

    // A parent folder that does not exist is a write error too; the write does not create it.
    EXPECT_THROW(
        writeFileAtomically(QDir(dir.path()).filePath(QStringLiteral("no/such/dir.tavolune")), "x"),
        ProjectFileWriteError);
}

} // namespace
} // namespace tavolune
