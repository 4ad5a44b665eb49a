// The print preview shows the report's own pages, as many as the PDF has, without a nested
// event loop, and goes away with its printer once closed.

#include "app/workspace/report_preview.h"
#include "l10n/strings.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "services/report/report_service.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;

// Returns the first visible top-level print preview dialog, so a test can find the one
// previewReport opened without a pointer to it. Returns null when none is visible, which is also
// the case once a dialog has closed.
QPrintPreviewDialog *openPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Returns -1 when the dialog holds no preview widget. The widget reports zero pages until it has
// rendered, so this polls up to ten seconds for a non-zero count and then returns whatever count
// the widget has.
int previewPages(QPrintPreviewDialog *dialog)
{
    auto *widget = dialog->findChild<QPrintPreviewWidget *>();
    if (!widget)
        return -1;
    (void)QTest::qWaitFor([widget] { return widget->pageCount() > 0; }, 10000);
    return widget->pageCount();
}

TEST(ReportPreview, ShowsAsManyPagesAsThePdfAndClosesCleanly)
{
    ReportService service;
    // A fixed report date keeps the built report independent of the day the test runs.
    service.setReportDate(QDate(2025, 3, 5));
    const Room room = demoRoom();
    const QList<SupportPlacement> supports = manySupports(room, 60);
    const QByteArray pdf
        = service.buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(), room, supports);
    const int pdfPages = pdfPageCount(pdf);
    // With more than three pages, matching the preview count to the PDF means something; a
    // one-page report would match by accident.
    ASSERT_GT(pdfPages, 3);

    QWidget window;
    window.show();
    const QFuture<void> shown
        = previewReport(service, Strings::load(QStringLiteral("fr")), SurfacePalette(),
                        PipeRouteMode::ninety, demoProject(), room, supports, &window);
    // previewReport returns before the dialog is visible, so this polls up to thirty seconds
    // instead of looking at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return openPreview() != nullptr; }, 30000));
    // A QPointer turns null when the dialog is deleted; the last check relies on that.
    QPointer<QPrintPreviewDialog> dialog = openPreview();
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Aperçu avant impression"));
    EXPECT_EQ(dialog->printer()->docName(), QStringLiteral("Rapport_TavolunePlus_Local_01.pdf"));
    EXPECT_EQ(previewPages(dialog), pdfPages);
    // Most of the window's screen, the page fitted in it: not a strip at a few per cent.
    const QSize area = window.screen()->availableGeometry().size();
    EXPECT_GE(dialog->width(), area.width() * 3 / 4);
    EXPECT_GE(dialog->height(), area.height() * 3 / 4);
    auto *pages = dialog->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitInView);
    // Opened with open(): the test's own loop runs it, and the call came back at once.
    EXPECT_FALSE(shown.isFinished());

    // Rejecting acts like Cancel. The future must then finish without a failure, and the dialog
    // must be deleted, not merely hidden.
    dialog->reject();
    ASSERT_TRUE(waitUntilFinished(shown));
    EXPECT_EQ(failureOf(shown), QString());
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isNull(); }, 5000));
}

// On a virtual printer writing a PDF, as the system's printer would get the pages.
TEST(ReportPreview, OnAPdfPrinterTheSamePagesAsTheReport)
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    const Room room = demoRoom();
    const auto layout = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                          room, manySupports(room, 40));
    const QByteArray pdf = report::writeReportPdf(*layout);

    QTemporaryDir dir;
    // The printer's ownership moves into openPrintPreview. The dialog's deletion after close, seen
    // through the null QPointer, is where the printer goes with it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer->setPageSize(QPageSize(QPageSize::A4));
    QPointer<QPrintPreviewDialog> dialog = openPrintPreview(layout, std::move(printer), nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // The preview must agree with two counts: the PDF written from the same layout, and the
    // layout's own page list.
    EXPECT_EQ(previewPages(dialog), pdfPageCount(pdf));
    EXPECT_EQ(previewPages(dialog), layout->pages.size());
    dialog->close();
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isNull(); }, 5000));
}

TEST(ReportPreview, NothingOpensOverAWindowThatIsGone)
{
    ReportService service;
    auto window = std::make_unique<QWidget>();
    const QFuture<void> shown = previewReport(
        service, Strings::load(QStringLiteral("en")), SurfacePalette(), PipeRouteMode::ninety,
        demoProject(), demoRoom(), demoSupports(), window.get());
    // The parent is destroyed right after the call. The future must still finish without a
    // failure, and no preview may be left showing.
    window.reset();
    ASSERT_TRUE(waitUntilFinished(shown));
    EXPECT_EQ(failureOf(shown), QString());
    EXPECT_EQ(openPreview(), nullptr);
}

} // namespace
} // namespace tavolune
