#pragma once

#include <QString>
#include <QStringList>

namespace tavolune::host {

// What the program was asked to do by its arguments.
struct CommandLine
{
    enum class Action { run, help, version, usageError };

    Action action = Action::run;
    QStringList files; // absolute paths of the project files to open, in the given order
    QString problem;   // for usageError: what was wrong
};

// Reads the arguments after the program name. Run this twice: once on the raw arguments before
// the application object exists (so --help works without a display), and once on what the
// application object left after taking its own options, when singleDashIsQt is false.
CommandLine parseCommandLine(const QStringList &arguments, bool singleDashIsQt);

QString usageText();
QString versionText();

} // namespace tavolune::host
