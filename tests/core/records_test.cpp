/*
 * Tests how the project, room, support and template records are read from and written to RowMap
 * rows. fromMap checks value types, throws on a wrong or missing required value, and fills absent
 * optional columns with defaults. toMap writes the columns in a fixed order, storing flags and
 * counts as 64-bit integers. Some readers fall back instead of throwing: an unknown origin corner,
 * a non-1 flag, a null support kind. Surfaces and dimensions throw. Rooms also convert points to
 * and from survey coordinates, depending on the origin corner and whether x and y are swapped.
 */
#include "core/errors.h"
#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/support_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tavolune;

namespace {

RowMap rowOf(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    // Entries are inserted in list order. The key-order checks below rely on RowMap keeping
    // insertion order.
    RowMap row;
    for (const auto &[key, value] : entries)
        row.insert(key, value);
    return row;
}

RowMap projectRow()
{
    // A complete valid project row. Tests below replace single keys to probe one rule at a time.
    return rowOf({{"id", "p1"},
                  {"name", "Atelier"},
                  {"reference", "R-1"},
                  {"site", "Zone"},
                  {"author", "Ana"},
                  {"revision", "B"},
                  {"unit", "cm"},
                  {"status", "draft"},
                  {"is_demo", qint64(1)},
                  {"created_at", "2026-01-01T00:00:00.000Z"},
                  {"updated_at", "2026-01-01T00:00:00.000Z"}});
}

RowMap roomRow()
{
    // length_mm is an integer and the other dimensions are doubles: the reader must take both
    // kinds of number.
    return rowOf({{"id", "r1"},
                  {"project_id", "p1"},
                  {"name", "Local"},
                  {"length_mm", qint64(8000)},
                  {"width_mm", 6000.0},
                  {"height_mm", 3500.0}});
}

RowMap minimalSupportRow()
{
    // Only the required support columns, so fromMap must supply every other field. y_mm as an
    // integer checks integer-to-double reading.
    return rowOf({{"id", "s1"},
                  {"room_id", "r1"},
                  {"label", "P1"},
                  {"surface", "x_min"},
                  {"x_mm", 0.0},
                  {"y_mm", qint64(100)},
                  {"z_mm", 200.0},
                  {"plate_length_mm", 240.0},
                  {"plate_width_mm", 160.0}});
}

} // namespace

TEST(ProjectRecord, ReadsARowAndWritesTheElevenKeysInOrder)
{
    const Project p = Project::fromMap(projectRow());
    EXPECT_EQ(p.unit, MeasureUnit::cm);
    EXPECT_TRUE(p.isDemo);
    EXPECT_EQ(p.revision, "B");
    // toMap takes the created and updated timestamps as arguments, so "c" replaces the created_at
    // read from the row.
    const RowMap row = p.toMap("c", "u");
    EXPECT_EQ(row.keys(), QStringList({"id", "name", "reference", "site", "author", "revision",
                                       "unit", "status", "is_demo", "created_at", "updated_at"}));
    EXPECT_EQ(row.value(u"is_demo"), QVariant(qint64(1)));
    EXPECT_EQ(row.value(u"created_at"), "c");
}

TEST(ProjectRecord, AuthorAndRevisionHaveDefaults)
{
    // With no author, revision or is_demo keys, the author is empty, the revision is "A" and the
    // flag is false.
    RowMap row = rowOf({{"id", "p"},
                        {"name", "n"},
                        {"reference", ""},
                        {"site", ""},
                        {"unit", "mm"},
                        {"status", "draft"}});
    const Project p = Project::fromMap(row);
    EXPECT_EQ(p.author, "");
    EXPECT_EQ(p.revision, "A");
    EXPECT_FALSE(p.isDemo);
}

TEST(ProjectRecord, RefusesWrongTypesAndUnknownUnits)
{
    // Each bad value replaces one key of an otherwise valid row, so that key alone explains the
    // throw.
    const std::pair<const char *, QVariant> bad[] = {
        {"name", qint64(5)}, // a number where text belongs
        {"unit", "inches"},  // no such unit
        {"unit", sqlNull()}, // required
        {"status", 1.0},
    };
    for (const auto &[key, value] : bad) {
        RowMap row = projectRow();
        row.insert(QString::fromLatin1(key), value);
        EXPECT_ANY_THROW(Project::fromMap(row)) << key;
    }
}

TEST(Flags, OnlyTheInteger1IsTrue)
{
    // Only an integer 1, whether int or qint64, is true. 2, the text "1", the double 1.0, 0 and
    // SQL null all read as false without throwing.
    const std::pair<QVariant, bool> cases[] = {
        {qint64(1), true}, {int(1), true},     {qint64(2), false}, {QString("1"), false},
        {1.0, false},      {qint64(0), false}, {sqlNull(), false},
    };
    for (const auto &[value, expected] : cases) {
        RowMap room = roomRow();
        room.insert("swap_xy", value);
        EXPECT_EQ(Room::fromMap(room).swapXY, expected) << value.toString().toStdString();
        RowMap project = projectRow();
        project.insert("is_demo", value);
        EXPECT_EQ(Project::fromMap(project).isDemo, expected) << value.toString().toStdString();
    }
}

TEST(RoomRecord, OriginCornerFallsBackToBottomLeft)
{
    EXPECT_EQ(Room::fromMap(roomRow()).originCorner, OriginCorner::bottomLeft);
    // Only the exact stored name is read. Wrong case, empty text and a number fall back to
    // bottomLeft instead of throwing.
    const std::pair<QVariant, OriginCorner> cases[] = {
        {"topRight", OriginCorner::topRight},
        {"TopRight", OriginCorner::bottomLeft},
        {"", OriginCorner::bottomLeft},
        {qint64(3), OriginCorner::bottomLeft},
    };
    for (const auto &[value, expected] : cases) {
        RowMap row = roomRow();
        row.insert("origin_corner", value);
        EXPECT_EQ(Room::fromMap(row).originCorner, expected) << value.toString().toStdString();
    }
}

TEST(RoomRecord, DimensionsMustBeFiniteAndPositive)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row has exactly one bad dimension: zero, negative, infinite or NaN.
    const double bad[][3] = {{1000, 1000, 0},
                             {-5, 1000, 1000},
                             {1000, inf, 1000},
                             {nan, 1000, 1000},
                             {1000, 1000, -inf}};
    for (const auto &d : bad) {
        try {
            [[maybe_unused]] const Room room("r", "p", "n", d[0], d[1], d[2]);
            ADD_FAILURE() << "accepted " << d[0] << " " << d[1] << " " << d[2];
        } catch (const InvalidArgumentError &e) {
            // The message shows the throw came from the dimension check and not from elsewhere in
            // the constructor.
            EXPECT_STREQ(e.what(), "Invalid dimension");
        }
    }
    // Any positive finite size is accepted, however small.
    EXPECT_NO_THROW(Room("r", "p", "n", 0.001, 0.001, 0.001));

    RowMap row = roomRow();
    row.insert("height_mm", 0.0);
    EXPECT_THROW(Room::fromMap(row), InvalidArgumentError);
    row.insert("height_mm", "3500"); // text is no number
    // Text is not converted to a number, so even numeric text fails.
    EXPECT_ANY_THROW(Room::fromMap(row));
}

TEST(RoomRecord, RowFormKeepsItsKeyOrder)
{
    const Room room("r", "p", "n", 8000, 6000, 3500, OriginCorner::topLeft, true);
    const RowMap row = room.toMap();
    EXPECT_EQ(row.keys(), QStringList({"id", "project_id", "name", "length_mm", "width_mm",
                                       "height_mm", "origin_corner", "swap_xy"}));
    EXPECT_EQ(row.value(u"origin_corner"), "topLeft");
    // The flag is written as integer 1, the only value the reader takes as true, which lets the
    // round trip below keep it.
    EXPECT_EQ(row.value(u"swap_xy"), QVariant(qint64(1)));
    const Room back = Room::fromMap(row);
    EXPECT_EQ(back.originCorner, OriginCorner::topLeft);
    EXPECT_TRUE(back.swapXY);
}

TEST(RoomRecord, SurveyTransformsAreInverse)
{
    const Room corner("r", "p", "n", 8000, 6000, 3500, OriginCorner::topRight, true);
    // In an 8000 × 6000 room, a top-right origin mirrors both axes: 8000 − 1800 = 6200 and 6000 −
    // 1300 = 4700. The swap then exchanges them, giving (4700, 6200). fromSurvey undoes both
    // steps.
    EXPECT_EQ(corner.toSurvey(1800, 1300), QPointF(4700, 6200));
    EXPECT_EQ(corner.fromSurvey(4700, 6200), QPointF(1800, 1300));

    const Room plain("r", "p", "n", 8000, 6000, 3500);
    // A bottom-left origin without a swap leaves points unchanged.
    EXPECT_EQ(plain.toSurvey(1800, 1300), QPointF(1800, 1300));
    EXPECT_EQ(plain.fromSurvey(1800, 1300), QPointF(1800, 1300));

    // A bottom-right origin mirrors only x, a top-left origin only y, and a swap alone exchanges x
    // and y. Each case must also round-trip.
    const std::tuple<OriginCorner, bool, QPointF> cases[] = {
        {OriginCorner::bottomRight, false, QPointF(6200, 1300)},
        {OriginCorner::topLeft, false, QPointF(1800, 4700)},
        {OriginCorner::bottomLeft, true, QPointF(1300, 1800)},
    };
    for (const auto &[origin, swap, survey] : cases) {
        SCOPED_TRACE(storedName(origin).toStdString() + (swap ? " swapped" : ""));
        const Room room("r", "p", "n", 8000, 6000, 3500, origin, swap);
        EXPECT_EQ(room.toSurvey(1800, 1300), survey);
        EXPECT_EQ(room.fromSurvey(survey.x(), survey.y()), QPointF(1800, 1300));
    }
}

TEST(SupportRecord, MissingOptionalColumnsTakeTheirDefaults)
{
    // Absent optional columns give a 10 mm plate, 4 holes of 12 mm at 100 × 60 spacing, no
    // rotation, the plate kind, the model "Platine standard", empty notes and route order 0.
    const SupportPlacement s = SupportPlacement::fromMap(minimalSupportRow());
    EXPECT_EQ(s.surface, MountSurface::xMin);
    EXPECT_EQ(s.yMm, 100.0);
    EXPECT_EQ(s.plateThicknessMm, 10);
    EXPECT_EQ(s.holeCount, 4);
    EXPECT_EQ(s.holeDiameterMm, 12);
    EXPECT_EQ(s.spacingXmm, 100);
    EXPECT_EQ(s.spacingYmm, 60);
    EXPECT_EQ(s.rotationDeg, 0);
    EXPECT_EQ(s.kind, SupportKind::plate);
    EXPECT_EQ(s.model, "Platine standard");
    EXPECT_EQ(s.notes, "");
    EXPECT_EQ(s.routeOrder, 0);
}

TEST(SupportRecord, IntegersAreTruncatedTowardsZero)
{
    RowMap row = minimalSupportRow();
    // Doubles in integer columns are truncated, not rounded: 4.9 becomes 4 and -2.7 becomes -2.
    row.insert("hole_count", 4.9);
    row.insert("route_order", -2.7);
    const SupportPlacement s = SupportPlacement::fromMap(row);
    EXPECT_EQ(s.holeCount, 4);
    EXPECT_EQ(s.routeOrder, -2);
}

TEST(SupportRecord, UnknownSurfacesFail)
{
    // Unlike the origin corner, an unknown surface throws StateError. That holds for camel case,
    // upper case, a number, SQL null and an invalid QVariant alike.
    for (const QVariant &surface :
         {QVariant("xMin"), QVariant("X_MIN"), QVariant(qint64(2)), sqlNull(), QVariant()}) {
        RowMap row = minimalSupportRow();
        row.insert("surface", surface);
        try {
            SupportPlacement::fromMap(row);
            ADD_FAILURE() << "accepted " << surface.toString().toStdString();
        } catch (const StateError &e) {
            EXPECT_STREQ(e.what(), "Unknown support surface");
        }
    }
}

TEST(SupportRecord, RowFormRoundTripsEveryFieldWithIntegersWhereStoredAsIntegers)
{
    // Every field away from its default, so that a field the reader drops shows.
    SupportPlacement s;
    s.id = "s9";
    s.roomId = "r9";
    s.label = "P9";
    s.surface = MountSurface::xMin;
    s.xMm = 1.5;
    s.yMm = 2.5;
    s.zMm = 3.5;
    s.plateLengthMm = 241;
    s.plateWidthMm = 161;
    s.plateThicknessMm = 12.5;
    s.holeCount = 6;
    s.holeDiameterMm = 14;
    s.spacingXmm = 101;
    s.spacingYmm = 61;
    s.rotationDeg = 45;
    s.kind = SupportKind::pipeSaddle;
    s.supportHeightMm = 80;
    s.pipeDiameterMm = 114.3;
    s.routeOrder = 7;
    s.model = "Collier";
    s.notes = "note";
    const RowMap row = s.toMap();
    // toMap writes exactly the rowColumns keys in that order, and reading the row back reproduces
    // it value for value.
    EXPECT_EQ(row.keys(), SupportPlacement::rowColumns());
    EXPECT_EQ(SupportPlacement::fromMap(row).toMap(), row);
    EXPECT_EQ(row.value(u"surface"), "x_min");
    EXPECT_EQ(row.value(u"support_kind"), "pipe_saddle");
    // Counts and route order are stored as 64-bit integers, positions as doubles, so the types
    // survive the round trip.
    EXPECT_EQ(row.value(u"hole_count").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(row.value(u"route_order").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(row.value(u"y_mm").metaType().id(), QMetaType::Double);
    const SupportPlacement back = SupportPlacement::fromMap(row);
    EXPECT_EQ(back.surface, MountSurface::xMin);
    EXPECT_EQ(back.kind, SupportKind::pipeSaddle);
}

TEST(SupportRecord, CopyWithChangesOnlyWhatIsGiven)
{
    RowMap row = minimalSupportRow();
    row.insert("notes", "n");
    const SupportPlacement s = SupportPlacement::fromMap(row);
    // copyWith takes positional optionals, and nullopt keeps a field. Here the fourth sets the
    // rotation, and below the first two set x and y.
    const SupportPlacement turned = s.copyWith(std::nullopt, std::nullopt, std::nullopt, 45.0);
    EXPECT_EQ(turned.rotationDeg, 45.0);
    EXPECT_EQ(turned.id, s.id);
    // The first fourteen column values, the notes and the id are unchanged by the turn.
    EXPECT_EQ(turned.toMap().values().mid(0, 14), s.toMap().values().mid(0, 14));
    EXPECT_EQ(turned.notes, "n");
    const SupportPlacement moved = s.copyWith(1.0, 2.0);
    EXPECT_EQ(moved.xMm, 1.0);
    EXPECT_EQ(moved.yMm, 2.0);
    EXPECT_EQ(moved.zMm, s.zMm);
}

TEST(TemplateRecord, NullKindReadsAsAPlate)
{
    RowMap row = rowOf({{"id", "t"},
                        {"name", "T"},
                        {"length_mm", 200.0},
                        {"width_mm", 120.0},
                        {"thickness_mm", 10.0},
                        {"hole_count", 4.0},
                        {"hole_diameter_mm", 12.0},
                        {"spacing_x_mm", 140.0},
                        {"spacing_y_mm", 70.0},
                        {"support_kind", sqlNull()}});
    const SupportTemplate t = SupportTemplate::fromMap(row);
    // A null support_kind reads as a plate with zero saddle height and pipe diameter. The double
    // 4.0 in hole_count reads as 4.
    EXPECT_EQ(t.kind, SupportKind::plate);
    EXPECT_EQ(t.supportHeightMm, 0);
    EXPECT_EQ(t.pipeDiameterMm, 0);
    EXPECT_EQ(t.holeCount, 4);
    EXPECT_EQ(t.toMap().keys(),
              QStringList({"id", "name", "length_mm", "width_mm", "thickness_mm", "hole_count",
                           "hole_diameter_mm", "spacing_x_mm", "spacing_y_mm", "support_kind",
                           "support_height_mm", "pipe_diameter_mm"}));

    row.insert("hole_count", sqlNull()); // required
    // Unlike support_kind, a null hole_count is not defaulted and throws.
    EXPECT_ANY_THROW(SupportTemplate::fromMap(row));
}
