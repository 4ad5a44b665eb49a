/*
 * Finds a python3 that can import a given module and runs a reader script on exported files,
 * returning the script's standard output parsed as a JSON array. pythonWith supplies the
 * interpreter path that runReader then starts. Both give std::nullopt on failure, and runReader
 * fills *error with the script's standard error or the JSON parse message.
 */
#include "tests/exports/python_reader.h"

#include <QJsonDocument>
#include <QProcess>

namespace tavolune::testing {

std::optional<QString> pythonWith(const QString &module)
{
    // The fixed path is tried first, then python3 as the PATH finds it.
    for (const QString &candidate :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess process;
        process.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        // A timeout, crash or failed import moves on to the next candidate.
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0)
            return candidate;
    }
    return std::nullopt;
}

std::optional<QJsonArray> runReader(const QString &python, const QString &script,
                                    const QStringList &files, QString *error)
{
    QProcess process;
    // The reader path is the compile-time readers directory plus the script name, with the files
    // after it as arguments.
    process.start(python,
                  QStringList{QStringLiteral(TAVOLUNE_EXPORT_READERS_DIR "/") + script} + files);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(process.readAllStandardOutput(), &parse);
    // Any output that is not a JSON array counts as failure.
    if (!doc.isArray()) {
        *error = parse.errorString();
        return std::nullopt;
    }
    return doc.array();
}

} // namespace tavolune::testing
