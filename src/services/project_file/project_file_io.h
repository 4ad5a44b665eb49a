#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace tavolune {

// A project file that cannot be read at all (missing, unreadable, not UTF-8), as opposed to one
// whose content is refused (FormatError). The shell tells the user the two apart.
class ProjectFileReadError : public std::runtime_error
{
public:
    explicit ProjectFileReadError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// A file that could not be written; whatever was at the path before is left as it was.
class ProjectFileWriteError : public std::runtime_error
{
public:
    explicit ProjectFileWriteError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// Reads a project file whole. A file above ProjectFileService::kMaxFileBytes is refused with
// FormatError("Project file is too large") before its content is read; one that cannot be opened
// or read throws ProjectFileReadError. The buffer keeps spare capacity after the data so that the
// reader can parse it in place.
QByteArray readProjectFile(const QString &path);

// Replaces the file at path in one step (QSaveFile): after a failure the earlier file is intact.
// Throws ProjectFileWriteError.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace tavolune
