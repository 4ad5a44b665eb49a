#pragma once

#include "core/enums.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"
#include "services/report/report_fonts.h"
#include "services/report/report_language.h"
#include "services/report/report_photos.h"

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

namespace tavolune {

struct Project;
struct Room;
struct SupportPlacement;

namespace report {
struct ReportLayout;
}

// The PDF survey report of one room: built, printed, shared and saved. Every operation builds
// the document itself from the same inputs and passes every failure on to its caller; none shows
// a message.
class ReportService final
{
public:
    explicit ReportService(report::ReportFontPaths fonts = {});

    // The PDF bytes, built on a worker thread.
    QFuture<QByteArray> build(const SurfacePalette &palette, PipeRouteMode mode,
                              const Project &project, const Room &room,
                              const QList<SupportPlacement> &supports) const;

    // Builds the report, then hands its pages to the system print dialog; done when the dialog
    // has closed, printed or cancelled.
    QFuture<void> printReport(const SurfacePalette &palette, PipeRouteMode mode,
                              const Project &project, const Room &room,
                              const QList<SupportPlacement> &supports) const;

    // The laid-out pages on a worker thread, for anything that paints them on a device of its
    // own (the print preview of the application) with report::paintReport.
    QFuture<std::shared_ptr<const report::ReportLayout>>
    layout(const SurfacePalette &palette, PipeRouteMode mode, const Project &project,
           const Room &room, const QList<SupportPlacement> &supports) const;

    // Builds the PDF and offers it to the desktop under filename(room).
    QFuture<void> share(const SurfacePalette &palette, PipeRouteMode mode, const Project &project,
                        const Room &room, const QList<SupportPlacement> &supports) const;

    // Asks where to save, then builds and writes the PDF there (replacing any file, never
    // leaving a half-written one). The path once written, or nothing when the user cancelled,
    // in which case nothing is built.
    QFuture<std::optional<QString>> save(const SurfacePalette &palette, PipeRouteMode mode,
                                         const Project &project, const Room &room,
                                         const QList<SupportPlacement> &supports) const;

    static QString filename(const Room &room);
    // The file name in the report's language ("Report_…" in English).
    static QString filename(const Room &room, report::ReportLanguage language);

    // The two figures as SVG text, and the marker placement they share.
    static QString _planSvg(const Room &room, const QList<SupportPlacement> &supports,
                            const SurfacePalette &palette, PipeRouteMode mode);
    static QString _perspectiveSvg(const Room &room, const QList<SupportPlacement> &supports,
                                   const SurfacePalette &palette, PipeRouteMode mode);
    static QPointF _markerPosition(const QPointF &anchor, QList<QPointF> &placed);

    // The synchronous steps, for the worker threads, the command-line tool and the tests.
    // Both throw on failure (a missing font first of all).
    std::shared_ptr<const report::ReportLayout>
    layoutNow(const SurfacePalette &palette, PipeRouteMode mode, const Project &project,
              const Room &room, const QList<SupportPlacement> &supports) const;
    QByteArray buildNow(const SurfacePalette &palette, PipeRouteMode mode, const Project &project,
                        const Room &room, const QList<SupportPlacement> &supports) const;

    // The date printed in the report; today's when not set.
    void setReportDate(const QDate &date) { m_date = date; }
    // The interface texts in force, for the title of the save dialog (the report has a language
    // of its own).
    void setStrings(const Strings &strings) { m_strings = strings; }
    // The language of the report and of its file name; French when not set.
    void setLanguage(report::ReportLanguage language) { m_language = language; }
    report::ReportLanguage language() const { return m_language; }
    // Where the photo appendix's photos come from, called on the worker that lays the report
    // out; none (the default) leaves the appendix out.
    void setPhotoSource(report::ReportPhotoSource source) { m_photoSource = std::move(source); }

    // The program's one atomic write (core/atomic_file.h), under the name the report's callers
    // know. Throws FileWriteError with the system's reason.
    static void writeFileAtomically(const QString &path, const QByteArray &bytes);

private:
    report::ReportFontPaths m_fonts;
    QDate m_date;
    Strings m_strings;
    report::ReportLanguage m_language = report::ReportLanguage::french;
    report::ReportPhotoSource m_photoSource;
};

} // namespace tavolune
