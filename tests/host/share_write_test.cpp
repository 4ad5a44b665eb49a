// The copy that sharing writes into the share folder: on a full disk or in a folder it may not
// write to, the share fails with the system's reason, hands nothing to the desktop, and the copy
// shared before stays whole.

#include "services/native_print_share.h"
#include "tests/support/limited_child.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tavolune;
using namespace tavolune::host;
using namespace tavolune::testing;

TEST(ShareCopy, AFailedWriteKeepsTheEarlierCopyAndGivesTheReason)
{
    struct Case
    {
        const char *name;
        ChildLimits limits;
        bool readOnlyFolder;
        const char *reason;
    };
    const QList<Case> cases = {
        {"disk full part-way (file size limit)", {8192, false}, false, "File too large"},
        {"read-only share folder", {0, true}, true, "Permission denied"},
    };
    const QByteArray pdf = QByteArray("%PDF-1.4 report body ").repeated(2000); // about 40 KB
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Local 01.pdf"));
        int offered = 0;
        NativePrintShare share(nullptr, dir.path(), [&offered](const QString &) {
            ++offered;
            return QtFuture::makeReadyFuture(true);
        });
        ASSERT_EQ(failureOf(share.share(QStringLiteral("Local 01.pdf"), "shared last week")),
                  QString());
        if (c.readOnlyFolder) {
            handToNobody(dir.path());
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        }

        const auto shareAgain = [&]() -> QString {
            return failureOf(share.share(QStringLiteral("Local 01.pdf"), pdf))
                   + (offered > 1 ? QStringLiteral(" (offered anyway)") : QString());
        };
        const QString failure = runInLimitedChild(c.limits, shareAgain);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(failure.toStdString(),
                  QStringLiteral("Cannot write %1: %2").arg(path, c.reason).toStdString());
        EXPECT_EQ(readFile(path), QByteArray("shared last week"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Local 01.pdf")});
    }
}
