#pragma once

#include "platform/row_map.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavolune {

// A photo of one support, kept with it: removed with the support, its room or its project.
// The image is stored as the JPEG the import made (never the original file), so a photo costs at
// most a few hundred kilobytes whatever the camera wrote.
struct SupportPhoto
{
    // Long side of the stored image and of its thumbnail, in pixels, and the JPEG quality of both.
    static constexpr int kMaxLongSide = 2048;
    static constexpr int kThumbnailLongSide = 256;
    static constexpr int kJpegQuality = 85;

    QString id;
    QString supportId;
    // Order among the support's photos: 0, 1, 2 … without gaps.
    int position = 0;
    QString caption;
    // When the camera took it, as its clock read (EXIF DateTimeOriginal); a zone only when the
    // camera wrote one. None when the file did not say.
    std::optional<QDateTime> takenAt;
    // Empty in lists, which carry only the thumbnails; read one photo's image on its own.
    QByteArray jpeg;
    QByteArray thumbnail;

    // takenAt as stored and as written in project files: ISO 8601, seconds, with the zone only
    // when one is known ("2024-05-03T14:07:21", "2024-05-03T14:07:21+02:00"); empty when none.
    QString takenAtText() const;
    // The reverse; nothing for an empty or unreadable text.
    static std::optional<QDateTime> takenAtFromText(const QString &text);

    // Reads the columns of support_photos; jpeg and thumbnail may be absent (lists leave the
    // image out) and read as empty.
    static SupportPhoto fromMap(const RowMap &row);
    // The 7-key row form: id, support_id, position, caption, taken_at (text or NULL), jpeg,
    // thumbnail.
    RowMap toMap() const;
    static QStringList rowColumns();
};

} // namespace tavolune
