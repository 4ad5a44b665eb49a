#pragma once

// Photos in project files. Each support may carry "photos": [{"caption", "takenAt", "jpeg"}],
// "jpeg" being the stored JPEG in base64. Readers that do not know the key skip it (unknown keys
// are ignored), so such a file is still a version-2 file.
//
// Size rule. The 50 MiB limit of project files (ProjectFileService::kMaxFileBytes) applies to
// everything in the file except the photos' "jpeg" texts; those have limits of their own:
// kMaxPhotoDataBytes in all and kMaxPhotoBytes for one photo once decoded. Before the JSON is
// parsed, every "jpeg" text is set aside (left in the file on disk when the file is read by
// readProjectFileText, in the given buffer otherwise, and replaced in the text that is parsed by
// a short reference), so the parser's memory is what it is for the same file without photos;
// the photos are then read and decoded from base64 one at a time while they are written into the
// store, each checked as a JPEG and given its thumbnail there.

#include "core/support_photo.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavolune {

class LocalStore;

inline constexpr qint64 kMaxPhotoDataBytes = 2LL * 1024 * 1024 * 1024; // base64 text, in all
inline constexpr qint64 kMaxPhotoBytes = 20LL * 1024 * 1024;           // one JPEG, decoded

// A photo as read from a project file: its data is still the base64 text inside the file.
struct ImportedPhoto
{
    QString id;
    QString supportId;
    int position = 0;
    QString caption;
    std::optional<QDateTime> takenAt;
    qsizetype dataOffset = 0; // into ImportedPhotoData::file
    qsizetype dataLength = 0;
    // The base64 text itself, for the rare file whose "jpeg" text the scan left in place (a
    // writer that escapes "/" as "\/").
    QByteArray inlineData;
};

// Where the photos' data lies until it is written: the file's bytes when the whole text was
// given (ProjectFileService::decode of a QByteArray), or the file itself, left on disk and read
// one photo at a time (readProjectFileText), so a file of 200 photos never sits whole in memory.
struct ImportedPhotoData
{
    QByteArray file;
    // Open while the photos are read; a file replaced since then is not the one read (an open
    // file keeps its content on this system), and a file changed in place fails the checks.
    std::shared_ptr<QFile> source;
};

namespace projectFilePhotos {

// Where one "jpeg" text lies in the file.
struct DataSpan
{
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The file as the JSON parser is to see it.
struct SetAside
{
    // The file, each "jpeg" text replaced by the decimal index of its span.
    QByteArray text;
    QList<DataSpan> spans; // in the file
    // A "photos" key stands somewhere: the supports are to be asked for theirs.
    bool mentionsPhotos = false;
    qint64 photoDataBytes = 0;
};

// Sets aside every string value of a "jpeg" key that holds only base64 characters, in a file that
// names a "photos" key somewhere. Works on the text as it lies (no parse); any other file comes
// back as it is, without a copy.
// Strings, escapes included, are followed exactly, so nothing inside a caption or a note is
// taken for a key; and since one base64 string is swapped for another string, a file that is
// not valid JSON stays invalid.
SetAside setPhotoDataAside(const QByteArray &file);

// The same, read from a device in pieces of chunkBytes: only the text that is parsed is kept, and
// the spans are the data's places in the device. A "jpeg" value that turns out not to be base64
// alone is read again from the device to be kept as written, so the device must seek. Throws
// FormatError("Project file is too large") as soon as the text kept passes the 50 MiB limit, or
// the whole device the two limits together; ProjectFileReadError when the device fails.
SetAside setPhotoDataAside(QIODevice &device, qsizetype chunkBytes);

// Throws FormatError("Project file is too large") when the parsed part is above the 50 MiB limit
// or the photo data above its own, and FormatError("Invalid jpeg") when one photo's data is.
void checkSizes(const SetAside &aside);

// Decodes one photo's base64 data and checks it as a JPEG within the limits; throws
// FormatError("Invalid jpeg") when it is not.
QByteArray decodePhotoData(const ImportedPhotoData &data, const ImportedPhoto &photo);

// The value written for one photo's "jpeg" key.
QByteArray encodePhotoData(const QByteArray &jpeg);

} // namespace projectFilePhotos

// A project file read for ProjectFileService::decode: the text the parser is to see, with room
// for the parser's padding after it, and the photo data left in the file.
struct ProjectFileText
{
    projectFilePhotos::SetAside aside;
    std::shared_ptr<ImportedPhotoData> photoData; // none when the file has no photo data
};

// Reads a project file as readProjectFile does (the same limits and errors), setting its photo
// data aside on the way: memory holds the file without its photos, never the photos.
ProjectFileText readProjectFileText(const QString &path);

} // namespace tavolune
