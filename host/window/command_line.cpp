/*
 * Turns the program's arguments into a CommandLine, screens the named project files with
 * file-system checks before import, and builds the refusal notice and the help and version texts.
 * parseCommandLine decides the action, and importableFiles asks refusalKey about each file. The
 * refusals it collects feed refusalNotice.
 */
#include "window/command_line.h"

#include "l10n/strings.h"
#include "services/project_file/project_file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolune::host {

CommandLine parseCommandLine(const QStringList &arguments, bool singleDashIsQt)
{
    CommandLine result;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // A lone "-" counts as a file name, as does everything after "--".
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
                continue;
            }
            if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                // --help and --version end the reading at once, so arguments after them, even an
                // unknown option, are not looked at.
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
        // Relative paths resolve against the current folder and are cleaned: "a/../b.tavolune"
        // from /home/u becomes /home/u/b.tavolune.
        result.files.append(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    return result;
}

namespace {

std::optional<QString> refusalKey(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry
    {};
    // stat follows symbolic links, so a link is judged by its target; errno is read straight after
    // the call.
    if (::stat(name.constData(), &entry) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("fileNotFound");
        if (errno == EACCES)
            return QStringLiteral("storageAccessDenied");
        return std::nullopt; // the import will say what it can
    }
    if (S_ISDIR(entry.st_mode))
        return QStringLiteral("fileIsFolder");
    // The reader's own outer limit: a file with photos may be far above the 50 MiB of the rest,
    // and only the reader can tell the photo data from the rest.
    if (S_ISREG(entry.st_mode) && entry.st_size > kMaxProjectFileReadBytes)
        return QStringLiteral("fileTooLarge");
    // Readability is tested last, for an existing file within the size limit; access checks with
    // the real user id.
    if (::access(name.constData(), R_OK) != 0 && errno == EACCES)
        return QStringLiteral("storageAccessDenied");
    return std::nullopt;
}

} // namespace

QStringList importableFiles(const QStringList &files, QList<FileRefusal> *refusals)
{
    QStringList importable;
    for (const QString &file : files) {
        // refusals is written to only when a file is refused.
        if (const std::optional<QString> key = refusalKey(file))
            refusals->append({file, *key});
        else
            importable.append(file);
    }
    return importable;
}

QString refusalNotice(const QList<FileRefusal> &refusals, const Strings &strings)
{
    QStringList lines;
    for (const FileRefusal &refusal : refusals)
        lines.append(strings(refusal.key).arg(QDir::toNativeSeparators(refusal.path)));
    return lines.join(QLatin1Char('\n'));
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
