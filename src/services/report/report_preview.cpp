#include "services/report/report_preview.h"

#include "core/logging.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tavolune::report {

QPrintPreviewDialog *openPrintPreview(std::shared_ptr<const ReportLayout> layout,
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
                             paintReport(*layout, *target);
                         } catch (const std::exception &error) {
                             qCWarning(lcReport) << "print preview:" << error.what();
                         }
                     });
    dialog->open();
    return dialog;
}

} // namespace tavolune::report
