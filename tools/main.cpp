// tavolune-tool: checks, imports, exports and lists projects from scripts, with the same
// libraries, limits and database as the application. Needs no display.

#include "core/database/app_paths.h"
#include "tools/tool_command.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>

using namespace tavolune;

int main(int argc, char **argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    tool::ToolContext context{QString(), out, err};

    // The arguments decide which application object the command needs, so they are read first.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    qsizetype next = 0;
    while (next < arguments.size() && arguments.at(next).startsWith(QLatin1Char('-'))) {
        const QString &option = arguments.at(next);
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            out << tool::usageText();
            return 0;
        }
        if (option == QLatin1String("--database")) {
            if (next + 1 >= arguments.size())
                return tool::usageError(context, QStringLiteral("--database needs a file"));
            context.databaseOption = arguments.at(next + 1);
            next += 2;
        } else if (option.startsWith(QLatin1String("--database="))) {
            context.databaseOption = option.mid(11);
            ++next;
        } else {
            return tool::usageError(context, QStringLiteral("unknown option %1").arg(option));
        }
        if (context.databaseOption.isEmpty())
            return tool::usageError(context, QStringLiteral("--database needs a file"));
    }
    if (next >= arguments.size())
        return tool::usageError(context);

    const QString name = arguments.at(next);
    const tool::ToolCommand *command = nullptr;
    for (const tool::ToolCommand &candidate : tool::commands()) {
        if (candidate.name == name)
            command = &candidate;
    }
    if (!command)
        return tool::usageError(context, QStringLiteral("unknown command %1").arg(name));

    const std::unique_ptr<QCoreApplication> application
        = command->createApplication ? command->createApplication(argc, argv)
                                     : std::make_unique<QCoreApplication>(argc, argv);
    setApplicationIdentity();

    int status = 1;
    try {
        status = command->run(context, arguments.mid(next + 1));
    } catch (const std::exception &error) {
        err << "tavolune-tool: " << tool::failureText(error) << '\n';
        status = 1;
    }
    out.flush();
    err.flush();
    return status;
}
