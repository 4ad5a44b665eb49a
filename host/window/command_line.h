#pragma once

#include <QString>
#include <QStringList>

namespace tavolune {
class Strings;
}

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

// Why a project file given to the program cannot be imported, in terms the user can act on: the
// key of the interface text, which takes the path as %1.
struct FileRefusal
{
    QString path;
    QString key;
};

// The files that may be imported, in their order; the others are added to refusals. Only what
// the file system tells is judged here: the content is the import's to judge.
QStringList importableFiles(const QStringList &files, QList<FileRefusal> *refusals);

// The notice for refused files, one line per file.
QString refusalNotice(const QList<FileRefusal> &refusals, const Strings &strings);

QString usageText();
QString versionText();

} // namespace tavolune::host
