// check FILE: the application's size limit and reader, and no database; the photos are counted
// without being decoded.

#include "tools/checked_project_file.h"
#include "tools/tool_command.h"

namespace tavolune::tool {

namespace {

int check(ToolContext &context, const QCommandLineParser &parsed);

const bool registered = registerCommand(
    {QStringLiteral("check"), QStringLiteral("check FILE"), false, check, {}, {}});

int check(ToolContext &context, const QCommandLineParser &parsed)
{
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 1)
        return usageError(context, QStringLiteral("check takes one file"));
    const std::optional<ImportedProject> imported
        = readCheckedProjectFile(context, arguments.first());
    if (!imported)
        return 1;
    context.out << "ok: " << imported->project.name << ": " << imported->rooms.size() << " rooms, "
                << imported->supports.size() << " supports, " << imported->photos.size()
                << " photos\n";
    return 0;
}

} // namespace

} // namespace tavolune::tool
