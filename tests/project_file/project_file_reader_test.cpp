// What the reader accepts and refuses, case by case, from small edits of the fixture files.

#include "core/errors.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "tests/support/test_support.h"

#include <QRegularExpression>
#include <QSet>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

namespace tavolune {
namespace {

using Json = nlohmann::ordered_json;
using testing::fixturePath;
using testing::readFile;

// Fails loudly on an empty read, so that a wrong fixture path cannot pass as an empty text, which
// decode would refuse and which would let a refusal row pass by accident.
QByteArray fixture(const QString &name)
{
    QByteArray bytes = readFile(fixturePath(QStringLiteral("project_files/") + name));
    if (bytes.isEmpty())
        throw std::runtime_error("missing fixture");
    return bytes;
}

// The message decode fails with, or an empty text when it accepts the file.
QString refusal(const QByteArray &text)
{
    // Only a FormatError becomes a message. Anything else thrown leaves refusal and fails the
    // calling test.
    try {
        ProjectFileService::decode(text);
    } catch (const FormatError &error) {
        return QString::fromUtf8(error.what());
    }
    // An empty result means decode accepted the text, and it matches a kEdits row whose message is
    // "".
    return QString();
}

// One row of the table: a fixture, a place in its JSON, the new value or a removal, and the
// expected outcome.
struct Edit
{
    const char *file;    // fixture
    const char *pointer; // JSON pointer of the value to change
    const char *value;   // JSON text of the new value; nullptr removes the key
    const char *message; // expected refusal; "" when the file must be accepted
};

// Parses with ordered_json, so the dump keeps the fixture's key order and only the edited value
// differs. Writing through operator[] with a pointer creates the key if it is absent. The empty
// pointer "" replaces the whole document, as in the first row's "[]".
QByteArray applyEdit(const Edit &edit)
{
    Json json = Json::parse(fixture(QString::fromLatin1(edit.file)).toStdString());
    const Json::json_pointer pointer(edit.pointer);
    if (edit.value) {
        json[pointer] = Json::parse(edit.value);
    } else {
        // Removes by key name from the parent. For "/format", the parent is the root and back() is
        // "format". Removal rows therefore always end at an object member.
        json[pointer.parent_pointer()].erase(pointer.back());
    }
    // The re-dumped text, indented by two, is what decode reads, not the fixture's own bytes.
    return QByteArray::fromStdString(json.dump(2));
}

// A parameterised suite with one test instance for each row of kEdits.
class ReadingRules : public ::testing::TestWithParam<Edit>
{};

// Compares the message against the row's expectation. On failure it prints the file, the pointer
// and the value, or "(removed)", so the edit can be found.
TEST_P(ReadingRules, GiveTheirMessage)
{
    const Edit &edit = GetParam();
    EXPECT_EQ(refusal(applyEdit(edit)), QString::fromUtf8(edit.message))
        << edit.file << " " << edit.pointer << " = " << (edit.value ? edit.value : "(removed)");
}

// Current-layout files use camelCase keys and "version". Older ones use snake_case keys and
// "schema_version", as the rows show.
constexpr const char *current = "current.tavolune";
constexpr const char *older = "older.tavolune";

// Each row names the message decode must give, or "" for acceptance. Rows that replace a whole
// object with several faults show which check runs first: unit and status before the project name,
// origin and axes before the room name, surface, kind and label before the rest of a support, and
// rotation before coordinates. Number rows mark the bounds: xMm takes 0 and -0.0 but not -1,
// holeCount takes 4.0 and 0 but not 4.5 or 4294967296, and version takes 1 but not 2.0 or "2".
const Edit kEdits[] = {
    // Top level, format and version.
    {current, "", "[]", "Expected an object"},
    {current, "/format", nullptr, "Unknown project format"},
    {current, "/format", "\"tavolune+\"", "Unknown project format"},
    {current, "/format", "2", "Unknown project format"},
    {current, "/version", "1", ""},
    {current, "/version", "3", "Unsupported project version"},
    {current, "/version", "2.0", "Unsupported project version"},
    {current, "/version", "\"2\"", "Unsupported project version"},
    {current, "/version", "null", "Unsupported project version"},
    {current, "/version", nullptr, "Unsupported project version"},
    {older, "/schema_version", "2", "Unsupported project version"},
    {older, "/schema_version", "1.0", "Unsupported project version"},
    {older, "/schema_version", nullptr, "Unsupported project version"},
    // The project.
    {current, "/project", nullptr, "Expected an object"},
    {current, "/project", "[]", "Expected an object"},
    {current, "/project/unit", "5", "Invalid unit"},
    {current, "/project/unit", "\"MM\"", "Unknown unit"},
    {current, "/project/unit", "null", ""},
    {current, "/project/status", "1", "Invalid status"},
    {current, "/project/status", "\"done\"", "Unknown project status"},
    {current, "/project/name", "\"   \"", "Invalid name"},
    {current, "/project/name", nullptr, "Invalid name"},
    {current, "/project/name", "7", "Invalid name"},
    {current, "/project/reference", "[]", "Invalid reference"},
    {current, "/project/site", "3", "Invalid site"},
    {current, "/project/author", "true", "Invalid author"},
    {current, "/project/revision", "false", "Invalid revision"},
    // Unit and status are checked before the name.
    {current, "/project", R"({"name": " ", "unit": "yd"})", "Unknown unit"},
    {current, "/project", R"({"name": " ", "status": "old"})", "Unknown project status"},
    // Rooms.
    {current, "/rooms", nullptr, "Expected a list"},
    {current, "/rooms", "{}", "Expected a list"},
    {current, "/rooms", "[]", "Missing rooms"},
    {current, "/rooms/1", "7", "Expected an object"},
    {current, "/rooms/0/originCorner", "1", "Invalid originCorner"},
    {current, "/rooms/0/originCorner", "\"TopRight\"", "Unknown origin"},
    {older, "/rooms/0/origin_corner", "1", "Invalid origin_corner"},
    {current, "/rooms/0/swapXY", "1", "Invalid axis selection"},
    {older, "/rooms/0/swap_xy", "1", "Invalid axis selection"},
    {current, "/rooms/0/name", "5", "Invalid name"},
    {current, "/rooms/0/name", nullptr, ""},
    {current, "/rooms/0/lengthMm", "0", "Invalid lengthMm"},
    {current, "/rooms/0/lengthMm", "-1", "Invalid lengthMm"},
    {current, "/rooms/0/lengthMm", "\"3000\"", "Invalid lengthMm"},
    {current, "/rooms/0/lengthMm", nullptr, "Invalid lengthMm"},
    {current, "/rooms/0/widthMm", "null", "Invalid widthMm"},
    {current, "/rooms/0/heightMm", "0.0", "Invalid heightMm"},
    {current, "/rooms/0/heightMm", "0.001", ""},
    {older, "/rooms/0/length_mm", "0", "Invalid length_mm"},
    {current, "/rooms/0/supports", "{}", "Expected a list"},
    {current, "/rooms/0/supports", nullptr, ""},
    {current, "/rooms/0/supports/0", "null", "Expected an object"},
    // Origin and axes come before the name and the dimensions.
    {current, "/rooms/0", R"({"name": 1, "originCorner": "north"})", "Unknown origin"},
    {current, "/rooms/0", R"({"name": 1, "swapXY": "yes"})", "Invalid axis selection"},
    {current, "/rooms/0", R"({"name": 1})", "Invalid name"},
    // Supports: surface, kind and label first.
    {current, "/rooms/0/supports/0/surface", nullptr, "Invalid surface"},
    {current, "/rooms/0/supports/0/surface", "\"  \"", "Invalid surface"},
    {current, "/rooms/0/supports/0/surface", "4", "Invalid surface"},
    {current, "/rooms/0/supports/0/surface", "\"X_MIN\"", "Unknown mounting surface"},
    {current, "/rooms/0/supports/0/surface", "\"wall\"", "Unknown mounting surface"},
    {current, "/rooms/0/supports/0/kind", "3", "Invalid kind"},
    {current, "/rooms/0/supports/0/kind", "\"saddle\"", "Unknown support kind"},
    {older, "/rooms/0/supports/0/support_kind", "3", "Invalid support_kind"},
    {current, "/rooms/0/supports/0/label", nullptr, "Invalid label"},
    {current, "/rooms/0/supports/0/label", "\" \\t\"", "Invalid label"},
    {current, "/rooms/0/supports/0/label", "12", "Invalid label"},
    {current, "/rooms/0/supports/1/label", "\"P1\"", "Duplicate support label"},
    {current, "/rooms/0/supports/1/label", "\" P1\"", ""},
    {current, "/rooms/0/supports/1/label", "\"p1\"", ""},
    {current, "/rooms/0/supports/0", R"({"surface": "wall", "kind": 1, "label": ""})",
     "Unknown mounting surface"},
    {current, "/rooms/0/supports/0", R"({"surface": "floor", "kind": 1, "label": ""})",
     "Invalid kind"},
    {current, "/rooms/0/supports/0", R"({"surface": "floor", "label": "", "xMm": -1})",
     "Invalid label"},
    // Rotation is read before the coordinates.
    {current, "/rooms/0/supports/0",
     R"({"surface": "floor", "label": "A", "xMm": -1, "rotationDeg": "x"})", "Invalid rotationDeg"},
    // Numbers.
    {current, "/rooms/0/supports/0/rotationDeg", "-720.5", ""},
    {current, "/rooms/0/supports/0/xMm", "0", ""},
    {current, "/rooms/0/supports/0/xMm", "-1", "Invalid xMm"},
    {current, "/rooms/0/supports/0/xMm", "-0.0", ""},
    {current, "/rooms/0/supports/0/yMm", "true", "Invalid yMm"},
    {current, "/rooms/0/supports/0/zMm", nullptr, "Invalid zMm"},
    {current, "/rooms/0/supports/0/plateLengthMm", "0", "Invalid plateLengthMm"},
    {current, "/rooms/0/supports/0/plateWidthMm", nullptr, "Invalid plateWidthMm"},
    {current, "/rooms/0/supports/0/plateThicknessMm", "0", "Invalid plateThicknessMm"},
    {current, "/rooms/0/supports/0/plateThicknessMm", "null", ""},
    {current, "/rooms/0/supports/0/holeCount", "4.0", ""},
    {current, "/rooms/0/supports/0/holeCount", "4.5", "Invalid holeCount"},
    {current, "/rooms/0/supports/0/holeCount", "-1", "Invalid holeCount"},
    {current, "/rooms/0/supports/0/holeCount", "\"4\"", "Invalid holeCount"},
    {current, "/rooms/0/supports/0/holeCount", "4294967296", "Invalid holeCount"},
    {current, "/rooms/0/supports/0/holeCount", "0", ""},
    {older, "/rooms/0/supports/0/hole_count", "2.25", "Invalid hole_count"},
    {current, "/rooms/0/supports/0/holeDiameterMm", "0", "Invalid holeDiameterMm"},
    {current, "/rooms/0/supports/0/spacingXmm", "-0.5", "Invalid spacingXmm"},
    {current, "/rooms/0/supports/0/spacingYmm", "0", ""},
    {current, "/rooms/0/supports/0/supportHeightMm", "-2", "Invalid supportHeightMm"},
    {current, "/rooms/0/supports/0/pipeDiameterMm", "[]", "Invalid pipeDiameterMm"},
    {current, "/rooms/0/supports/0/routeOrder", "1.5", "Invalid routeOrder"},
    {current, "/rooms/0/supports/0/routeOrder", "3.0", ""},
    {older, "/rooms/0/supports/0/route_order", "-3", "Invalid route_order"},
    {older, "/rooms/0/supports/0/plate_length_mm", "0", "Invalid plate_length_mm"},
    // The other layout's names are ignored.
    {older, "/rooms/0/lengthMm", "1000", ""},
    {current, "/rooms/0/supports/0/kind", "\"pipe_saddle\"", ""},
    {current, "/rooms/0/supports/0/model", "1", "Invalid model"},
    {current, "/rooms/0/supports/0/model", nullptr, ""},
    {current, "/rooms/0/supports/0/notes", "[]", "Invalid notes"},
    // The second room's faults are found too.
    {current, "/rooms/1/supports/0/xMm", "-5", "Invalid xMm"},
};

// Names each row after its edit, e.g. "12_older_rooms_0_supports_0_route_order_is_3", so that a
// failing row says which edit it was.
std::string editName(const ::testing::TestParamInfo<Edit> &info)
{
    // Builds a gtest-legal name from the row and its position in the table.
    const Edit &edit = info.param;
    // The file name is cut at its first dot, so "current.tavolune" gives "current". The leading
    // index keeps names unique even when two rows read alike after the changes below.
    std::string name = std::to_string(info.index) + '_'
                       + std::string(edit.file).substr(0, std::string(edit.file).find('.'))
                       + edit.pointer
                       + (edit.value ? std::string("_is_") + edit.value : "_removed");
    // gtest accepts only letters, digits and underscores in parameter names. Every other byte,
    // including the pointer's slashes and the JSON quotes, becomes '_'. The cast to unsigned char
    // keeps isalnum defined for bytes above 127.
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    // Long JSON values are cut to 80 characters. The index prefix still tells the rows apart.
    return name.substr(0, 80);
}

// Creates one GiveTheirMessage test for each row of kEdits, named by editName.
INSTANTIATE_TEST_SUITE_P(Edits, ReadingRules, ::testing::ValuesIn(kEdits), editName);

// Reads every field of the current fixture as written, including a unit of cm, a topRight origin
// and swapped axes.
TEST(ProjectFileReader, ReadsTheCurrentLayout)
{
    const ImportedProject imported
        = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    const Project &p = imported.project;
    EXPECT_EQ(p.name, QStringLiteral("Chaufferie Nord"));
    EXPECT_EQ(p.reference, QStringLiteral("CH-2026-014"));
    EXPECT_EQ(p.site, QStringLiteral("Bâtiment B"));
    EXPECT_EQ(p.author, QStringLiteral("Camille Martin"));
    EXPECT_EQ(p.revision, QStringLiteral("C"));
    EXPECT_EQ(p.unit, MeasureUnit::cm);
    EXPECT_EQ(p.status, QStringLiteral("completed"));
    EXPECT_FALSE(p.isDemo);

    ASSERT_EQ(imported.rooms.size(), 2);
    const Room &room = imported.rooms.at(0);
    // The room's projectId is the identifier decode generated for the project, not a value taken
    // from the file.
    EXPECT_EQ(room.projectId, p.id);
    EXPECT_EQ(room.name, QStringLiteral("Local pompes"));
    EXPECT_EQ(room.lengthMm, 8000);
    EXPECT_EQ(room.widthMm, 6000);
    EXPECT_EQ(room.heightMm, 3500);
    EXPECT_EQ(room.originCorner, OriginCorner::topRight);
    EXPECT_TRUE(room.swapXY);
    // A room name of spaces is kept, while the same project name is refused as "Invalid name" in
    // kEdits.
    EXPECT_EQ(imported.rooms.at(1).name, QStringLiteral("   ")); // blank room names are kept

    ASSERT_EQ(imported.supports.size(), 3);
    const SupportPlacement &saddle = imported.supports.at(1);
    // Each support points to the generated identifier of the room whose list held it.
    EXPECT_EQ(saddle.roomId, room.id);
    EXPECT_EQ(saddle.label, QStringLiteral("S1"));
    EXPECT_EQ(saddle.surface, MountSurface::yMax);
    EXPECT_EQ(saddle.kind, SupportKind::pipeSaddle);
    EXPECT_EQ(saddle.zMm, 2100.5);
    EXPECT_EQ(saddle.holeCount, 6);
    EXPECT_EQ(saddle.pipeDiameterMm, 114.3);
    EXPECT_EQ(saddle.supportHeightMm, 900);
    EXPECT_EQ(saddle.routeOrder, 1);
    EXPECT_EQ(saddle.model, QStringLiteral("Support tuyauterie DN100"));
    EXPECT_EQ(imported.supports.at(0).rotationDeg, -90);
    EXPECT_EQ(imported.supports.at(0).notes,
              QStringLiteral("Contrôler le dégagement avant perçage."));
    // The third support sits in the second room's list, so it gets that room's identifier.
    EXPECT_EQ(imported.supports.at(2).roomId, imported.rooms.at(1).id);
    EXPECT_EQ(imported.supports.at(2).label, QStringLiteral("P1")); // same label, other room
}

// Reads the older layout, where keys the file leaves out take this layout's defaults.
TEST(ProjectFileReader, ReadsTheOlderLayoutWithItsDefaults)
{
    const ImportedProject imported
        = ProjectFileService::decode(fixture(QStringLiteral("older.tavolune")));
    EXPECT_EQ(imported.project.name, QStringLiteral("Atelier A"));
    EXPECT_EQ(imported.project.author, QString());
    EXPECT_EQ(imported.project.revision, QStringLiteral("A"));
    EXPECT_EQ(imported.project.status, QStringLiteral("draft"));
    ASSERT_EQ(imported.rooms.size(), 1);
    EXPECT_EQ(imported.rooms.at(0).originCorner, OriginCorner::bottomRight);
    ASSERT_EQ(imported.supports.size(), 2);

    // Support 0 of the older fixture is a saddle read through its snake_case keys.
    const SupportPlacement &saddle = imported.supports.at(0);
    EXPECT_EQ(saddle.surface, MountSurface::yMin);
    EXPECT_EQ(saddle.kind, SupportKind::pipeSaddle);
    EXPECT_EQ(saddle.holeCount, 4);
    EXPECT_EQ(saddle.pipeDiameterMm, 60.3);
    EXPECT_EQ(saddle.routeOrder, 2);

    // Support 1 carries the fewest keys. The values below are what decode gives it.
    const SupportPlacement &minimal = imported.supports.at(1);
    EXPECT_EQ(minimal.surface, MountSurface::xMax);
    EXPECT_EQ(minimal.plateThicknessMm, 10);
    EXPECT_EQ(minimal.holeCount, 4);
    EXPECT_EQ(minimal.holeDiameterMm, 12);
    EXPECT_EQ(minimal.spacingXmm, 0); // the file's default, not the record's
    EXPECT_EQ(minimal.spacingYmm, 0);
    EXPECT_EQ(minimal.rotationDeg, 0);
    EXPECT_EQ(minimal.kind, SupportKind::plate);
    EXPECT_EQ(minimal.supportHeightMm, 0);
    EXPECT_EQ(minimal.pipeDiameterMm, 0);
    EXPECT_EQ(minimal.routeOrder, 0);
    EXPECT_EQ(minimal.model, QStringLiteral("Platine standard"));
    EXPECT_EQ(minimal.notes, QString());
}

// Each layout reads only its own key names. In the older file, a lengthMm key does not stand in
// for length_mm, which is then missing.
TEST(ProjectFileReader, EachLayoutReadsOnlyItsOwnKeyNames)
{
    QByteArray older = fixture(QStringLiteral("older.tavolune"));
    // QByteArray(older) copies the text, so the later edit starts again from the unchanged
    // fixture.
    EXPECT_EQ(refusal(QByteArray(older).replace("\"length_mm\"", "\"lengthMm\"")),
              QStringLiteral("Invalid length_mm"));
    // A current-layout kind key in an older file is not read: the support stays a plate.
    const ImportedProject imported
        = ProjectFileService::decode(QByteArray(older).replace("\"support_kind\"", "\"kind\""));
    EXPECT_EQ(imported.supports.at(0).kind, SupportKind::plate);

    QByteArray current = fixture(QStringLiteral("current.tavolune"));
    // This replace changes current in place, which is harmless because the text is not used again.
    EXPECT_EQ(refusal(current.replace("\"plateWidthMm\"", "\"plate_width_mm\"")),
              QStringLiteral("Invalid plateWidthMm"));
}

// The minimal fixture leaves optional keys out, which shows the project and room defaults: mm,
// in_progress, revision "A", a room named "Local", a bottomLeft origin, unswapped axes and no
// supports.
TEST(ProjectFileReader, ProjectAndRoomDefaults)
{
    const ImportedProject imported
        = ProjectFileService::decode(fixture(QStringLiteral("minimal.tavolune")));
    EXPECT_EQ(imported.project.unit, MeasureUnit::mm);
    EXPECT_EQ(imported.project.status, QStringLiteral("in_progress"));
    EXPECT_EQ(imported.project.reference, QString());
    EXPECT_EQ(imported.project.revision, QStringLiteral("A"));
    ASSERT_EQ(imported.rooms.size(), 1);
    EXPECT_EQ(imported.rooms.at(0).name, QStringLiteral("Local"));
    EXPECT_EQ(imported.rooms.at(0).originCorner, OriginCorner::bottomLeft);
    EXPECT_FALSE(imported.rooms.at(0).swapXY);
    EXPECT_TRUE(imported.supports.isEmpty());
}

// Every surface, in its snake_case and camelCase spelling, is accepted by both layouts.
TEST(ProjectFileReader, SurfaceAndKindInBothSpellings)
{
    const struct
    {
        const char *surface;
        MountSurface expected;
    } surfaces[] = {{"floor", MountSurface::floor}, {"ceiling", MountSurface::ceiling},
                    {"x_min", MountSurface::xMin},  {"xMin", MountSurface::xMin},
                    {"x_max", MountSurface::xMax},  {"xMax", MountSurface::xMax},
                    {"y_min", MountSurface::yMin},  {"yMin", MountSurface::yMin},
                    {"y_max", MountSurface::yMax},  {"yMax", MountSurface::yMax}};
    for (const auto &[surface, expected] : surfaces) {
        for (const char *file : {current, older}) {
            // The temporary std::string lives until the full expression ends, so the c_str pointer
            // held by Edit stays valid while applyEdit runs.
            const QByteArray text = applyEdit({file, "/rooms/0/supports/0/surface",
                                               (std::string("\"") + surface + "\"").c_str(), ""});
            EXPECT_EQ(ProjectFileService::decode(text).supports.at(0).surface, expected)
                << file << " " << surface;
        }
    }
    // Both spellings of the saddle kind, under each layout's own kind key.
    for (const char *kind : {"\"pipe_saddle\"", "\"pipeSaddle\""}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(
            ProjectFileService::decode(applyEdit({current, "/rooms/0/supports/0/kind", kind, ""}))
                .supports.at(0)
                .kind,
            SupportKind::pipeSaddle);
        // The older file's support 1 is edited because its support 0 is already a saddle, and an
        // unchanged result would prove nothing.
        EXPECT_EQ(ProjectFileService::decode(
                      applyEdit({older, "/rooms/0/supports/1/support_kind", kind, ""}))
                      .supports.at(1)
                      .kind,
                  SupportKind::pipeSaddle);
    }
    // Without its kind key a support is a plate.
    EXPECT_EQ(
        ProjectFileService::decode(applyEdit({current, "/rooms/0/supports/1/kind", nullptr, ""}))
            .supports.at(1)
            .kind,
        SupportKind::plate);
}

// Decoding the bom fixture gives the same project and supports as the plain current file.
TEST(ProjectFileReader, ByteOrderMarkIsRemovedWhereverItFirstStands)
{
    const ImportedProject plain
        = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    const ImportedProject marked
        = ProjectFileService::decode(fixture(QStringLiteral("bom.tavolune")));
    EXPECT_EQ(marked.project.name, plain.project.name);
    EXPECT_EQ(marked.supports.size(), plain.supports.size());

    QByteArray inside = fixture(QStringLiteral("minimal.tavolune"));
    // A mark placed after the first comma is removed too, since it is the first one in the text,
    // and the file is accepted.
    inside.insert(inside.indexOf(',') + 1, "\xEF\xBB\xBF");
    EXPECT_EQ(refusal(inside), QString());
    // Only the first one goes: a second one is a stray character where JSON allows none.
    QByteArray twice
        = QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") + fixture(QStringLiteral("minimal.tavolune"));
    // With two marks in front, only the first is removed. The second is left where JSON allows no
    // character, and decode refuses the file.
    EXPECT_FALSE(refusal(twice).isEmpty());
}

// An escaped U+FEFF inside a string is part of the value, not a byte order mark. It survives
// decoding and also a round trip through encode.
TEST(ProjectFileReader, AValueKeepsItsLeadingFeff)
{
    QByteArray text = fixture(QStringLiteral("minimal.tavolune"));
    text.replace("\"Minimal\"", "\"\\ufeffMinimal\"");
    const ImportedProject imported = ProjectFileService::decode(text);
    EXPECT_EQ(imported.project.name, QChar(0xFEFF) + QStringLiteral("Minimal"));
    const ImportedProject back = ProjectFileService::decode(
        ProjectFileService::encode(imported.project, imported.rooms, imported.supports));
    EXPECT_EQ(back.project.name, imported.project.name);
}

TEST(ProjectFileReader, IdentifiersShareOneBaseAndOneCounter)
{
    const ImportedProject imported
        = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    // The base is a 16-digit part and a part of one to ten digits. The project always takes
    // counter 0.
    static const QRegularExpression form(QStringLiteral("^project-(\\d{16}-\\d{1,10})-0$"));
    const QRegularExpressionMatch match = form.match(imported.project.id);
    ASSERT_TRUE(match.hasMatch()) << imported.project.id.toStdString();
    const QString base = match.captured(1);
    // The second part of the base fits in 32 bits unsigned, at most 4294967295.
    EXPECT_LE(base.section(QLatin1Char('-'), 1).toULongLong(), 4294967295ULL);
    // Project 0, first room 1, its supports 2 and 3, the next room 4, its support 5.
    EXPECT_EQ(imported.rooms.at(0).id, QStringLiteral("room-%1-1").arg(base));
    EXPECT_EQ(imported.supports.at(0).id, QStringLiteral("support-%1-2").arg(base));
    EXPECT_EQ(imported.supports.at(1).id, QStringLiteral("support-%1-3").arg(base));
    EXPECT_EQ(imported.rooms.at(1).id, QStringLiteral("room-%1-4").arg(base));
    EXPECT_EQ(imported.supports.at(2).id, QStringLiteral("support-%1-5").arg(base));

    // Decoding the same file again must give a different project identifier.
    const ImportedProject again
        = ProjectFileService::decode(fixture(QStringLiteral("current.tavolune")));
    EXPECT_NE(again.project.id, imported.project.id);
}

// Each broken text must be refused: empty, unterminated, not JSON, a trailing comma, and text
// after the object. Only the presence of a message is checked, not its wording.
TEST(ProjectFileReader, RefusesBrokenJsonWithTheParsersMessage)
{
    const QByteArray cases[] = {
        "",
        "{",
        "not json at all",
        R"({"format": "Tavolune+",})",
        R"({"format": "Tavolune+"} trailing)",
    };
    for (const QByteArray &text : cases)
        EXPECT_FALSE(refusal(text).isEmpty()) << text.constData();
}

// A coordinate beyond the range of a double, and a 30-digit hole count, must each give some
// refusal message.
TEST(ProjectFileReader, RefusesNumbersBeyondADouble)
{
    QByteArray text = fixture(QStringLiteral("current.tavolune"));
    text.replace("\"xMm\": 1800.0", "\"xMm\": 1e400");
    EXPECT_FALSE(refusal(text).isEmpty());
    text = fixture(QStringLiteral("current.tavolune"));
    text.replace("\"holeCount\": 6", "\"holeCount\": 123456789012345678901234567890");
    EXPECT_FALSE(refusal(text).isEmpty());
}

// The replace relies on the minimal fixture spelling "name":"Minimal" with no space. Of the two
// name keys, the second one read sets the name.
TEST(ProjectFileReader, LaterDuplicateKeysWin)
{
    QByteArray text = fixture(QStringLiteral("minimal.tavolune"));
    text.replace("\"name\":\"Minimal\"", "\"name\":\"First\",\"name\":\"Second\"");
    EXPECT_EQ(ProjectFileService::decode(text).project.name, QStringLiteral("Second"));
}

// Arrays nested 100000 deep, then objects nested as deep, must each end in a FormatError message.
// Acceptance or a crash fails the test.
TEST(ProjectFileReader, DeepNestingIsRefused)
{
    const int depth = 100000;
    QByteArray text(depth, '[');
    text.append(QByteArray(depth, ']'));
    EXPECT_FALSE(refusal(text).isEmpty());
    QByteArray objects;
    for (int i = 0; i < depth; ++i)
        objects.append("{\"a\":");
    objects.append("1");
    objects.append(QByteArray(depth, '}'));
    EXPECT_FALSE(refusal(objects).isEmpty());
}

// Three invalid UTF-8 sequences: a lone 0xFF, a lead byte followed by a byte that cannot continue
// it, and an encoded UTF-16 surrogate. Each is put inside the project name.
TEST(ProjectFileReader, InvalidUtf8IsARead_NotAFormatError)
{
    for (const QByteArray &bad :
         {QByteArray("\xff"), QByteArray("\xC3\x28"), QByteArray("\xED\xA0\x80")}) {
        QByteArray text = fixture(QStringLiteral("minimal.tavolune"));
        text.replace("Minimal", QByteArray("Mini" + bad + "mal"));
        // Invalid UTF-8 is expected as ProjectFileReadError, the read failure, rather than as a
        // format message.
        EXPECT_THROW(ProjectFileService::decode(text), ProjectFileReadError);
    }
}

} // namespace
} // namespace tavolune
