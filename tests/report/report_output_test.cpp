/*
 * Tests that ReportService's save, print and share calls pass the built report to the platform
 * services found in PlatformRegistry. Scripted fakes record what they receive and answer with
 * futures that are already finished. The ReportOutput fixture registers a fresh chooser and a
 * print/share fake before each test and clears the registry afterwards. A failure is a future
 * holding a StateError, whose message each test reads back after waiting on the future.
 */
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "platform/print_share_service.h"
#include "services/report/report_service.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QPromise>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;
using ::testing::HasSubstr;

// Starts, fills and finishes the promise at once, so code waiting on the returned future gets its
// one result without any pending work.
template<typename T>
QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// The void form of ready: a future that is finished with no result and no error.
QFuture<void> readyVoid()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

// Finishes the future with a StateError carrying message, so the service sees the same kind of
// failure a real platform service would report, and the tests can compare the text.
template<typename T>
QFuture<T> failed(const QString &message)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(StateError(message)));
    promise.finish();
    return promise.future();
}

// Fake save dialog. Each test sets answer or failure beforehand and afterwards inspects what the
// service passed in. openFile always answers nothing.
class ScriptedChooser final : public FileChooserService
{
public:
    // Value saveFile answers with; std::nullopt plays the user cancelling the dialog.
    std::optional<QString> answer;
    QString failure;
    QString suggestedName;
    QList<FileTypeGroup> groups;
    int calls = 0;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return ready<std::optional<QString>>(std::nullopt);
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &suggested,
                                             const QList<FileTypeGroup> &types) override
    {
        // Counted before the failure check, so calls that fail are counted too.
        ++calls;
        suggestedName = suggested;
        groups = types;
        // A non-empty failure takes precedence over answer.
        if (!failure.isEmpty())
            return failed<std::optional<QString>>(failure);
        return ready(answer);
    }
};

// Prints onto a QPrinter in PDF output mode, as the system dialog's printer would receive the
// pages, with the page format it proposes.
class ScriptedPrintShare final : public PrintShareService
{
public:
    QString outputPath;
    bool cancel = false;
    QString failure;
    QPageSize paper = QPageSize(QPageSize::A4);
    QString documentName;
    QString sharedName;
    QByteArray sharedBytes;
    bool printedOnAppThread = false;

    // The name and the calling thread are recorded before the failure and cancel checks, so a test
    // can tell whether the service reached the dialog at all, even when that call then fails.
    QFuture<bool> print(const QString &name, PagePainter painter) override
    {
        documentName = name;
        // PrintPaintsTheSamePagesAsThePdf requires this to be true, so painting must happen on the
        // thread that owns QCoreApplication.
        printedOnAppThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (!failure.isEmpty())
            return failed<bool>(failure);
        // A cancel answers false without painting, so nothing is written at outputPath;
        // PrintCancelAndFailures checks that the file does not exist.
        if (cancel)
            return ready(false);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputPath);
        // The page format the dialog proposes: paper size, which a test changes to Letter, with 20
        // mm margins on every side, which the service's pages must be scaled to fit.
        printer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                          QPageLayout::Millimeter));
        painter(printer);
        return ready(true);
    }

    // Keeps the name and the PDF bytes even when it then fails, and answers with a finished void
    // future otherwise.
    QFuture<void> share(const QString &fileName, const QByteArray &pdf) override
    {
        sharedName = fileName;
        sharedBytes = pdf;
        if (!failure.isEmpty())
            return failed<void>(failure);
        return readyVoid();
    }
};

class ReportOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chooser = std::make_shared<ScriptedChooser>();
        printShare = std::make_shared<ScriptedPrintShare>();
        // The printout goes inside the temporary directory, so it is deleted with dir at the end
        // of each test.
        printShare->outputPath = dir.filePath(QStringLiteral("printed.pdf"));
        PlatformRegistry::instance().registerFileChooser(chooser);
        PlatformRegistry::instance().registerPrintShare(printShare);
        // A fixed report date keeps the built reports identical whatever the day the tests run.
        service.setReportDate(QDate(2025, 3, 5));
    }
    // Unregisters the fakes so they do not remain registered for the next test.
    void TearDown() override { PlatformRegistry::instance().clear(); }

    // Uses EXPECT rather than ASSERT, so a future that never finishes is reported but the helper
    // still returns the failure text.
    template<typename T>
    QString failureAfterWait(const QFuture<T> &future)
    {
        EXPECT_TRUE(waitUntilFinished(future));
        return failureOf(future);
    }

    // Declared first, so the directory exists before SetUp builds outputPath from it.
    QTemporaryDir dir;
    std::shared_ptr<ScriptedChooser> chooser;
    std::shared_ptr<ScriptedPrintShare> printShare;
    ReportService service;
    const Project project = demoProject();
    const Room room = demoRoom();
    const QList<SupportPlacement> supports = demoSupports();
};

TEST_F(ReportOutput, SaveWritesTheChosenFileAndAnswersItsPath)
{
    // The chosen path has no extension and already holds a file: save must overwrite it exactly
    // there.
    const QString path = dir.filePath(QStringLiteral("mon rapport")); // no extension added
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    chooser->answer = path;
    auto future = service.save(SurfacePalette(), PipeRouteMode::ninety, project, room, supports);
    ASSERT_TRUE(waitUntilFinished(future));
    ASSERT_EQ(failureOf(future), QString());
    EXPECT_EQ(future.result(), std::optional<QString>(path));
    EXPECT_EQ(chooser->suggestedName, QStringLiteral("Rapport_TavolunePlus_Local_01.pdf"));
    ASSERT_EQ(chooser->groups.size(), 1);
    EXPECT_EQ(chooser->groups[0].label, QStringLiteral("PDF"));
    EXPECT_EQ(chooser->groups[0].extensions, QStringList{QStringLiteral("pdf")});
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written.startsWith("%PDF-"));
    // The demo project, room and supports produce a three-page report.
    EXPECT_EQ(pdfPageCount(written), 3);
    // No .pdf extension was added to the chosen name.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".pdf")));
}

// The fonts cannot be loaded, so any build would fail. An empty result with no error therefore
// shows that cancelling the dialog skips the build, and the chooser was still asked once.
TEST_F(ReportOutput, CancelledSaveBuildsNothing)
{
    // A service that cannot build at all: cancelling must still answer nothing, without error.
    ReportService unbuildable(
        report::ReportFontPaths{QStringLiteral(":/none.ttf"), QStringLiteral(":/none.ttf")});
    chooser->answer = std::nullopt;
    auto future
        = unbuildable.save(SurfacePalette(), PipeRouteMode::ninety, project, room, supports);
    ASSERT_TRUE(waitUntilFinished(future));
    EXPECT_EQ(failureOf(future), QString());
    EXPECT_EQ(future.result(), std::nullopt);
    EXPECT_EQ(chooser->calls, 1);
}

TEST_F(ReportOutput, SaveFailuresReachTheCallerAndKeepTheOldFile)
{
    const QString path = dir.filePath(QStringLiteral("kept.pdf"));
    // Seeds the target with known bytes to check that a failed build leaves them untouched.
    ReportService::writeFileAtomically(path, "previous report");

    ReportService unbuildable(
        report::ReportFontPaths{QStringLiteral(":/none.ttf"), QStringLiteral(":/none.ttf")});
    chooser->answer = path;
    EXPECT_THAT(failureAfterWait(unbuildable.save(SurfacePalette(), PipeRouteMode::ninety, project,
                                                  room, supports))
                    .toStdString(),
                HasSubstr("Missing font asset"));
    EXPECT_EQ(readFile(path), QByteArray("previous report"));

    // A path under folders that do not exist makes the write fail with a message containing
    // "Cannot write".
    chooser->answer = dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
    EXPECT_THAT(failureAfterWait(
                    service.save(SurfacePalette(), PipeRouteMode::ninety, project, room, supports))
                    .toStdString(),
                HasSubstr("Cannot write"));

    // A chooser failure reaches the caller with its message unchanged.
    chooser->failure = QStringLiteral("portal gone");
    EXPECT_EQ(failureAfterWait(
                  service.save(SurfacePalette(), PipeRouteMode::ninety, project, room, supports)),
              QStringLiteral("portal gone"));

    // With no chooser registered, save fails with "No file chooser". The second clear in TearDown
    // does no harm.
    PlatformRegistry::instance().clear();
    EXPECT_EQ(failureAfterWait(
                  service.save(SurfacePalette(), PipeRouteMode::ninety, project, room, supports)),
              QStringLiteral("No file chooser"));
}

TEST_F(ReportOutput, PrintPaintsTheSamePagesAsThePdf)
{
    // A PDF built directly, as the reference the printed pages are compared against.
    const QByteArray built
        = service.buildNow(SurfacePalette(), PipeRouteMode::ninety, project, room, supports);
    auto future
        = service.printReport(SurfacePalette(), PipeRouteMode::ninety, project, room, supports);
    ASSERT_TRUE(waitUntilFinished(future));
    ASSERT_EQ(failureOf(future), QString());
    EXPECT_EQ(printShare->documentName, QStringLiteral("Rapport_TavolunePlus_Local_01.pdf"));
    EXPECT_TRUE(printShare->printedOnAppThread);
    const QByteArray printed = readFile(printShare->outputPath);
    EXPECT_EQ(pdfPageCount(printed), pdfPageCount(built));
    EXPECT_EQ(pdfText(printed), pdfText(built));
}

TEST_F(ReportOutput, PrintOfManyPagesAndOnSmallerPaper)
{
    // 120 supports give a report of many pages, printed here on Letter paper instead of A4.
    const QList<SupportPlacement> many = manySupports(room, 120);
    const QByteArray built
        = service.buildNow(SurfacePalette(), PipeRouteMode::fortyFive, project, room, many);
    printShare->paper = QPageSize(QPageSize::Letter);
    auto future
        = service.printReport(SurfacePalette(), PipeRouteMode::fortyFive, project, room, many);
    ASSERT_TRUE(waitUntilFinished(future));
    ASSERT_EQ(failureOf(future), QString());
    const QByteArray printed = readFile(printShare->outputPath);
    EXPECT_EQ(pdfPageCount(printed), pdfPageCount(built));
    // Shrunk to fit the shorter sheet, the same words are printed (pdftotext may order the
    // columns of a shrunk page differently).
    auto words = [](const QByteArray &pdf) {
        // Splitting on whitespace and sorting makes the comparison ignore the order in which
        // pdftotext reads the columns.
        QStringList w
            = pdfText(pdf).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        w.sort();
        return w;
    };
    EXPECT_EQ(words(printed), words(built));
}

TEST_F(ReportOutput, PrintCancelAndFailures)
{
    // A cancelled print is neither a failure nor a file on disk.
    printShare->cancel = true;
    EXPECT_EQ(failureAfterWait(service.printReport(SurfacePalette(), PipeRouteMode::ninety, project,
                                                   room, supports)),
              QString());
    EXPECT_FALSE(QFile::exists(printShare->outputPath));

    // A print-service failure reaches the caller with its message unchanged.
    printShare->failure = QStringLiteral("no printer");
    EXPECT_EQ(failureAfterWait(service.printReport(SurfacePalette(), PipeRouteMode::ninety, project,
                                                   room, supports)),
              QStringLiteral("no printer"));

    ReportService unbuildable(
        report::ReportFontPaths{QStringLiteral(":/none.ttf"), QStringLiteral(":/none.ttf")});
    // Cleared so that an empty name afterwards proves this call never reached print().
    printShare->documentName.clear();
    EXPECT_THAT(failureAfterWait(unbuildable.printReport(SurfacePalette(), PipeRouteMode::ninety,
                                                         project, room, supports))
                    .toStdString(),
                HasSubstr("Missing font asset"));
    EXPECT_TRUE(printShare->documentName.isEmpty()); // no dialog without a document

    // With no print service registered, printReport fails with "No print service".
    PlatformRegistry::instance().clear();
    EXPECT_EQ(failureAfterWait(service.printReport(SurfacePalette(), PipeRouteMode::ninety, project,
                                                   room, supports)),
              QStringLiteral("No print service"));
}

TEST_F(ReportOutput, ShareHandsOverTheBuiltPdf)
{
    // Share builds the PDF and hands its bytes to the share service under the same suggested file
    // name.
    auto future = service.share(SurfacePalette(), PipeRouteMode::ninety, project, room, supports);
    ASSERT_TRUE(waitUntilFinished(future));
    ASSERT_EQ(failureOf(future), QString());
    EXPECT_EQ(printShare->sharedName, QStringLiteral("Rapport_TavolunePlus_Local_01.pdf"));
    EXPECT_TRUE(printShare->sharedBytes.startsWith("%PDF-"));
    // The shared bytes read as the same text as a fresh build.
    EXPECT_EQ(pdfText(printShare->sharedBytes),
              pdfText(service.buildNow(SurfacePalette(), PipeRouteMode::ninety, project, room,
                                       supports)));

    // A share failure reaches the caller with its message unchanged.
    printShare->failure = QStringLiteral("no desktop");
    EXPECT_EQ(failureAfterWait(
                  service.share(SurfacePalette(), PipeRouteMode::ninety, project, room, supports)),
              QStringLiteral("no desktop"));
}

} // namespace
} // namespace tavolune
