/*
 * Drives the room report through two stages: layoutNow gathers the inputs with the service's
 * fonts, date, language and photos into a page layout, and buildNow turns that layout into PDF
 * bytes. The asynchronous operations copy the service and the inputs into a worker lambda, so the
 * caller's references need not outlive the call. Print and share then continue on the application
 * thread, where the platform service is looked up. Save asks for a path first and builds only once
 * one is chosen. Failures reach the caller as thrown errors or failed futures.
 */
#include "services/report/report_service.h"

#include "async/async.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "platform/print_share_service.h"
#include "services/report/marker_placement.h"
#include "services/report/perspective_figure.h"
#include "services/report/plan_figure.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "services/report/report_text.h"
#include "services/report/report_texts.h"

namespace tavolune {

namespace {

// Owned copies of the five arguments, captured by value in the worker lambdas so that the worker
// never reads through the caller's references, which may be gone by the time it runs.
struct Inputs
{
    SurfacePalette palette;
    PipeRouteMode mode;
    Project project;
    Room room;
    QList<SupportPlacement> supports;
};

} // namespace

ReportService::ReportService(report::ReportFontPaths fonts)
    : m_fonts(std::move(fonts))
{}

QString ReportService::filename(const Room &room)
{
    return report::reportFileName(room);
}

// Every operation below names its file through this overload with m_language; the one-argument
// form above always follows the French texts through reportFileName.
QString ReportService::filename(const Room &room, report::ReportLanguage language)
{
    return report::ReportTexts::of(language).fileName(room);
}

QString ReportService::_planSvg(const Room &room, const QList<SupportPlacement> &supports,
                                const SurfacePalette &palette, PipeRouteMode mode)
{
    return report::figureToSvg(report::planFigure(room, supports, palette, mode));
}

QString ReportService::_perspectiveSvg(const Room &room, const QList<SupportPlacement> &supports,
                                       const SurfacePalette &palette, PipeRouteMode mode)
{
    return report::figureToSvg(report::perspectiveFigure(room, supports, palette, mode));
}

QPointF ReportService::_markerPosition(const QPointF &anchor, QList<QPointF> &placed)
{
    return report::markerPosition(anchor, placed);
}

std::shared_ptr<const report::ReportLayout>
ReportService::layoutNow(const SurfacePalette &palette, PipeRouteMode mode, const Project &project,
                         const Room &room, const QList<SupportPlacement> &supports) const
{
    // Fonts are loaded anew on each call rather than kept in the service.
    const report::ReportFonts fonts = report::ReportFonts::load(m_fonts);
    report::ReportInput input;
    input.palette = palette;
    input.mode = mode;
    // The input holds only pointers to the arguments, so they must live until layoutReport
    // returns; the finished layout is a shared_ptr so that a preview or print can keep it past
    // this call.
    input.project = &project;
    input.room = &room;
    input.supports = &supports;
    // An invalid (default) date means today, read when the layout is made rather than when the
    // service was set up.
    input.today = m_date.isValid() ? m_date : QDate::currentDate();
    input.language = m_language;
    // With no source, input.photos stays empty and the photo appendix is skipped.
    if (m_photoSource)
        input.photos = m_photoSource();
    return std::make_shared<const report::ReportLayout>(report::layoutReport(input, fonts));
}

QByteArray ReportService::buildNow(const SurfacePalette &palette, PipeRouteMode mode,
                                   const Project &project, const Room &room,
                                   const QList<SupportPlacement> &supports) const
{
    return report::writeReportPdf(*layoutNow(palette, mode, project, room, supports));
}

QFuture<QByteArray> ReportService::build(const SurfacePalette &palette, PipeRouteMode mode,
                                         const Project &project, const Room &room,
                                         const QList<SupportPlacement> &supports) const
{
    // A copy of the service, so that the worker keeps the fonts, date, language and photo source
    // as they were at this call even if setters run or this object is destroyed meanwhile.
    const ReportService self = *this;
    const Inputs in{palette, mode, project, room, supports};
    return runOnWorker([self, in] {
        return self.buildNow(in.palette, in.mode, in.project, in.room, in.supports);
    });
}

QFuture<std::shared_ptr<const report::ReportLayout>>
ReportService::layout(const SurfacePalette &palette, PipeRouteMode mode, const Project &project,
                      const Room &room, const QList<SupportPlacement> &supports) const
{
    const ReportService self = *this;
    const Inputs in{palette, mode, project, room, supports};
    return runOnWorker([self, in] {
        return self.layoutNow(in.palette, in.mode, in.project, in.room, in.supports);
    });
}

QFuture<void> ReportService::printReport(const SurfacePalette &palette, PipeRouteMode mode,
                                         const Project &project, const Room &room,
                                         const QList<SupportPlacement> &supports) const
{
    // Computed now, since the continuation captures only the name and the layout, never the room
    // reference.
    const QString name = filename(room, m_language);
    return QFuture<void>(
        thenOnAppThread(layout(palette, mode, project, room, supports),
                        [name](std::shared_ptr<const report::ReportLayout> laidOut) {
                            // Looked up only once the layout is ready; with no service registered
                            // the StateError fails the returned future.
                            const auto service = PlatformRegistry::instance().printShare();
                            if (!service)
                                throw StateError(QStringLiteral("No print service"));
                            // The printer gets the very pages of the PDF, painted by the same
                            // routine.
                            return service->print(name, [laidOut](QPagedPaintDevice &device) {
                                // The lambda's copy of the shared_ptr keeps the layout alive for
                                // as long as the print service holds the painter.
                                report::paintReport(*laidOut, device);
                            });
                        }));
}

QFuture<void> ReportService::share(const SurfacePalette &palette, PipeRouteMode mode,
                                   const Project &project, const Room &room,
                                   const QList<SupportPlacement> &supports) const
{
    const QString name = filename(room, m_language);
    return thenOnAppThread(build(palette, mode, project, room, supports),
                           [name](const QByteArray &pdf) {
                               const auto service = PlatformRegistry::instance().printShare();
                               if (!service)
                                   throw StateError(QStringLiteral("No share service"));
                               return service->share(name, pdf);
                           });
}

QFuture<std::optional<QString>> ReportService::save(const SurfacePalette &palette,
                                                    PipeRouteMode mode, const Project &project,
                                                    const Room &room,
                                                    const QList<SupportPlacement> &supports) const
{
    // Checked first: without a chooser the future fails at once and no dialog or layout is
    // attempted.
    const auto chooser = PlatformRegistry::instance().fileChooser();
    if (!chooser) {
        return QtFuture::makeExceptionalFuture<std::optional<QString>>(
            std::make_exception_ptr(StateError(QStringLiteral("No file chooser"))));
    }
    const ReportService self = *this;
    const Inputs in{palette, mode, project, room, supports};
    const QList<FileTypeGroup> groups = {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}};
    // The dialog runs first; Launch::Async then runs the build on a pool thread so the PDF work
    // stays off the application thread.
    return chooser
        ->saveFile(m_strings(QStringLiteral("saveReportTitle")), filename(room, m_language), groups)
        .then(QtFuture::Launch::Async,
              [self, in](std::optional<QString> path) -> std::optional<QString> {
                  // A cancelled dialog yields nullopt, and nothing is built or written.
                  if (!path)
                      return std::nullopt;
                  const QByteArray pdf
                      = self.buildNow(in.palette, in.mode, in.project, in.room, in.supports);
                  // A failed write throws out of the continuation and fails the returned future,
                  // so the log line and the returned path follow only a complete write.
                  writeFileAtomically(*path, pdf);
                  qCInfo(lcReport) << "report saved to" << *path;
                  return path;
              });
}

void ReportService::writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // The qualified name reaches the free function in core/atomic_file.h instead of calling this
    // static member again.
    tavolune::writeFileAtomically(path, bytes);
}

} // namespace tavolune
