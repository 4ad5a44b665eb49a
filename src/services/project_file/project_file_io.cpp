#include "services/project_file/project_file_io.h"

#include "core/errors.h"
#include "services/project_file/project_file_photos.h"
#include "services/project_file/project_file_service.h"

#include <QFile>

#include <simdjson.h>

namespace tavolune {

QByteArray readProjectFile(const QString &path)
{
    // Photo data has a limit of its own beside the 50 MiB of the rest (project_file_photos.h):
    // a larger file is read, then measured without its photos.
    constexpr qint64 limit = kMaxProjectFileReadBytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ProjectFileReadError(file.errorString());
    const qint64 announced = file.size();
    if (announced > limit)
        throw FormatError(QStringLiteral("Project file is too large"));

    QByteArray bytes;
    bytes.reserve(qsizetype(announced) + qsizetype(simdjson::SIMDJSON_PADDING));
    bytes.resize(qsizetype(announced));
    qint64 total = 0;
    while (total < announced) {
        const qint64 got = file.read(bytes.data() + total, announced - total);
        if (got < 0)
            throw ProjectFileReadError(file.errorString());
        if (got == 0)
            break;
        total += got;
    }
    bytes.resize(qsizetype(total));

    // A file that grew after its size was taken, or a device that announces none, is read on to
    // its end under the same limit.
    char chunk[1 << 16];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            throw ProjectFileReadError(file.errorString());
        if (got == 0)
            break;
        if (total + got > limit)
            throw FormatError(QStringLiteral("Project file is too large"));
        bytes.append(chunk, qsizetype(got));
        total += got;
    }
    if (total > ProjectFileService::kMaxFileBytes)
        projectFilePhotos::checkSizes(projectFilePhotos::setPhotoDataAside(bytes));
    // The reader parses in place when this room is there.
    if (bytes.capacity() - bytes.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        bytes.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    return bytes;
}

} // namespace tavolune
