#pragma once

#include <memory>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace tavolune::report {

struct ReportLayout;

// Opens Qt's print preview of the report's pages, painted by the routine that writes the PDF and
// prints, on the given printer, from which the user can print. The dialog is opened with open(),
// not exec(): no nested event loop. It owns the printer and deletes itself once closed.
QPrintPreviewDialog *openPrintPreview(std::shared_ptr<const ReportLayout> layout,
                                      std::unique_ptr<QPrinter> printer, QWidget *parent);

} // namespace tavolune::report
