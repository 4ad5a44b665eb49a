// tavolune-tool dxf PROJECT_ID ROOM_ID OUT.dxf: the room's plan as the application exports it,
// with the surface colours and the pipe-route style stored for it.

#include "tools/tool_command.h"

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "core/saved_color.h"
#include "services/exports/plan_dxf.h"

#include <QFileInfo>

#include <exception>

namespace tavolune::tool {

namespace {

quint32 storedColor(LocalStore &store, const QString &key, quint32 fallback)
{
    return savedColor(store.setting(key).result(), fallback);
}

int runDxf(ToolContext &context, const QStringList &arguments)
{
    if (arguments.size() != 3)
        return usageError(context, QStringLiteral("dxf takes PROJECT_ID ROOM_ID OUT.dxf"));
    const QString &projectId = arguments[0];
    const QString &roomId = arguments[1];
    const QString &outPath = arguments[2];
    try {
        const std::shared_ptr<LocalStore> store = openToolStore(context);
        std::optional<Room> room;
        if (const auto project = store->project(projectId).result(); !project) {
            context.err << "Unknown project: " << projectId << "\n";
            return 1;
        }
        for (const Room &r : store->rooms(projectId).result()) {
            if (r.id == roomId)
                room = r;
        }
        if (!room) {
            context.err << "Unknown room: " << roomId << " in project " << projectId << "\n";
            return 1;
        }
        const QList<SupportPlacement> supports = store->supports(roomId).result();
        SurfacePalette palette;
        palette.floor = storedColor(*store, QStringLiteral("color_floor"), palette.floor);
        palette.wall = storedColor(*store, QStringLiteral("color_wall"), palette.wall);
        palette.ceiling = storedColor(*store, QStringLiteral("color_ceiling"), palette.ceiling);
        const std::optional<QString> modeName
            = store->setting(QStringLiteral("pipe_route_mode_") + roomId).result();
        const PipeRouteMode mode = (modeName ? pipeRouteModeFromName(*modeName) : std::nullopt)
                                       .value_or(PipeRouteMode::ninety);
        writeFileAtomically(outPath, exports::planDxf(*room, supports, palette, mode));
        store->close().waitForFinished();
        context.out << QFileInfo(outPath).absoluteFilePath() << "\n";
        return 0;
    } catch (const std::exception &error) {
        context.err << "dxf: " << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

const bool registered = registerCommand(
    {QStringLiteral("dxf"), QStringLiteral("dxf PROJECT_ID ROOM_ID OUT.dxf"), true, runDxf, {}});

} // namespace

} // namespace tavolune::tool
