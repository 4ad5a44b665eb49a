// tavolune-tool report PROJECT_ID ROOM_ID OUT.pdf: the room's PDF survey report, with the surface
// colours and the pipe-route style the application stored for it.

#include "tools/tool_command.h"

#include "core/database/local_store.h"
#include "core/saved_color.h"
#include "services/report/report_service.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <exception>
#include <type_traits>

namespace tavolune::tool {

namespace {

template<typename T>
T awaitResult(QFuture<T> future)
{
    future.waitForFinished(); // rethrows the operation's error
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

quint32 storedColor(LocalStore &store, const QString &key, quint32 fallback)
{
    return savedColor(awaitResult(store.setting(key)), fallback);
}

int runReport(ToolContext &context, const QStringList &arguments)
{
    if (arguments.size() != 3)
        return usageError(context, QStringLiteral("report takes PROJECT_ID ROOM_ID OUT.pdf"));
    const QString &projectId = arguments[0];
    const QString &roomId = arguments[1];
    const QString &outPath = arguments[2];
    try {
        const std::shared_ptr<LocalStore> store = openToolStore(context);
        const std::optional<Project> project = awaitResult(store->project(projectId));
        if (!project) {
            context.err << "Unknown project: " << projectId << "\n";
            return 1;
        }
        std::optional<Room> room;
        for (const Room &r : awaitResult(store->rooms(projectId))) {
            if (r.id == roomId)
                room = r;
        }
        if (!room) {
            context.err << "Unknown room: " << roomId << " in project " << projectId << "\n";
            return 1;
        }
        const QList<SupportPlacement> supports = awaitResult(store->supports(roomId));

        SurfacePalette palette;
        palette.floor = storedColor(*store, QStringLiteral("color_floor"), palette.floor);
        palette.wall = storedColor(*store, QStringLiteral("color_wall"), palette.wall);
        palette.ceiling = storedColor(*store, QStringLiteral("color_ceiling"), palette.ceiling);
        const std::optional<QString> modeName
            = awaitResult(store->setting(QStringLiteral("pipe_route_mode_") + roomId));
        const PipeRouteMode mode = (modeName ? pipeRouteModeFromName(*modeName) : std::nullopt)
                                       .value_or(PipeRouteMode::ninety);

        const QByteArray pdf = ReportService().buildNow(palette, mode, *project, *room, supports);
        ReportService::writeFileAtomically(outPath, pdf);
        awaitResult(store->close());
        context.out << QFileInfo(outPath).absoluteFilePath() << "\n";
        return 0;
    } catch (const std::exception &error) {
        context.err << "report: " << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

// The report lays out text with the application's fonts, which takes a GUI application; the
// offscreen platform keeps the command usable without a display.
std::unique_ptr<QCoreApplication> guiApplication(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

const bool registered = registerCommand({QStringLiteral("report"),
                                         QStringLiteral("report PROJECT_ID ROOM_ID OUT.pdf"), true,
                                         runReport, guiApplication});

} // namespace

} // namespace tavolune::tool
