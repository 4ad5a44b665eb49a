#include "services/project_file/project_file_photos.h"

#include "core/errors.h"
#include "core/record_id.h"
#include "services/project_file/project_file_photo_reader.h"
#include "services/project_file/project_file_service.h"

#include <QByteArrayMatcher>

#include <cstring>
#include <string_view>

namespace tavolune::projectFilePhotos {

namespace {

bool isBase64(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
           || c == '/' || c == '=';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index just past the string that opens at start (a quote), escapes followed; size when the
// text ends first. A quote ends the string when an even number of backslashes precede it.
qsizetype endOfString(const char *data, qsizetype size, qsizetype start)
{
    qsizetype at = start + 1;
    while (at < size) {
        const auto *quote
            = static_cast<const char *>(std::memchr(data + at, '"', size_t(size - at)));
        if (!quote)
            return size;
        qsizetype backslashes = 0;
        for (const char *p = quote - 1; p > data + start && *p == '\\'; --p)
            ++backslashes;
        at = quote - data + 1;
        if (backslashes % 2 == 0)
            return at;
    }
    return size;
}

qsizetype skipSpace(const char *data, qsizetype size, qsizetype at)
{
    while (at < size && isSpace(data[at]))
        ++at;
    return at;
}

[[noreturn]] void invalid(const char *key)
{
    throw FormatError(QStringLiteral("Invalid ") + QLatin1String(key));
}

} // namespace

SetAside setPhotoDataAside(const QByteArray &file)
{
    SetAside aside;
    // A file that never names the key has no photo to read: it is parsed as it is, after one
    // quick search instead of a walk through its strings.
    static const QByteArrayMatcher photosKey(QByteArrayLiteral("\"photos\""));
    if (photosKey.indexIn(file) < 0) {
        aside.text = file;
        return aside;
    }
    const char *data = file.constData();
    const qsizetype size = file.size();
    QByteArray text; // built only once there is something to set aside
    qsizetype copiedUpTo = 0;
    qsizetype at = 0;
    while (at < size) {
        const auto *quote
            = static_cast<const char *>(std::memchr(data + at, '"', size_t(size - at)));
        if (!quote)
            break;
        at = quote - data;
        const qsizetype end = endOfString(data, size, at);
        const std::string_view content(data + at + 1, size_t(std::max<qsizetype>(end - at - 2, 0)));
        at = end;
        if (content != "jpeg" && content != "photos")
            continue;
        const qsizetype colon = skipSpace(data, size, at);
        if (colon >= size || data[colon] != ':')
            continue; // a value, not a key
        if (content == "photos") {
            aside.mentionsPhotos = true;
            continue;
        }
        const qsizetype open = skipSpace(data, size, colon + 1);
        if (open >= size || data[open] != '"')
            continue;
        qsizetype close = open + 1;
        while (close < size && isBase64(data[close]))
            ++close;
        if (close >= size || data[close] != '"')
            continue; // escapes or other characters: the reader sees it as written
        if (text.isNull())
            text.reserve(size / 4);
        text.append(data + copiedUpTo, open + 1 - copiedUpTo);
        // A reference holds only base64 characters: any such value of the file was replaced
        // too, so the reader never meets one the file itself wrote.
        text.append(QByteArray::number(aside.spans.size()));
        aside.spans.append(DataSpan{open + 1, close - open - 1});
        aside.photoDataBytes += close - open - 1;
        copiedUpTo = close;
        at = close + 1;
    }
    if (aside.spans.isEmpty()) {
        aside.text = file;
    } else {
        text.append(data + copiedUpTo, size - copiedUpTo);
        aside.text = std::move(text);
    }
    return aside;
}

void checkSizes(const SetAside &aside)
{
    if (aside.text.size() > ProjectFileService::kMaxFileBytes
        || aside.photoDataBytes > kMaxPhotoDataBytes)
        throw FormatError(QStringLiteral("Project file is too large"));
    for (const DataSpan &span : aside.spans) {
        if (span.length / 4 * 3 > kMaxPhotoBytes)
            invalid("jpeg");
    }
}

QByteArray decodePhotoData(const ImportedPhotoData &data, const ImportedPhoto &photo)
{
    const QByteArray text
        = photo.dataLength > 0 || photo.inlineData.isEmpty()
              ? QByteArray::fromRawData(data.file.constData() + photo.dataOffset, photo.dataLength)
              : photo.inlineData;
    if (text.size() / 4 * 3 > kMaxPhotoBytes)
        invalid("jpeg");
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < 4 || uchar(decoded.decoded.at(0)) != 0xFF
        || uchar(decoded.decoded.at(1)) != 0xD8)
        invalid("jpeg");
    return std::move(decoded.decoded);
}

QByteArray encodePhotoData(const QByteArray &jpeg)
{
    return jpeg.toBase64();
}

PhotoReader::PhotoReader(const SetAside &aside, QList<ImportedPhoto> &photos)
    : m_aside(aside)
    , m_photos(photos)
{}

void PhotoReader::readSupport(simdjson::dom::object support, const QString &supportId)
{
    simdjson::dom::element list;
    bool present = false;
    for (const simdjson::dom::key_value_pair field : support) {
        if (field.key == "photos") {
            list = field.value;
            present = !field.value.is_null();
        }
    }
    if (!present)
        return;
    if (!list.is_array())
        invalid("photos");
    int position = 0;
    for (const simdjson::dom::element entry : simdjson::dom::array(list)) {
        if (!entry.is_object())
            invalid("photos");
        ImportedPhoto photo;
        simdjson::dom::element caption, takenAt, jpeg;
        bool hasCaption = false, hasTakenAt = false, hasJpeg = false;
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(entry)) {
            const bool given = !field.value.is_null();
            if (field.key == "caption") {
                caption = field.value;
                hasCaption = given;
            } else if (field.key == "takenAt") {
                takenAt = field.value;
                hasTakenAt = given;
            } else if (field.key == "jpeg") {
                jpeg = field.value;
                hasJpeg = given;
            }
        }
        if (hasCaption) {
            if (!caption.is_string())
                invalid("caption");
            const std::string_view text(caption);
            photo.caption = QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
        if (hasTakenAt) {
            if (!takenAt.is_string())
                invalid("takenAt");
            const std::string_view text(takenAt);
            photo.takenAt = SupportPhoto::takenAtFromText(
                QString::fromLatin1(text.data(), qsizetype(text.size())));
            if (!photo.takenAt)
                invalid("takenAt");
        }
        if (!hasJpeg || !jpeg.is_string())
            invalid("jpeg");
        const std::string_view value(jpeg);
        bool reference = !value.empty();
        for (const char c : value)
            reference = reference && c >= '0' && c <= '9';
        if (reference) {
            bool ok = false;
            const qsizetype index
                = QByteArray(value.data(), qsizetype(value.size())).toLongLong(&ok);
            if (!ok || index < 0 || index >= m_aside.spans.size())
                invalid("jpeg");
            photo.dataOffset = m_aside.spans.at(index).offset;
            photo.dataLength = m_aside.spans.at(index).length;
        } else {
            // Written with escapes ("\/") by another program: read as the parser gives it.
            photo.inlineData = QByteArray(value.data(), qsizetype(value.size()));
        }
        photo.id = newRecordId(QStringLiteral("photo"));
        photo.supportId = supportId;
        photo.position = position++;
        m_photos.append(std::move(photo));
    }
}

} // namespace tavolune::projectFilePhotos
