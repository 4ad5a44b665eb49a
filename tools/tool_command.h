#pragma once

#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/surface_palette.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace tavolune {

class LocalStore;

namespace tool {

// What every command of tavolune-tool receives.
struct ToolContext
{
    // The --database file when given, else empty (the application's own database).
    QString databaseOption;
    QTextStream &out;
    QTextStream &err;
};

// Opens the database like the application does (migrated and seeded): the --database file, or
// the application's own. Throws on failure.
std::shared_ptr<LocalStore> openToolStore(const ToolContext &context);

// What the report, csv and dxf commands draw from for one room: its project, its supports, and
// the surface colours and pipe-route style the application stored.
struct RoomRecords
{
    Project project;
    Room room;
    QList<SupportPlacement> supports;
    SurfacePalette palette;
    PipeRouteMode pipeRouteMode = PipeRouteMode::ninety;
};
// Reads them; an unknown project or room is said on the error stream and gives nothing.
std::optional<RoomRecords> readRoomRecords(ToolContext &context, LocalStore &store,
                                           const QString &projectId, const QString &roomId);

struct ToolCommand
{
    QString name;
    QString usage; // one line: "report PROJECT_ID ROOM_ID OUT.pdf"
    bool usesDatabase = true;
    // Gets the command's own arguments parsed (positionalArguments(), isSet() of its options).
    // Returns the exit status; a wrong number of arguments returns 2 after printing the usage.
    std::function<int(ToolContext &context, const QCommandLineParser &arguments)> run;
    // The application object the command needs; a QCoreApplication when not set (no display).
    // A command that paints can give a QGuiApplication here.
    std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv)> createApplication;
    // The command's own switches ("--raw"), accepted anywhere among its arguments.
    QList<QCommandLineOption> options;
};

// Each command file registers its command at static initialisation:
//   static const bool registered = tool::registerCommand({...});
bool registerCommand(ToolCommand command);
const QList<ToolCommand> &commands();

// The text that reports a failure: a full disk, a read-only medium or a refused access in the
// language of the system's locale (French or English) with the file or folder concerned; any
// other failure in its own words.
QString failureText(const std::exception &error);

// The options that come before the command.
QCommandLineOption databaseOption();
QCommandLineOption helpOption();

// "Usage: tavolune-tool [--database DB] COMMAND ..." with one line per command and the options.
QString usageText();
// The usage of one command with its options, for "tavolune-tool COMMAND --help".
QString commandUsageText(const ToolCommand &command);
// Prints the usage on standard error after an optional problem line; returns the exit status 2.
int usageError(ToolContext &context, const QString &problem = QString());

// Reads the arguments that follow the command: its options anywhere, "--" ending them, the rest
// positional. A parser that failed says why in errorText().
bool parseCommandArguments(const ToolCommand &command, const QStringList &arguments,
                           QCommandLineParser &parser);

} // namespace tool
} // namespace tavolune
