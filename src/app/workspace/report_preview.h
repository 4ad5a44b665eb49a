#pragma once

#include "core/enums.h"
#include "core/surface_palette.h"

#include <QFuture>
#include <QList>

#include <memory>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace tavolune {

class ReportService;
class Strings;
struct Project;
struct Room;
struct SupportPlacement;

namespace report {
struct ReportLayout;
}

// Lays the report out on a worker thread, then shows its pages in Qt's print preview over parent,
// painted as the PDF and the printer get them, from which the user can print. Done when the
// preview has closed; when parent is gone by the time the pages are ready, nothing opens. Never
// waits in a nested event loop. The title follows the interface language of strings.
QFuture<void> previewReport(const ReportService &service, const Strings &strings,
                            const SurfacePalette &palette, PipeRouteMode mode,
                            const Project &project, const Room &room,
                            const QList<SupportPlacement> &supports, QWidget *parent);

// Opens Qt's print preview of laid-out pages on the given printer. The dialog is opened with
// open(), not exec(): no nested event loop. It owns the printer and deletes itself once closed.
QPrintPreviewDialog *openPrintPreview(std::shared_ptr<const report::ReportLayout> layout,
                                      std::unique_ptr<QPrinter> printer, QWidget *parent);

} // namespace tavolune
