#include "services/project_file/project_file_photos.h"

#include "core/errors.h"
#include "core/record_id.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_photo_reader.h"
#include "services/project_file/project_file_service.h"

#include <QByteArrayMatcher>
#include <QFile>
#include <QIODevice>

#include <simdjson.h>

#include <algorithm>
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

namespace {

// setPhotoDataAside, a piece at a time: the same walk through strings, keys and values as above,
// kept as a state between pieces, so that a piece may end anywhere.
class StreamingScan
{
public:
    StreamingScan(QIODevice &device, SetAside &aside)
        : m_device(device)
        , m_aside(aside)
    {}

    // data holds the device's bytes from offset on.
    void feed(const char *data, qsizetype size, qint64 offset)
    {
        qsizetype copyFrom = 0;
        qsizetype at = 0;
        while (at < size) {
            const char c = data[at];
            switch (m_state) {
            case State::outside: {
                const auto *quote
                    = static_cast<const char *>(std::memchr(data + at, '"', size_t(size - at)));
                if (!quote) {
                    at = size;
                    continue;
                }
                at = quote - data;
                startString();
                break;
            }
            case State::inString:
                if (!m_escaped && c != '\\' && c != '"') {
                    // The plain run up to the next quote or backslash in one step: most strings
                    // hold neither.
                    const auto *stop
                        = static_cast<const char *>(std::memchr(data + at, '"', size_t(size - at)));
                    const qsizetype until = stop ? stop - data : size;
                    const auto *slash = static_cast<const char *>(
                        std::memchr(data + at, '\\', size_t(until - at)));
                    const qsizetype end = slash ? slash - data : until;
                    noteContent(data + at, end - at);
                    at = end;
                    continue;
                }
                if (m_escaped) {
                    m_escaped = false;
                    noteContent(c);
                } else if (c == '\\') {
                    m_escaped = true;
                    noteContent(c);
                } else if (c == '"') {
                    endString();
                } else {
                    noteContent(c);
                }
                break;
            case State::afterKey:
                if (isSpace(c))
                    break;
                if (c == ':') {
                    if (m_key == Key::photos) {
                        m_aside.mentionsPhotos = true;
                        m_state = State::outside;
                    } else {
                        m_state = State::afterJpegColon;
                    }
                    break;
                }
                m_state = State::outside;
                continue; // the same character, looked at again
            case State::afterJpegColon:
                if (isSpace(c))
                    break;
                if (c != '"') {
                    m_state = State::outside;
                    continue;
                }
                // The opening quote stays in the text; the data after it does not.
                keep(data + copyFrom, at + 1 - copyFrom);
                startString();
                m_state = State::inData;
                m_dataStart = offset + at + 1;
                copyFrom = at + 1;
                break;
            case State::inData: {
                qsizetype end = at;
                while (end < size && isBase64(data[end]))
                    ++end;
                noteContent(data + at, end - at);
                at = end;
                copyFrom = end;
                if (at == size)
                    continue;
                if (data[at] == '"') {
                    const qsizetype length = qsizetype(offset + at - m_dataStart);
                    keep(QByteArray::number(m_aside.spans.size()));
                    m_aside.spans.append(DataSpan{qsizetype(m_dataStart), length});
                    m_aside.photoDataBytes += length;
                    // The closing quote is copied with what follows.
                    m_state = State::outside;
                    ++at;
                    continue;
                }
                // Escapes or other characters: the value is a plain string after all, kept as
                // written.
                keepFromDevice(m_dataStart, offset + at);
                m_state = State::inString;
                continue;
            }
            }
            ++at;
        }
        if (m_state != State::inData)
            keep(data + copyFrom, size - copyFrom);
    }

    // The device ended at offset.
    void finish(qint64 offset)
    {
        // A text cut short inside a value: left as written, for the parser to refuse.
        if (m_state == State::inData)
            keepFromDevice(m_dataStart, offset);
    }

private:
    enum class State { outside, inString, afterKey, afterJpegColon, inData };
    enum class Key { none, jpeg, photos };

    void startString()
    {
        m_state = State::inString;
        m_escaped = false;
        m_contentLength = 0;
    }

    void noteContent(char c)
    {
        if (m_contentLength < qsizetype(sizeof m_content))
            m_content[m_contentLength] = c;
        ++m_contentLength;
    }
    void noteContent(const char *text, qsizetype size)
    {
        const qsizetype room = qsizetype(sizeof m_content) - m_contentLength;
        if (room > 0)
            std::memcpy(m_content + m_contentLength, text, size_t(std::min(room, size)));
        m_contentLength += size;
    }

    void endString()
    {
        const std::string_view content(
            m_content, size_t(std::min<qsizetype>(m_contentLength, qsizetype(sizeof m_content))));
        m_key = m_contentLength > qsizetype(sizeof m_content) ? Key::none
                : content == "jpeg"                           ? Key::jpeg
                : content == "photos"                         ? Key::photos
                                                              : Key::none;
        m_state = m_key == Key::none ? State::outside : State::afterKey;
    }

    void keep(const char *data, qsizetype size)
    {
        if (size <= 0)
            return;
        if (m_aside.text.size() + size > ProjectFileService::kMaxFileBytes)
            throw FormatError(QStringLiteral("Project file is too large"));
        m_aside.text.append(data, size);
    }
    void keep(const QByteArray &bytes) { keep(bytes.constData(), bytes.size()); }

    void keepFromDevice(qint64 from, qint64 to)
    {
        const qint64 back = m_device.pos();
        if (!m_device.seek(from))
            throw ProjectFileReadError(m_device.errorString());
        while (from < to) {
            const QByteArray piece = m_device.read(std::min<qint64>(to - from, 1 << 20));
            if (piece.isEmpty())
                throw ProjectFileReadError(m_device.errorString());
            keep(piece);
            from += piece.size();
        }
        if (!m_device.seek(back))
            throw ProjectFileReadError(m_device.errorString());
    }

    QIODevice &m_device;
    SetAside &m_aside;
    State m_state = State::outside;
    bool m_escaped = false;
    char m_content[6] = {}; // enough for the two keys looked for
    qsizetype m_contentLength = 0;
    Key m_key = Key::none;
    qint64 m_dataStart = 0;
};

} // namespace

SetAside setPhotoDataAside(QIODevice &device, qsizetype chunkBytes)
{
    constexpr qint64 limit = ProjectFileService::kMaxFileBytes + kMaxPhotoDataBytes;
    if (!device.isSequential() && device.size() > limit)
        throw FormatError(QStringLiteral("Project file is too large"));
    SetAside aside;
    // The text kept grows to the file's size at most (its photo data left out), within the
    // limit: reserved at once, with the parser's padding, it is never moved as it grows. Moving
    // it cost as much as decoding the file. The reservation is only address space until written,
    // so a file made mostly of photos costs no more memory for it.
    if (!device.isSequential()) {
        const qint64 textAtMost
            = std::min<qint64>(device.size() - device.pos(), ProjectFileService::kMaxFileBytes);
        aside.text.reserve(qsizetype(std::max<qint64>(textAtMost, 0))
                           + qsizetype(simdjson::SIMDJSON_PADDING));
    }
    StreamingScan scan(device, aside);
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const qint64 got = device.read(chunk.data(), chunk.size());
        if (got < 0)
            throw ProjectFileReadError(device.errorString());
        if (got == 0)
            break;
        if (offset + got > limit)
            throw FormatError(QStringLiteral("Project file is too large"));
        scan.feed(chunk.constData(), qsizetype(got), offset);
        offset += got;
    }
    scan.finish(offset);
    if (aside.spans.isEmpty() || aside.mentionsPhotos)
        return aside;
    // "jpeg" values in a file without a "photos" key: the whole-text scan decides, which leaves
    // such a file as it is (and so to the 50 MiB limit). Rare enough to be read whole.
    if (!device.seek(0))
        throw ProjectFileReadError(device.errorString());
    QByteArray whole = device.readAll();
    return setPhotoDataAside(whole);
}

} // namespace tavolune::projectFilePhotos

namespace tavolune {

ProjectFileText readProjectFileText(const QString &path)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw ProjectFileReadError(file->errorString());
    ProjectFileText read;
    // Pieces of 1 MiB: a few system calls for a large file, little memory beside the text.
    read.aside = projectFilePhotos::setPhotoDataAside(*file, 1 << 20);
    // A file read whole by the fallback above refers to the same places in the same file.
    if (!read.aside.spans.isEmpty()) {
        read.photoData = std::make_shared<ImportedPhotoData>();
        read.photoData->source = std::move(file);
    }
    QByteArray &text = read.aside.text;
    text.reserve(text.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    return read;
}

} // namespace tavolune

namespace tavolune::projectFilePhotos {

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
    if (photo.dataLength / 4 * 3 > kMaxPhotoBytes)
        invalid("jpeg");
    QByteArray text;
    if (photo.dataLength == 0 && !photo.inlineData.isEmpty()) {
        text = photo.inlineData;
    } else if (data.source) {
        // One photo's text, read where the scan found it.
        QFile &file = *data.source;
        if (!file.seek(photo.dataOffset))
            throw ProjectFileReadError(file.errorString());
        text = file.read(photo.dataLength);
        if (text.size() != photo.dataLength)
            throw ProjectFileReadError(file.errorString());
    } else {
        if (photo.dataOffset + photo.dataLength > data.file.size())
            invalid("jpeg");
        text = QByteArray::fromRawData(data.file.constData() + photo.dataOffset, photo.dataLength);
    }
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
