#include "tools/tool_command.h"

#include "core/database/app_paths.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/saved_color.h"
#include "core/settings_keys.h"
#include "l10n/strings.h"
#include "sqlite/native_sqlite_service.h"
#include "tools/file_sqlite_service.h"

#include <QDir>
#include <QLocale>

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
                           "keys.\n"
                           "\ncsv writes the room's support coordinates: UTF-8 with a byte-order "
                           "mark, \";\" between\nfields, CRLF line ends, a decimal comma when the "
                           "stored interface language is French.\nA text that begins with =, +, "
                           "-, @, a tab or a carriage return gets a leading apostrophe,\nso a "
                           "spreadsheet shows it instead of running it as a formula; --raw writes "
                           "texts\nexactly as stored, for scripts.\n"
                           "dxf writes the room's plan (AutoCAD 2000) in millimetres, the survey "
                           "origin at 0,0; a survey\nframe that mirrors the plan keeps the plan's "
                           "axes, with a note saying how to read X and Y.\n");
    return text;
}

QString failureText(const std::exception &error)
{
    const auto *storage = dynamic_cast<const StorageError *>(&error);
    if (!storage)
        return QString::fromUtf8(error.what());
    // The database may be the very thing that cannot be read: the language comes from the system.
    const QLocale system = QLocale::system();
    const QString language
        = system.language() == QLocale::French ? QStringLiteral("fr") : QStringLiteral("en");
    try {
        return Strings::load(language)(storageCauseKey(storage->cause()))
            .arg(QDir::toNativeSeparators(storage->path()));
    } catch (const std::exception &) {
        return QString::fromUtf8(error.what());
    }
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

std::optional<RoomRecords> readRoomRecords(ToolContext &context, LocalStore &store,
                                           const QString &projectId, const QString &roomId)
{
    // Each result() waits and rethrows the store's error for the caller to report.
    const std::optional<Project> project = store.project(projectId).result();
    if (!project) {
        context.err << "Unknown project: " << projectId << "\n";
        return std::nullopt;
    }
    std::optional<Room> room;
    for (const Room &r : store.rooms(projectId).result()) {
        if (r.id == roomId)
            room = r;
    }
    if (!room) {
        context.err << "Unknown room: " << roomId << " in project " << projectId << "\n";
        return std::nullopt;
    }
    RoomRecords records{*project, *room, store.supports(roomId).result(), SurfacePalette(),
                        PipeRouteMode::ninety};
    const auto stored = [&store](const SettingKey &key, quint32 fallback) {
        return savedColor(store.setting(key).result(), fallback);
    };
    records.palette.floor = stored(settingKeys::colorFloor, records.palette.floor);
    records.palette.wall = stored(settingKeys::colorWall, records.palette.wall);
    records.palette.ceiling = stored(settingKeys::colorCeiling, records.palette.ceiling);
    const std::optional<QString> modeName
        = store.setting(settingKeys::pipeRouteMode, roomId).result();
    records.pipeRouteMode = (modeName ? pipeRouteModeFromName(*modeName) : std::nullopt)
                                .value_or(PipeRouteMode::ninety);
    return records;
}

} // namespace tavolune::tool
