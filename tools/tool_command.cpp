/*
 * Keeps the registry of tool commands, sorted by name, and the helpers they share. Each command
 * file calls registerCommand during static initialisation, and main reads commands() to find the
 * command and to print the usage. Usage and help texts are built from each command's options, laid
 * out in aligned columns, and usage errors give exit status 2. Commands open the database through
 * openToolStore, pointed either at the application's databases folder or at the --database file.
 * readRoomRecords then gathers a room's project, supports, surface colours and pipe-route style,
 * and reports an unknown id on the error stream.
 */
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
    // The function-local static is built on first use, so it exists even when another file's
    // static initialiser registers before this file's statics are set up.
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
    // The bool result lets a registration initialise a static constant in a command file.
    return true;
}

const QList<ToolCommand> &commands()
{
    return registry();
}

QCommandLineOption databaseOption()
{
    return QCommandLineOption(QStringLiteral("database"),
                              QStringLiteral("Use the database file DB instead of the "
                                             "application's own."),
                              QStringLiteral("DB"));
}

QCommandLineOption helpOption()
{
    // The option is spelt both -h and --help.
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Show this help."));
}

namespace {

// "  -h, --help        Show this help.", the descriptions in one column.
QString optionLines(const QList<QCommandLineOption> &options, qsizetype indent = 2)
{
    // Each option's spelt names come first. For example, {"h","help"} gives "-h, --help", and an
    // option with the value name fr|en gives "--lang fr|en".
    QStringList names;
    for (const QCommandLineOption &option : options) {
        QStringList spelled;
        for (const QString &name : option.names())
            spelled.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString line = spelled.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            line += QLatin1Char(' ') + option.valueName();
        names.append(line);
    }
    // Every name is padded to the longest one, followed by two spaces, so that the descriptions
    // line up.
    qsizetype width = 0;
    for (const QString &name : names)
        width = std::max(width, name.size());
    QString text;
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QString(indent, QLatin1Char(' '))
                + QStringLiteral("%1  %2\n")
                      .arg(names.at(i).leftJustified(width), options.at(i).description());
    return text;
}

} // namespace

QString commandUsageText(const ToolCommand &command)
{
    QString text = QStringLiteral("Usage: tavolune-tool [--database DB] %1\n").arg(command.usage);
    // The help option is listed after the command's own options, matching what
    // parseCommandArguments adds.
    text += QStringLiteral("\nOptions:\n") + optionLines(command.options + QList{helpOption()});
    return text;
}

bool parseCommandArguments(const ToolCommand &command, const QStringList &arguments,
                           QCommandLineParser &parser)
{
    parser.addOptions(command.options);
    // Every command's parser knows help, so main can test isSet("help") whatever the command.
    parser.addOption(helpOption());
    // The first entry stands for the program, as in a process's own argument list.
    return parser.parse(QStringList{QStringLiteral("tavolune-tool ") + command.name} + arguments);
}

QString usageText()
{
    QString text = QStringLiteral("Usage: tavolune-tool [--database DB] COMMAND [ARGUMENTS]\n"
                                  "       tavolune-tool --help\n"
                                  "       tavolune-tool COMMAND --help\n\n"
                                  "Options:\n");
    text += optionLines({databaseOption(), helpOption()});
    text += QStringLiteral("\nCommands:\n");
    // Commands are listed in registry order, that is by name, each followed by its options
    // indented by four spaces.
    for (const ToolCommand &command : commands()) {
        text += QStringLiteral("  %1\n").arg(command.usage);
        if (!command.options.isEmpty())
            text += optionLines(command.options, 4);
    }
    text += QStringLiteral(
        "\nWithout --database the application's own database is used; with it, "
        "the given file,\ncreated and brought up to date when needed.\n"
        "\nlist prints one line per project and per room, fields separated by "
        "tabs; in names and ids\na tab is written \\t, a line break \\n, a "
        "backslash \\\\ and any other control character \\xHH.\n"
        "list --json prints one JSON document instead, with the project file's "
        "keys and each\nroom's photo counts.\n"
        "\nphotos writes the stored photos of a support, or of every support of a "
        "room, into DIR\n(created when missing) as LABEL_01.jpg, LABEL_02.jpg … "
        "in their order; the label keeps\nonly letters, digits, \"_\" and "
        "\"-\", so no name leaves DIR.\n"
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
    // Only a StorageError is reworded. Any other exception's what() is returned, decoded as UTF-8.
    const auto *storage = dynamic_cast<const StorageError *>(&error);
    if (!storage)
        return QString::fromUtf8(error.what());
    // The database may be the very thing that cannot be read: the language comes from the system.
    const QLocale system = QLocale::system();
    // Any system language other than French gives English.
    const QString language
        = system.language() == QLocale::French ? QStringLiteral("fr") : QStringLiteral("en");
    // When the strings cannot be loaded, the plain what() text is used instead.
    try {
        return Strings::load(language)(storageCauseKey(storage->cause()))
            .arg(QDir::toNativeSeparators(storage->path()));
    } catch (const std::exception &) {
        return QString::fromUtf8(error.what());
    }
}

int usageError(ToolContext &context, const QString &problem)
{
    // With no problem given, only the usage is printed.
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
        // result() blocks until the open ends and rethrows its error, so the local service
        // outlives the open.
        return LocalStore::open(sqlite).result();
    }
    // The given path is made absolute by FileSqliteService.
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
    // Rooms are scanned in full, so a duplicated id yields the last matching room.
    for (const Room &r : store.rooms(projectId).result()) {
        if (r.id == roomId)
            room = r;
    }
    if (!room) {
        context.err << "Unknown room: " << roomId << " in project " << projectId << "\n";
        return std::nullopt;
    }
    // The palette starts from SurfacePalette's defaults, and each default is passed as the
    // fallback for its stored colour.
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
