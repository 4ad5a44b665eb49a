// ProjectFileService::decode: the reading rules of a project file, in the order that decides
// which message a file with several faults gets.

#include "services/project_file/project_file_service.h"

#include "core/errors.h"
#include "core/record_id.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_photo_reader.h"

#include <QRandomGenerator>

#include <simdjson.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace tavolune {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

[[noreturn]] void fail(const QString &message)
{
    throw FormatError(message);
}

[[noreturn]] void failInvalid(std::string_view key)
{
    fail(QStringLiteral("Invalid ") + QString::fromLatin1(key.data(), qsizetype(key.size())));
}

QString toQString(std::string_view text)
{
    // QString::fromUtf8 drops a leading U+FEFF, which here is part of a value, not a mark.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        return QChar(0xFEFF) + QString::fromUtf8(text.data() + 3, qsizetype(text.size() - 3));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The value of one key of an object. JSON null counts as absent.
struct Slot
{
    element value;
    bool present = false;
};

// The last value of key in object, as a map built from the object would hold it.
Slot lookup(simdjson::dom::object object, std::string_view key)
{
    Slot slot;
    for (const simdjson::dom::key_value_pair field : object) {
        if (field.key == key)
            slot = Slot{field.value, !field.value.is_null()};
    }
    return slot;
}

// Sorts an object's fields into fields in one pass; keys[i] fills fields[i]. Later duplicates win.
template<size_t N>
void collect(simdjson::dom::object object, const std::array<std::string_view, N> &keys,
             std::array<Slot, N> &fields)
{
    fields = {};
    for (const simdjson::dom::key_value_pair field : object) {
        for (size_t i = 0; i < N; ++i) {
            if (field.key == keys[i]) {
                fields[i] = Slot{field.value, !field.value.is_null()};
                break;
            }
        }
    }
}

enum class Bound { positive, nonNegative, any };

// The number rule: the value or the default, a finite JSON number within the bound, else
// "Invalid KEY".
double number(const Slot &slot, std::optional<double> fallback, Bound bound, std::string_view key)
{
    double value = 0;
    if (!slot.present) {
        if (!fallback)
            failInvalid(key);
        value = *fallback;
    } else {
        switch (slot.value.type()) {
        case element_type::INT64:
            value = double(int64_t(slot.value));
            break;
        case element_type::UINT64:
            value = double(uint64_t(slot.value));
            break;
        case element_type::DOUBLE:
            value = double(slot.value);
            break;
        default:
            failInvalid(key);
        }
    }
    if (!std::isfinite(value))
        failInvalid(key);
    if (bound == Bound::positive && !(value > 0))
        failInvalid(key);
    if (bound == Bound::nonNegative && value < 0)
        failInvalid(key);
    return value;
}

// A count: the number rule with the bound 0 or more, then a whole number. Counts beyond what the
// record holds are refused rather than wrapped.
int wholeNumber(const Slot &slot, int fallback, std::string_view key)
{
    const double value = number(slot, double(fallback), Bound::nonNegative, key);
    if (value != std::trunc(value) || value > double(INT_MAX))
        failInvalid(key);
    return int(value);
}

// A text value or its default; anything but a JSON string fails with message.
std::string_view text(const Slot &slot, std::string_view fallback, const QString &message)
{
    if (!slot.present)
        return fallback;
    if (slot.value.type() != element_type::STRING)
        fail(message);
    return std::string_view(slot.value);
}

QString invalidMessage(std::string_view key)
{
    return QStringLiteral("Invalid ") + QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// Blank after trimming: white space as Unicode defines it, and U+FEFF.
bool isBlank(const QString &value)
{
    for (const QChar c : value) {
        if (!c.isSpace() && c.unicode() != 0xFEFF)
            return false;
    }
    return true;
}

enum class Layout { current, older };

// Room keys, by slot.
enum RoomKey { roomName, roomLength, roomWidth, roomHeight, roomOrigin, roomSwap, roomSupports };
constexpr std::array<std::string_view, 7> kCurrentRoomKeys{
    "name", "lengthMm", "widthMm", "heightMm", "originCorner", "swapXY", "supports"};
constexpr std::array<std::string_view, 7> kOlderRoomKeys{
    "name", "length_mm", "width_mm", "height_mm", "origin_corner", "swap_xy", "supports"};

// Support keys, by slot.
enum SupportKey {
    keyLabel,
    keySurface,
    keyXMm,
    keyYMm,
    keyZMm,
    keyPlateLength,
    keyPlateWidth,
    keyPlateThickness,
    keyHoleCount,
    keyHoleDiameter,
    keySpacingX,
    keySpacingY,
    keyRotation,
    keyKind,
    keySupportHeight,
    keyPipeDiameter,
    keyRouteOrder,
    keyModel,
    keyNotes,
};
template<size_t N>
constexpr std::array<std::string_view, N> keysOf(const std::array<SupportField, N> &fields,
                                                 std::string_view SupportField::*key)
{
    std::array<std::string_view, N> keys{};
    for (size_t i = 0; i < N; ++i)
        keys[i] = fields[i].*key;
    return keys;
}

constexpr auto kCurrentSupportKeys = keysOf(kSupportFields, &SupportField::fileKey);
// The older layout names the fields as the database columns.
constexpr auto kOlderSupportKeys = keysOf(kSupportFields, &SupportField::column);
static_assert(kSupportFields[keyKind].column == "support_kind"
                  && kSupportFields[keyNotes].fileKey == "notes" && keyNotes + 1 == 19,
              "SupportKey follows the shared field order");

bool isStatus(std::string_view status)
{
    return status == "draft" || status == "in_progress" || status == "completed"
           || status == "exported";
}

// Hands out "kind-BASE-N" identifiers: one base per file, one counter over the whole file.
class IdentifierSource
{
public:
    IdentifierSource()
        // The random part comes from the system's secure source so that two imports in the same
        // microsecond on two machines still differ.
        : m_base(QStringLiteral("-%1-%2-")
                     .arg(microsecondsSinceEpoch())
                     .arg(QRandomGenerator::system()->generate()))
    {}

    QString next(QLatin1StringView kind)
    {
        QString id;
        id.reserve(kind.size() + m_base.size() + 8);
        id.append(kind).append(m_base).append(QString::number(m_counter++));
        return id;
    }

private:
    QString m_base;
    qint64 m_counter = 0;
};

class Reader
{
public:
    ImportedProject read(element root);
    // Rooms handed over one by one as they are read instead of kept in the result.
    void streamTo(const ProjectFileService::RoomSink &sink) { m_sink = &sink; }
    // Photos: asked of every support once the file names the key somewhere.
    void readPhotosFrom(const projectFilePhotos::SetAside &aside)
    {
        m_photoReader.emplace(aside, m_result.photos);
    }

private:
    // The steps of read, in the order that decides which message a faulty file gets.
    void readLayout(simdjson::dom::object top); // format and version
    void readProject(simdjson::dom::object top);
    void readRooms(simdjson::dom::object top);
    Room readRoom(element value);
    SupportPlacement readSupport(element value, const QString &roomId,
                                 std::unordered_set<std::string_view> &labels);

    Layout m_layout = Layout::current;
    const std::array<std::string_view, 7> *m_roomKeys = &kCurrentRoomKeys;
    const std::array<std::string_view, 19> *m_supportKeys = &kCurrentSupportKeys;
    std::optional<IdentifierSource> m_ids;
    QString m_projectId;
    ImportedProject m_result;
    std::array<Slot, 7> m_roomSlots;
    std::array<Slot, 19> m_slots;
    std::optional<projectFilePhotos::PhotoReader> m_photoReader;
    const ProjectFileService::RoomSink *m_sink = nullptr;
};

ImportedProject Reader::read(element root)
{
    if (!root.is_object())
        fail(QStringLiteral("Expected an object"));
    const simdjson::dom::object top = root;
    readLayout(top);
    m_ids.emplace();
    readProject(top);
    if (m_sink)
        m_sink->onProject(m_result.project);
    readRooms(top);
    return std::move(m_result);
}

void Reader::readLayout(simdjson::dom::object top)
{
    const Slot format = lookup(top, "format");
    std::string_view formatName;
    if (format.present && format.value.is_string())
        formatName = std::string_view(format.value);
    if (formatName == "Tavolune Project")
        m_layout = Layout::older;
    else if (formatName != "Tavolune+")
        fail(QStringLiteral("Unknown project format"));
    if (m_layout == Layout::older) {
        m_roomKeys = &kOlderRoomKeys;
        m_supportKeys = &kOlderSupportKeys;
    }

    // Only a JSON integer counts: 2.0 is refused like 3.
    const Slot version = lookup(top, m_layout == Layout::older ? "schema_version" : "version");
    const element_type versionType
        = version.present ? version.value.type() : element_type::NULL_VALUE;
    int64_t versionNumber = 0;
    if (versionType == element_type::INT64)
        versionNumber = int64_t(version.value);
    else if (versionType == element_type::UINT64)
        versionNumber = -1;
    const bool supported = m_layout == Layout::older ? versionNumber == 1
                                                     : (versionNumber == 1 || versionNumber == 2);
    if (!supported)
        fail(QStringLiteral("Unsupported project version"));
}

void Reader::readProject(simdjson::dom::object top)
{
    const Slot projectSlot = lookup(top, "project");
    if (!projectSlot.present || !projectSlot.value.is_object())
        fail(QStringLiteral("Expected an object"));
    const simdjson::dom::object projectObject = projectSlot.value;

    const std::string_view unitName
        = text(lookup(projectObject, "unit"), "mm", QStringLiteral("Invalid unit"));
    const std::optional<MeasureUnit> unit = measureUnitFromName(toQString(unitName));
    if (!unit)
        fail(QStringLiteral("Unknown unit"));
    const std::string_view status
        = text(lookup(projectObject, "status"), "in_progress", QStringLiteral("Invalid status"));
    if (!isStatus(status))
        fail(QStringLiteral("Unknown project status"));

    Project &project = m_result.project;
    project.id = m_projectId = m_ids->next(QLatin1StringView("project"));
    const Slot name = lookup(projectObject, "name");
    if (!name.present || !name.value.is_string())
        fail(QStringLiteral("Invalid name"));
    project.name = toQString(std::string_view(name.value));
    if (isBlank(project.name))
        fail(QStringLiteral("Invalid name"));
    project.reference = toQString(
        text(lookup(projectObject, "reference"), "", QStringLiteral("Invalid reference")));
    project.site
        = toQString(text(lookup(projectObject, "site"), "", QStringLiteral("Invalid site")));
    project.author
        = toQString(text(lookup(projectObject, "author"), "", QStringLiteral("Invalid author")));
    project.revision = toQString(
        text(lookup(projectObject, "revision"), "A", QStringLiteral("Invalid revision")));
    project.status = toQString(status);
    project.unit = *unit;
    project.isDemo = false;
}

void Reader::readRooms(simdjson::dom::object top)
{
    const Slot rooms = lookup(top, "rooms");
    if (!rooms.present || !rooms.value.is_array())
        fail(QStringLiteral("Expected a list"));
    const simdjson::dom::array roomArray = rooms.value;
    if (roomArray.size() == 0)
        fail(QStringLiteral("Missing rooms"));
    // The parsed document knows every list's length: the records are placed once, never moved
    // as the lists grow. A room of another shape is left to readRoom to refuse.
    qsizetype supportCount = 0;
    for (const element room : roomArray) {
        simdjson::dom::object object;
        simdjson::dom::array supports;
        if (room.get_object().get(object) == simdjson::SUCCESS) {
            const Slot list = lookup(object, (*m_roomKeys)[roomSupports]);
            if (list.present && list.value.get_array().get(supports) == simdjson::SUCCESS)
                supportCount += qsizetype(supports.size());
        }
    }
    if (m_sink) {
        for (const element room : roomArray) {
            Room read = readRoom(room);
            m_sink->onRoom(std::move(read), std::exchange(m_result.supports, {}));
        }
        return;
    }
    m_result.rooms.reserve(qsizetype(roomArray.size()));
    m_result.supports.reserve(supportCount);
    for (const element room : roomArray)
        m_result.rooms.append(readRoom(room));
}

Room Reader::readRoom(element value)
{
    if (!value.is_object())
        fail(QStringLiteral("Expected an object"));
    collect(simdjson::dom::object(value), *m_roomKeys, m_roomSlots);
    const auto &keys = *m_roomKeys;
    // Copied: readSupport reuses the slot arrays.
    const std::array<Slot, 7> fields = m_roomSlots;

    OriginCorner origin = OriginCorner::bottomLeft;
    if (fields[roomOrigin].present) {
        if (!fields[roomOrigin].value.is_string())
            failInvalid(keys[roomOrigin]);
        const auto corner = originCornerFromAnyName(std::string_view(fields[roomOrigin].value));
        if (!corner)
            fail(QStringLiteral("Unknown origin"));
        origin = *corner;
    }
    bool swapXY = false;
    if (fields[roomSwap].present) {
        if (!fields[roomSwap].value.is_bool())
            fail(QStringLiteral("Invalid axis selection"));
        swapXY = bool(fields[roomSwap].value);
    }

    const QString roomId = m_ids->next(QLatin1StringView("room"));
    const QString name = toQString(text(fields[roomName], "Local", QStringLiteral("Invalid name")));
    const double length
        = number(fields[roomLength], std::nullopt, Bound::positive, keys[roomLength]);
    const double width = number(fields[roomWidth], std::nullopt, Bound::positive, keys[roomWidth]);
    const double height
        = number(fields[roomHeight], std::nullopt, Bound::positive, keys[roomHeight]);

    if (fields[roomSupports].present) {
        if (!fields[roomSupports].value.is_array())
            fail(QStringLiteral("Expected a list"));
        // Labels point into the parsed document, which outlives this room.
        std::unordered_set<std::string_view> labels;
        if (m_sink)
            m_result.supports.reserve(
                qsizetype(simdjson::dom::array(fields[roomSupports].value).size()));
        for (const element support : simdjson::dom::array(fields[roomSupports].value))
            m_result.supports.append(readSupport(support, roomId, labels));
    }
    return Room(roomId, m_projectId, name, length, width, height, origin, swapXY);
}

SupportPlacement Reader::readSupport(element value, const QString &roomId,
                                     std::unordered_set<std::string_view> &labels)
{
    if (!value.is_object())
        fail(QStringLiteral("Expected an object"));
    collect(simdjson::dom::object(value), *m_supportKeys, m_slots);
    const auto &keys = *m_supportKeys;
    const auto &fields = m_slots;

    SupportPlacement s;
    if (!fields[keySurface].present || !fields[keySurface].value.is_string())
        fail(QStringLiteral("Invalid surface"));
    const std::string_view surfaceName(fields[keySurface].value);
    if (isBlank(toQString(surfaceName)))
        fail(QStringLiteral("Invalid surface"));
    const auto mountSurface = mountSurfaceFromAnyName(surfaceName);
    if (!mountSurface)
        fail(QStringLiteral("Unknown mounting surface"));
    s.surface = *mountSurface;

    const auto supportKind
        = supportKindFromAnyName(text(fields[keyKind], "plate", invalidMessage(keys[keyKind])));
    if (!supportKind)
        fail(QStringLiteral("Unknown support kind"));
    s.kind = *supportKind;

    if (!fields[keyLabel].present || !fields[keyLabel].value.is_string())
        fail(QStringLiteral("Invalid label"));
    const std::string_view labelText(fields[keyLabel].value);
    s.label = toQString(labelText);
    if (isBlank(s.label))
        fail(QStringLiteral("Invalid label"));
    if (!labels.insert(labelText).second)
        fail(QStringLiteral("Duplicate support label"));

    s.rotationDeg = number(fields[keyRotation], 0.0, Bound::any, keys[keyRotation]);
    s.id = m_ids->next(QLatin1StringView("support"));
    s.roomId = roomId;
    s.xMm = number(fields[keyXMm], std::nullopt, Bound::nonNegative, keys[keyXMm]);
    s.yMm = number(fields[keyYMm], std::nullopt, Bound::nonNegative, keys[keyYMm]);
    s.zMm = number(fields[keyZMm], std::nullopt, Bound::nonNegative, keys[keyZMm]);
    s.plateLengthMm
        = number(fields[keyPlateLength], std::nullopt, Bound::positive, keys[keyPlateLength]);
    s.plateWidthMm
        = number(fields[keyPlateWidth], std::nullopt, Bound::positive, keys[keyPlateWidth]);
    s.plateThicknessMm
        = number(fields[keyPlateThickness], 10.0, Bound::positive, keys[keyPlateThickness]);
    s.holeCount = wholeNumber(fields[keyHoleCount], 4, keys[keyHoleCount]);
    s.holeDiameterMm
        = number(fields[keyHoleDiameter], 12.0, Bound::positive, keys[keyHoleDiameter]);
    s.spacingXmm = number(fields[keySpacingX], 0.0, Bound::nonNegative, keys[keySpacingX]);
    s.spacingYmm = number(fields[keySpacingY], 0.0, Bound::nonNegative, keys[keySpacingY]);
    s.supportHeightMm
        = number(fields[keySupportHeight], 0.0, Bound::nonNegative, keys[keySupportHeight]);
    s.pipeDiameterMm
        = number(fields[keyPipeDiameter], 0.0, Bound::nonNegative, keys[keyPipeDiameter]);
    s.routeOrder = wholeNumber(fields[keyRouteOrder], 0, keys[keyRouteOrder]);
    s.model
        = toQString(text(fields[keyModel], "Platine standard", QStringLiteral("Invalid model")));
    s.notes = toQString(text(fields[keyNotes], "", QStringLiteral("Invalid notes")));
    if (m_photoReader)
        m_photoReader->readSupport(simdjson::dom::object(value), s.id);
    return s;
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

namespace {

// decode's work on text that lies anywhere: padded says whether simdjson's padding after it can
// be read, so that the text is parsed where it lies. release drops the caller's copy once parsed.
// The text is valid UTF-8 and its photo data is set aside already (aside, photoData).
template<typename Release>
ImportedProject decodeText(const char *data, size_t length, bool padded, Release release,
                           const projectFilePhotos::SetAside &aside,
                           std::shared_ptr<ImportedPhotoData> photoData,
                           const ProjectFileService::RoomSink *sink)
{

    // The first U+FEFF goes, wherever it stands: that strips a byte-order mark.
    simdjson::padded_string copy;
    const char *mark = static_cast<const char *>(memmem(data, length, kByteOrderMark, 3));
    if (mark == data) {
        data += 3;
        length -= 3;
    } else if (mark) {
        copy = simdjson::padded_string(length - 3);
        const size_t before = size_t(mark - data);
        std::memcpy(copy.data(), data, before);
        std::memcpy(copy.data() + before, mark + 3, length - 3 - before);
        data = copy.data();
        length = copy.size();
        padded = true;
    }
    if (!padded) {
        copy = simdjson::padded_string(data, length);
        data = copy.data();
    }

    simdjson::dom::parser parser;
    element root;
    const simdjson::error_code error = parser.parse(data, length, false).get(root);
    if (error) {
        // Text that is not UTF-8 is a file that cannot be read, whatever else the parser met.
        if (error == simdjson::UTF8_ERROR || !simdjson::validate_utf8(data, length))
            throw ProjectFileReadError(QStringLiteral("Project file is not valid UTF-8"));
        throw FormatError(QString::fromUtf8(simdjson::error_message(error)));
    }
    // The parsed document holds its own copy of every string: the text can go before the
    // records are built, which keeps a large import's peak memory down.
    release();
    copy = simdjson::padded_string();
    Reader reader;
    if (aside.mentionsPhotos)
        reader.readPhotosFrom(aside);
    else if (sink)
        reader.streamTo(*sink);
    ImportedProject imported = reader.read(root);
    if (!imported.photos.isEmpty())
        imported.photoData = photoData ? photoData : std::make_shared<ImportedPhotoData>();
    return imported;
}

} // namespace

ImportedProject ProjectFileService::decode(QByteArray bytes)
{
    return decode(std::move(bytes), nullptr);
}

ImportedProject ProjectFileService::decode(QByteArray bytes, const RoomSink *sink)
{
    // The parser checks UTF-8 as it reads; a separate pass over the whole text is made only
    // where part of the text stays out of the parse (photo data), or where the file is refused
    // before the parse, so that a file that is not UTF-8 is still said to be so first.
    const auto checkUtf8 = [&bytes] {
        if (!simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())))
            throw ProjectFileReadError(QStringLiteral("Project file is not valid UTF-8"));
    };

    // The photos' data stays out of the parse (see project_file_photos.h): the parser reads the
    // rest, and the file's bytes stay behind for the photos alone.
    projectFilePhotos::SetAside aside;
    try {
        // Most files carry no photo: the C library's search, several times faster than the
        // photo scanner's own on a large file, tells so first.
        constexpr char kPhotosKey[] = "\"photos\"";
        if (memmem(bytes.constData(), size_t(bytes.size()), kPhotosKey, sizeof kPhotosKey - 1))
            aside = projectFilePhotos::setPhotoDataAside(bytes);
        else
            aside.text = bytes;
        if (!aside.spans.isEmpty())
            checkUtf8();
        projectFilePhotos::checkSizes(aside);
    } catch (const FormatError &) {
        checkUtf8();
        throw;
    }
    std::shared_ptr<ImportedPhotoData> photoData;
    if (!aside.spans.isEmpty()) {
        photoData = std::make_shared<ImportedPhotoData>();
        photoData->file = std::move(bytes);
        bytes = std::move(aside.text);
    }
    aside.text = QByteArray();

    // readProjectFile leaves room after the data, so large files are parsed where they lie.
    const bool padded = size_t(bytes.capacity() - bytes.size()) >= simdjson::SIMDJSON_PADDING;
    return decodeText(
        bytes.constData(), size_t(bytes.size()), padded, [&bytes] { bytes = QByteArray(); }, aside,
        std::move(photoData), sink);
}

ImportedProject ProjectFileService::decode(ProjectFileText file)
{
    return decode(std::move(file), nullptr);
}

ImportedProject ProjectFileService::decode(ProjectFileText file, const RoomSink *sink)
{
    projectFilePhotos::checkSizes(file.aside);
    QByteArray bytes = std::move(file.aside.text);
    // The data set aside is base64 alone, so the text is all there is to check; without photo
    // data the parser checks it as it reads.
    if (file.photoData && !simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())))
        throw ProjectFileReadError(QStringLiteral("Project file is not valid UTF-8"));
    const bool padded = size_t(bytes.capacity() - bytes.size()) >= simdjson::SIMDJSON_PADDING;
    return decodeText(
        bytes.constData(), size_t(bytes.size()), padded, [&bytes] { bytes = QByteArray(); },
        file.aside, std::move(file.photoData), sink);
}

} // namespace tavolune
