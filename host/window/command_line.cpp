#include "window/command_line.h"

#include <QDir>
#include <QFileInfo>

namespace tavolune::host {

CommandLine parseCommandLine(const QStringList &arguments, bool singleDashIsQt)
{
    CommandLine result;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
                continue;
            }
            if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                result.action = CommandLine::Action::help;
                return result;
            }
            if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
                result.action = CommandLine::Action::version;
                return result;
            }
            // Qt takes its own single-dash options (-platform, -style …) when it starts; whatever
            // it leaves behind is not ours either.
            if (singleDashIsQt && !argument.startsWith(QLatin1String("--")))
                continue;
            result.action = CommandLine::Action::usageError;
            result.problem = QStringLiteral("unknown option %1").arg(argument);
            return result;
        }
        result.files.append(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    return result;
}

QString usageText()
{
    return QStringLiteral("Usage: TavolunePlus [FILE.tavolune…]\n"
                          "       TavolunePlus --help | --version\n\n"
                          "Starts Tavolune+ and imports each project file given, as \"Open a "
                          "project\" does;\nthe first one is opened. When Tavolune+ already runs "
                          "on the same data, the files\nare handed to it.\n");
}

QString versionText()
{
    return QStringLiteral("Tavolune+ %1\n").arg(QStringLiteral(TAVOLUNE_VERSION));
}

} // namespace tavolune::host
