#include "app/workspace/report_preview.h"

#include "app/widgets/dialogs.h"
#include "async/async.h"
#include "core/logging.h"
#include "core/room.h"
#include "l10n/strings.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "services/report/report_service.h"

#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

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
    // Its default size is wider than a small screen; its tool bar folds what does not fit into
    // its extension menu once the dialog is inside the screen.
    fitDialogToScreen(dialog);
    dialog->open();
    return dialog;
}

} // namespace tavolune
