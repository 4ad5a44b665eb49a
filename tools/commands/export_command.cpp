// export PROJECT_ID FILE: the file exactly as the application saves it, written atomically.

#include "core/database/local_store.h"
#include "core/errors.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "tools/tool_command.h"

namespace tavolune::tool {

namespace {

int exportProject(ToolContext &context, const QCommandLineParser &parsed);

const bool registered = registerCommand({QStringLiteral("export"),
                                         QStringLiteral("export PROJECT_ID FILE"),
                                         true,
                                         exportProject,
                                         {},
                                         {}});

int exportProject(ToolContext &context, const QCommandLineParser &parsed)
{
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 2)
        return usageError(context, QStringLiteral("export takes a project id and a file"));
    const QString &projectId = arguments.at(0);
    const QString &path = arguments.at(1);
    const std::shared_ptr<LocalStore> store = openToolStore(context);
    // Written while it is read, one photo at a time: a project of many photos never sits whole
    // in memory.
    int status = 0;
    try {
        ProjectFileService::writeProject(*store, projectId, path);
    } catch (const StateError &error) {
        if (QString::fromUtf8(error.what()) == QStringLiteral("Unknown project"))
            context.err << "unknown project: " << projectId << '\n';
        else
            context.err << "tavolune-tool: " << error.what() << '\n';
        status = 1;
    } catch (const FileWriteError &error) {
        // "Cannot write PATH: No space left on device": the earlier file is still there.
        context.err << "tavolune-tool: " << error.what() << '\n';
        status = 1;
    }
    store->close().waitForFinished();
    return status;
}

} // namespace

} // namespace tavolune::tool
