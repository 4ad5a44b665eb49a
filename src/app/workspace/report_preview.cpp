#include "app/workspace/report_preview.h"

#include "app/widgets/dialogs.h"
#include "async/async.h"
#include "core/logging.h"
#include "core/room.h"
#include "l10n/strings.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "services/report/report_service.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

namespace tavolune {

QFuture<void> previewReport(const ReportService &service, const Strings &strings,
                            const SurfacePalette &palette, PipeRouteMode mode,
                            const Project &project, const Room &room,
                            const QList<SupportPlacement> &supports, QWidget *parent)
{
    const QString name = ReportService::filename(room, service.language());
    const QString title = strings(QStringLiteral("printPreview"));
    const bool parented = parent != nullptr;
    const QPointer<QWidget> guard(parent);
    return QFuture<void>(thenOnAppThread(
        service.layout(palette, mode, project, room, supports),
        [name, title, parented, guard](std::shared_ptr<const report::ReportLayout> layout) {
            if (parented && !guard)
                return QtFuture::makeReadyFuture(true);
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setDocName(name);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setPageOrientation(QPageLayout::Portrait);
            QPrintPreviewDialog *dialog
                = openPrintPreview(std::move(layout), std::move(printer), guard);
            dialog->setWindowTitle(title);
            return answerOf(
                dialog, [](int) { return true; }, false);
        }));
}

QPrintPreviewDialog *openPrintPreview(std::shared_ptr<const report::ReportLayout> layout,
                                      std::unique_ptr<QPrinter> printer, QWidget *parent)
{
    auto *dialog = new QPrintPreviewDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPrinter *device = printer.release();
    QObject::connect(dialog, &QObject::destroyed, [device] { delete device; });
    // The preview repaints on every change of zoom or page setup, and printing from the dialog
    // paints once more on the real printer: the same pages each time.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [layout](QPrinter *target) {
                         try {
                             report::paintReport(*layout, *target);
                         } catch (const std::exception &error) {
                             qCWarning(lcReport) << "print preview:" << error.what();
                         }
                     });
    // Left to its size hint the dialog opens as a strip with the page a few per cent of its
    // size: it takes most of the screen the main window is on, the page fitted in it. On a small
    // screen its tool bar folds what does not fit into its extension menu.
    const QWidget *anchor = parent ? parent->window() : nullptr;
    if (QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect frame(QPoint(), area.size() * 0.9);
        frame.moveCenter(area.center());
        dialog->resize(frame.size());
        dialog->move(frame.topLeft());
    }
    fitDialogToScreen(dialog);
    if (auto *pages = dialog->findChild<QPrintPreviewWidget *>())
        pages->setZoomMode(QPrintPreviewWidget::FitInView);
    dialog->open();
    return dialog;
}

} // namespace tavolune
