/*
 * Both exports go through chooseAndWrite: the platform's file chooser is asked for a path, and
 * only once it returns one is the file built by the given function on a worker thread and written
 * atomically. Cancelling resolves the future with no value, a missing chooser fails it with
 * StateError, and exceptions from building or writing end up in the same future.
 */
#include "services/exports/export_service.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/exports/coordinates_csv.h"
#include "services/exports/plan_dxf.h"
#include "services/report/report_text.h"

#include <functional>

namespace tavolune {

namespace {

using Build = std::function<QByteArray()>;

QFuture<std::optional<QString>> chooseAndWrite(const QString &title, const QString &suggested,
                                               const FileTypeGroup &group, Build build)
{
    // With no chooser registered, the call fails through the future rather than throwing, so
    // callers handle every failure in one place.
    const auto chooser = PlatformRegistry::instance().fileChooser();
    if (!chooser)
        return QtFuture::makeExceptionalFuture<std::optional<QString>>(
            std::make_exception_ptr(StateError(QStringLiteral("No file chooser"))));
    // Launch::Async runs the continuation on another thread, so build must not touch objects the
    // caller may change; the callers capture copies.
    return chooser->saveFile(title, suggested, {group})
        .then(QtFuture::Launch::Async,
              [build = std::move(build)](std::optional<QString> path) -> std::optional<QString> {
                  if (!path)
                      return std::nullopt;
                  writeFileAtomically(*path, build());
                  qCInfo(lcReport) << "export saved to" << *path;
                  return path;
              });
}

} // namespace

QString ExportService::coordinatesFilename(const Room &room)
{
    return QStringLiteral("Coordonnees_") + report::fileNameBase(room) + QStringLiteral(".csv");
}

QString ExportService::planFilename(const Room &room)
{
    return QStringLiteral("Plan_") + report::fileNameBase(room) + QStringLiteral(".dxf");
}

QFuture<std::optional<QString>>
ExportService::saveCoordinates(const Room &room, const QList<SupportPlacement> &supports) const
{
    // A copy, captured by the lambda, so the CSV is built with the strings in force when the save
    // began, even if setStrings is called meanwhile.
    const Strings strings = m_strings;
    return chooseAndWrite(
        m_strings(QStringLiteral("exportCoordinatesTitle")), coordinatesFilename(room),
        {QStringLiteral("CSV"), {QStringLiteral("csv")}},
        [room, supports, strings] { return exports::coordinatesCsv(room, supports, strings); });
}

QFuture<std::optional<QString>>
ExportService::savePlan(const SurfacePalette &palette, PipeRouteMode mode, const Room &room,
                        const QList<SupportPlacement> &supports) const
{
    // palette, mode, room and supports are captured by value, so the worker builds from copies
    // taken at this call.
    return chooseAndWrite(m_strings(QStringLiteral("exportPlanTitle")), planFilename(room),
                          {QStringLiteral("DXF"), {QStringLiteral("dxf")}},
                          [palette, mode, room, supports] {
                              return exports::planDxf(room, supports, palette, mode);
                          });
}

} // namespace tavolune
