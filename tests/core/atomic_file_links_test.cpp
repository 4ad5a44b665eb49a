// A link planted by another user in a shared folder (/tmp and the like) never turns a write into
// the replacement of one of the writer's own files, nor into a file where the other user chose.
// Links are followed exactly where the kernel's protected_symlinks rule would follow them.

#include "core/atomic_file.h"
#include "tests/support/limited_child.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

const QByteArray kOwnContent("the writer's own file, kept whole\n");

enum class Planter { otherUser, writer };

// Makes a symbolic link as the given user; empty when it was made.
QString plantLink(Planter planter, const QString &target, const QString &link)
{
    const auto make = [&] {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
                       == 0
                   ? QString()
                   : QStringLiteral("symlink: %1").arg(qt_error_string(errno));
    };
    return planter == Planter::writer ? make() : runInLimitedChild({0, true}, make);
}

QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

} // namespace

TEST(AtomicFileLinks, FollowsALinkOnlyWhereTheKernelsProtectedSymlinksRuleWould)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a link as another user needs root";

    struct Case
    {
        const char *name;
        mode_t folderMode;
        bool folderOfOtherUser;
        // The links from the written name on, each planted in the shared folder by its user.
        QList<Planter> chain;
        bool dangling;
        bool followed;
    };
    const QList<Case> cases = {
        {"another user's link in a sticky world-writable folder",
         01777,
         false,
         {Planter::otherUser},
         false,
         false},
        {"another user's dangling link there", 01777, false, {Planter::otherUser}, true, false},
        {"the writer's own link to another user's, both there",
         01777,
         false,
         {Planter::writer, Planter::otherUser},
         false,
         false},
        {"the writer's own link there", 01777, false, {Planter::writer}, false, true},
        {"the writer's own dangling link there", 01777, false, {Planter::writer}, true, true},
        {"the link of the sticky folder's owner", 01777, true, {Planter::otherUser}, false, true},
        {"another user's link in a world-writable folder without the sticky bit",
         0777,
         false,
         {Planter::otherUser},
         false,
         true},
        {"another user's link in that user's own folder",
         0755,
         true,
         {Planter::otherUser},
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;  // the writer's private files
        QTemporaryDir base; // holds the shared folder
        const QString shared = base.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkdir(shared));
        if (c.folderOfOtherUser)
            handToNobody(shared);
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);

        const QString victim = own.filePath(QStringLiteral("thesis.pdf"));
        if (!c.dangling)
            writeFileAtomically(victim, kOwnContent);
        // The chain ends at the victim; each earlier link points at the next one.
        QString next = victim;
        for (qsizetype i = c.chain.size() - 1; i >= 0; --i) {
            const QString link = QDir(shared).filePath(i == 0 ? QStringLiteral("report.pdf")
                                                              : QStringLiteral("hop%1.pdf").arg(i));
            ASSERT_EQ(plantLink(c.chain.at(i), next, link), QString());
            next = link;
        }
        const QString written = next;
        const QStringList sharedBefore = entriesIn(shared);

        QString failure;
        try {
            writeFileAtomically(written, "the report");
        } catch (const FileWriteError &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (c.followed) {
            EXPECT_EQ(failure, QString());
            EXPECT_EQ(readFile(victim), QByteArray("the report"));
        } else {
            EXPECT_EQ(failure.toStdString(),
                      QStringLiteral("Cannot write %1: the link belongs to another user of this "
                                     "shared folder; it was not followed")
                          .arg(written)
                          .toStdString());
            EXPECT_EQ(QFileInfo::exists(victim), !c.dangling);
            if (!c.dangling) {
                EXPECT_EQ(readFile(victim), kOwnContent);
            }
            EXPECT_EQ(entriesIn(own.path()),
                      c.dangling ? QStringList() : QStringList{QStringLiteral("thesis.pdf")});
        }
        // The links stay links, and no temporary file is left in the shared folder.
        EXPECT_EQ(entriesIn(shared), sharedBefore);
        EXPECT_TRUE(QFileInfo(written).isSymLink());
    }
}

TEST(AtomicFileLinks, ANewFileInTheUsersChosenFolderTakesTheUmasksMode)
{
    // Exports go where the user chose: the umask decides who else may read them.
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
        SCOPED_TRACE(mask);
        const QString path = dir.filePath(QStringLiteral("export-%1.csv").arg(mask));
        const mode_t previous = ::umask(mask);
        writeFileAtomically(path, "x");
        ::umask(previous);
        struct stat entry
        {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &entry), 0);
        EXPECT_EQ(entry.st_mode & 0777, 0666 & ~mask);
    }
}
