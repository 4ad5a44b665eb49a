// list: every project in the store's order, each followed by its rooms and their support counts.

#include "core/database/local_store.h"
#include "tools/tool_command.h"

namespace tavolune::tool {

namespace {

int list(ToolContext &context, const QStringList &arguments);

const bool registered
    = registerCommand({QStringLiteral("list"), QStringLiteral("list"), true, list, {}});

int list(ToolContext &context, const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return usageError(context, QStringLiteral("list takes no argument"));
    const std::shared_ptr<LocalStore> store = openToolStore(context);
    for (const Project &project : store->projects().result()) {
        context.out << project.id << '\t' << project.name << '\n';
        for (const Room &room : store->rooms(project.id).result()) {
            const qsizetype supports = store->supports(room.id).result().size();
            context.out << '\t' << room.id << '\t' << room.name << '\t' << supports << '\n';
        }
    }
    store->close().waitForFinished();
    return 0;
}

} // namespace

} // namespace tavolune::tool
