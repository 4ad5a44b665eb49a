#pragma once

#include "core/atomic_file.h"
#include "services/project_file/project_file_photos.h"
#include "services/project_file/project_file_service.h"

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

// A project file that could not be written: the one error of every file the program writes.
using ProjectFileWriteError = FileWriteError;

// The largest project file that is read at all: the 50 MiB of the project beside the photo data's
// own limit. Whoever judges a file by its size before importing it (a file given on the command
// line, one dropped on the window) uses this figure, so a file the import would take is never
// turned away before it is tried.
inline constexpr qint64 kMaxProjectFileReadBytes
    = ProjectFileService::kMaxFileBytes + kMaxPhotoDataBytes;

// Reads a project file whole. A file above ProjectFileService::kMaxFileBytes is refused with
// FormatError("Project file is too large") unless the excess is photo data within its own limit
// (project_file_photos.h); one above both limits together is refused before it is read; one that
// cannot be opened or read throws ProjectFileReadError. The buffer keeps spare capacity after the
// data so that the reader can parse it in place.
QByteArray readProjectFile(const QString &path);

} // namespace tavolune
