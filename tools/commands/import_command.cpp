// import FILE: the checks of check, then one transaction into the store.

#include "core/database/local_store.h"
#include "core/errors.h"
#include "services/project_file/project_file_service.h"
#include "tools/checked_project_file.h"
#include "tools/tool_command.h"

namespace tavolune::tool {

namespace {

int importFile(ToolContext &context, const QCommandLineParser &parsed);

const bool registered = registerCommand(
    {QStringLiteral("import"), QStringLiteral("import FILE"), true, importFile, {}, {}});

int importFile(ToolContext &context, const QCommandLineParser &parsed)
{
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 1)
        return usageError(context, QStringLiteral("import takes one file"));
    // The file is checked before the database is even opened: a refused file changes nothing.
    std::optional<ImportedProject> imported = readCheckedProjectFile(context, arguments.first());
    if (!imported)
        return 1;
    const std::shared_ptr<LocalStore> store = openToolStore(context);
    QFuture<void> persisted = ProjectFileService::persist(*store, *imported);
    const QString projectId = imported->project.id;
    imported.reset();
    try {
        persisted.waitForFinished();
    } catch (const FormatError &error) {
        // A photo whose data is no JPEG is only found as it is written; nothing was stored.
        store->close().waitForFinished();
        context.err << "invalid project file: " << error.what() << '\n';
        return 1;
    }
    store->close().waitForFinished();
    context.out << projectId << '\n';
    return 0;
}

} // namespace

} // namespace tavolune::tool
