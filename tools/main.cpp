// tavolune-tool: checks, imports, exports and lists projects from scripts, with the same
// libraries, limits and database as the application. Needs no display.

#include "core/database/app_paths.h"
#include "services/report/pdf_allocator.h"
#include "tools/tool_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>

using namespace tavolune;

int main(int argc, char **argv)
{
    report::keepPdfBuffersOnHeap();
    QTextStream out(stdout);
    QTextStream err(stderr);
    tool::ToolContext context{QString(), out, err};

    // The arguments decide which application object the command needs, so they are read first,
    // without one.
    QStringList arguments;
    // No QCoreApplication exists yet, so argv is decoded here with the local 8-bit encoding
    // instead of through QCoreApplication::arguments().
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // The options before the command are the tool's; everything from the command on is the
    // command's, its own options included.
    QCommandLineParser parser;
    // From the first positional argument on, dashed words stay positional. For example,
    // "--database a.db csv --raw P R" leaves rest as csv, --raw, P, R, so --raw reaches the
    // command's own parser.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // A single dash before a word names a long option, so "-database x" is read like "--database
    // x".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption database = tool::databaseOption();
    const QCommandLineOption help = tool::helpOption();
    parser.addOption(database);
    parser.addOption(help);
    // When no unknown option is named, the code takes the failure to be a --database with no
    // value.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // One-letter names are shown with one dash and longer ones with two, so "x" prints as
            // "-x" and "foo" as "--foo".
            const QString dashes
                = unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            return tool::usageError(
                context, QStringLiteral("unknown option %1").arg(dashes + unknown.first()));
        }
        return tool::usageError(context, QStringLiteral("--database needs a file"));
    }
    if (parser.isSet(help)) {
        out << tool::usageText();
        return 0;
    }
    if (parser.isSet(database)) {
        context.databaseOption = parser.value(database);
        // An empty value is refused, because an empty databaseOption means the application's own
        // database.
        if (context.databaseOption.isEmpty())
            return tool::usageError(context, QStringLiteral("--database needs a file"));
    }
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty())
        return tool::usageError(context);

    const QString &name = rest.first();
    const tool::ToolCommand *command = nullptr;
    // When two registered commands share a name, the last match in registry order wins.
    for (const tool::ToolCommand &candidate : tool::commands()) {
        if (candidate.name == name)
            command = &candidate;
    }
    if (!command)
        return tool::usageError(context, QStringLiteral("unknown command %1").arg(name));

    QCommandLineParser commandArguments;
    // rest.mid(1) drops the command name. On a parse error, the parser's reason and that command's
    // usage go to standard error with status 2.
    if (!tool::parseCommandArguments(*command, rest.mid(1), commandArguments)) {
        context.err << "tavolune-tool: " << name << ": " << commandArguments.errorText() << '\n';
        context.err << tool::commandUsageText(*command);
        return 2;
    }
    // Help is answered before any application object or database exists.
    if (commandArguments.isSet(QStringLiteral("help"))) {
        out << tool::commandUsageText(*command);
        return 0;
    }

    // The application object is built only after all argument checks pass, so a GUI application is
    // never made for a usage error.
    const std::unique_ptr<QCoreApplication> application
        = command->createApplication ? command->createApplication(argc, argv)
                                     : std::make_unique<QCoreApplication>(argc, argv);
    setApplicationIdentity();

    int status = 1;
    try {
        // Any std::exception that escapes the command becomes status 1 with its failure text.
        status = command->run(context, commandArguments);
    } catch (const std::exception &error) {
        err << "tavolune-tool: " << tool::failureText(error) << '\n';
        status = 1;
    }
    // The streams are flushed so that their text is written before main returns.
    out.flush();
    err.flush();
    return status;
}
