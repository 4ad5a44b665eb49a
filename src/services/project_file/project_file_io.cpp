#include "project_file_io.h"

#include "errors.h"
#include "project_file_service.h"

#include <QFile>
#include <QSaveFile>

#include <simdjson.h>

namespace tavolune {

QByteArray readProjectFile(const QString &path)
{
    constexpr qint64 limit = ProjectFileService::kMaxFileBytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ProjectFileReadError(file.errorString());
    const qint64 announced = file.size();
    if (announced > limit)
        throw FormatError(QStringLiteral("Project file is too large"));

    // Read by chunks up to one byte past the limit: a file that grows meanwhile, or a device that
    // announces no size, is held to the same limit.
    QByteArray bytes;
    bytes.reserve(qsizetype(announced) + qsizetype(simdjson::SIMDJSON_PADDING));
    qint64 total = 0;
    for (;;) {
        const qint64 room = std::max<qint64>(announced - total, 1 << 16);
        const qint64 want = std::min(room, limit + 1 - total);
        if (want <= 0)
            break;
        if (bytes.capacity() < total + want + qint64(simdjson::SIMDJSON_PADDING))
            bytes.reserve(qsizetype(total + want + qint64(simdjson::SIMDJSON_PADDING)));
        bytes.resize(qsizetype(total + want));
        const qint64 got = file.read(bytes.data() + total, want);
        if (got < 0)
            throw ProjectFileReadError(file.errorString());
        total += got;
        if (got == 0)
            break;
    }
    bytes.resize(qsizetype(total));
    if (total > limit)
        throw FormatError(QStringLiteral("Project file is too large"));
    return bytes;
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ProjectFileWriteError(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw ProjectFileWriteError(reason);
    }
    if (!file.commit())
        throw ProjectFileWriteError(file.errorString());
}

} // namespace tavolune
