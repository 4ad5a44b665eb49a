// Saving the report: the dialog speaks the interface's language, and a file that cannot be
// written is reported with the system's reason while the earlier report stays whole.

#include "l10n/strings.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/report/report_service.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/limited_child.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;

// Records the title each save dialog was asked for and answers saveFile with answer; openFile
// always answers with no path.
class TitleRecordingChooser final : public FileChooserService
{
public:
    // Empty unless a test sets it, so by default the dialog counts as cancelled.
    std::optional<QString> answer;
    // Kept across calls on the same fixture, so it holds the last title asked for.
    QString title;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &dialogTitle, const QString &,
                                             const QList<FileTypeGroup> &) override
    {
        title = dialogTitle;
        return QtFuture::makeReadyFuture(answer);
    }
};

class ReportSave : public ::testing::Test
{
protected:
    // The chooser member is built before SetUp runs, so the registry gets this fixture's instance;
    // TearDown clears it so no later test finds a chooser it did not register.
    void SetUp() override { PlatformRegistry::instance().registerFileChooser(chooser); }
    void TearDown() override { PlatformRegistry::instance().clear(); }

    // Saves the demo project, room and supports with a default palette and the ninety route mode,
    // and returns the service's future without waiting for it.
    QFuture<std::optional<QString>> save(const ReportService &service)
    {
        return service.save(SurfacePalette(), PipeRouteMode::ninety, demoProject(), demoRoom(),
                            demoSupports());
    }

    // Deleted with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    std::shared_ptr<TitleRecordingChooser> chooser = std::make_shared<TitleRecordingChooser>();
};

TEST_F(ReportSave, TheDialogTitleFollowsTheInterfaceLanguage)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"en", "Save report"},
        {"fr", "Enregistrer le rapport"},
    };
    // A fresh service for each language, so strings loaded for one case cannot carry into the
    // next.
    for (const auto &[language, title] : cases) {
        SCOPED_TRACE(language);
        ReportService service;
        service.setStrings(Strings::load(QString::fromLatin1(language)));
        const auto saved = save(service); // the chooser cancels: nothing is built
        // The chooser's title outlives each iteration, so the check below proves something only
        // because save reached the chooser again before the future finished.
        ASSERT_TRUE(waitUntilFinished(saved));
        EXPECT_EQ(chooser->title.toStdString(), title);
    }
}

TEST_F(ReportSave, AFolderChosenAsTheFileIsReportedWithTheReason)
{
    // The answer points at a folder made on the next line, so the save tries to write over a
    // directory.
    chooser->answer = dir.filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("reports")));
    const auto saved = save(ReportService());
    ASSERT_TRUE(waitUntilFinished(saved));
    // The message joins the chosen path with the system's reason text for writing over a
    // directory.
    EXPECT_EQ(
        failureOf(saved).toStdString(),
        QStringLiteral("Cannot write %1: Is a directory").arg(*chooser->answer).toStdString());
    // The failed save neither removes nor replaces the folder.
    EXPECT_TRUE(QFileInfo(*chooser->answer).isDir());
}

// The disk fills up while the PDF is written: the report's own writer, in a child process whose
// files may not grow past 8 KB.
TEST_F(ReportSave, ADiskThatFillsUpKeepsTheEarlierReport)
{
    // The PDF is built here, in the parent, so only the write runs under the size limit.
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    const QByteArray pdf = service.buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                            demoRoom(), demoSupports());
    // The report must be larger than the 8192-byte limit, or the write below would succeed and
    // nothing would be tested.
    ASSERT_GT(pdf.size(), 8192);
    const QString path = dir.filePath(QStringLiteral("Local 01.pdf"));
    // The earlier report goes through the same writer, with no limit.
    ReportService::writeFileAtomically(path, "previous report");

    // An 8192-byte file size limit with privileges kept; the lambda returns the writer's error
    // text, or an empty text when the write succeeded.
    const QString failure = runInLimitedChild({8192, false}, [&] {
        try {
            ReportService::writeFileAtomically(path, pdf);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    });
    // File too large is the system's text for a write past the limit, which the child gets as
    // EFBIG instead of being killed by SIGXFSZ.
    EXPECT_EQ(failure.toStdString(),
              QStringLiteral("Cannot write %1: File too large").arg(path).toStdString());
    // The target still holds the earlier bytes.
    EXPECT_EQ(readFile(path), QByteArray("previous report"));
    // Hidden is included so a leftover dot-named temporary file would also be listed; only the
    // target may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Local 01.pdf")});
}

} // namespace
} // namespace tavolune
