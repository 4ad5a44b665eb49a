// tavolune-tool dxf PROJECT_ID ROOM_ID OUT.dxf: the room's plan as the application exports it,
// with the surface colours and the pipe-route style stored for it.

#include "tools/tool_command.h"

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "services/exports/plan_dxf.h"

#include <QFileInfo>

#include <exception>

namespace tavolune::tool {

namespace {

// Returns 0 once the plan is written, and 1 on an empty record set or any std::exception.
int runDxf(ToolContext &context, const QCommandLineParser &parsed)
{
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 3)
        return usageError(context, QStringLiteral("dxf takes PROJECT_ID ROOM_ID OUT.dxf"));
    const QString &projectId = arguments[0];
    const QString &roomId = arguments[1];
    const QString &outPath = arguments[2];
    try {
        const std::shared_ptr<LocalStore> store = openToolStore(context);
        const std::optional<RoomRecords> r = readRoomRecords(context, *store, projectId, roomId);
        // An empty record set gives status 1 without printing anything here.
        if (!r)
            return 1;
        // The plan comes from the room, its supports, palette and pipe-route mode; a throw here
        // skips the close and the printed path.
        writeFileAtomically(outPath,
                            exports::planDxf(r->room, r->supports, r->palette, r->pipeRouteMode));
        store->close().waitForFinished();
        // The absolute path is printed only after the store has closed, so standard output names
        // the file only on success.
        context.out << QFileInfo(outPath).absoluteFilePath() << "\n";
        return 0;
    } catch (const std::exception &error) {
        context.err << "dxf: " << failureText(error) << "\n";
        return 1;
    }
}

// Registered during static initialisation, with no extra options.
const bool registered = registerCommand({QStringLiteral("dxf"),
                                         QStringLiteral("dxf PROJECT_ID ROOM_ID OUT.dxf"),
                                         true,
                                         runDxf,
                                         {},
                                         {}});

} // namespace

} // namespace tavolune::tool
