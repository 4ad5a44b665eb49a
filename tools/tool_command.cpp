#include "tools/tool_command.h"

#include "core/database/app_paths.h"
#include "core/database/local_store.h"
#include "sqlite/native_sqlite_service.h"
#include "tools/file_sqlite_service.h"

#include <algorithm>

namespace tavolune::tool {

namespace {

QList<ToolCommand> &registry()
{
    static QList<ToolCommand> list;
    return list;
}

} // namespace

bool registerCommand(ToolCommand command)
{
    QList<ToolCommand> &list = registry();
    // Static initialisation runs in no fixed order across files: keep the usage stable.
    const auto at
        = std::lower_bound(list.begin(), list.end(), command.name,
                           [](const ToolCommand &c, const QString &name) { return c.name < name; });
    list.insert(at, std::move(command));
    return true;
}

const QList<ToolCommand> &commands()
{
    return registry();
}

QString usageText()
{
    QString text = QStringLiteral("Usage: tavolune-tool [--database DB] COMMAND [ARGUMENTS]\n"
                                  "       tavolune-tool --help\n\n"
                                  "Commands:\n");
    for (const ToolCommand &command : commands())
        text += QStringLiteral("  %1\n").arg(command.usage);
    text += QStringLiteral("\nWithout --database the application's own database is used; with it, "
                           "the given file,\ncreated and brought up to date when needed.\n"
                           "\nlist prints one line per project and per room, fields separated by "
                           "tabs; in names and ids\na tab is written \\t, a line break \\n, a "
                           "backslash \\\\ and any other control character \\xHH.\n"
                           "list --json prints one JSON document instead, with the project file's "
                           "keys.\n");
    return text;
}

int usageError(ToolContext &context, const QString &problem)
{
    if (!problem.isEmpty())
        context.err << "tavolune-tool: " << problem << '\n';
    context.err << usageText();
    context.err.flush();
    return 2;
}

std::shared_ptr<LocalStore> openToolStore(const ToolContext &context)
{
    // The services only serve the open; the database keeps its own worker afterwards.
    if (context.databaseOption.isEmpty()) {
        setApplicationIdentity();
        host::NativeSqliteService sqlite(applicationDatabasesPath());
        return LocalStore::open(sqlite).result();
    }
    FileSqliteService sqlite(context.databaseOption);
    return LocalStore::open(sqlite).result();
}

} // namespace tavolune::tool
