/*
 * Table-driven checks of the rules that decide whether a support, a template or a room side may be
 * kept: free labels, drilling patterns, moving supports into a resized room, the per-value fault
 * lists and the accepted room sides. Each test walks an array of cases through the function under
 * test and streams the case's inputs or name into any failure message, so a failing row names
 * itself. The fault tests build every case from one sound plate, saddle or template and change a
 * single thing, so the expected list names only what that change breaks. Fault lists are compared
 * as whole QLists, so their order is checked as well as their content.
 */
#include "core/errors.h"
#include "core/support_validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tavolune;

// The cases show that a taken label matches whatever its case or trailing spaces ("a " blocks
// "A"), that the suffix starts at " 2" and climbs past each taken number, and that a free label
// comes back untouched, spaces included.
TEST(UniqueSupportLabel, SkipsTakenLabelsIgnoringCaseAndSpaces)
{
    // Each row is the wanted label, the labels already taken, and the answer; for "P1", "p1"
    // blocks the bare label and "P1 2" blocks the first suffix, so " 3" is the first free one.
    const std::tuple<const char *, QStringList, const char *> cases[] = {
        {"P1", {"p1", "P1 2"}, "P1 3"},
        {"  spaced ", {}, "  spaced "},
        {"A", {"a "}, "A 2"},
        {"B", {"A"}, "B"},
        {"Console copie",
         {"console copie", "CONSOLE COPIE 2", "console copie 3"},
         "Console copie 4"},
    };
    // Failures stream only the wanted label, since the taken list cannot be written to the stream
    // as it is.
    for (const auto &[label, existing, expected] : cases)
        EXPECT_EQ(uniqueSupportLabel(QString::fromLatin1(label), existing),
                  QString::fromLatin1(expected))
            << label;
}

// The rows fix the rules of validDrillingPattern(diameter, count, spacing X, spacing Y): the
// diameter must be above zero, the count whole and from 0 to 24, spacings not negative, and
// nothing NaN or infinite.
TEST(DrillingPattern, Cases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double diameter, count, sx, sy;
        bool valid;
    };
    // Two holes must lie along one axis, so exactly one spacing is non-zero (150/0 and 0/80 pass,
    // 0/0 and 150/80 fail); with 0, 1 or 24 holes both spacings may be zero.
    const Case cases[] = {
        {12, 4, 100, 60, true},   {12, 25, 100, 60, false},  {12, 3.5, 100, 60, false},
        {0, 4, 100, 60, false},   {12, 0, 0, 0, true},       {12, 2, 150, 0, true},
        {12, 2, 0, 80, true},     {12, 2, 0, 0, false},      {12, 2, 150, 80, false},
        {12, 4, -1, 60, false},   {12, 24, 0, 0, true},      {12, -1, 0, 0, false},
        {nan, 4, 100, 60, false}, {12, nan, 100, 60, false}, {12, 4, inf, 60, false},
        {12, 4, 100, nan, false}, {-3, 1, 0, 0, false},      {12, 1, 0, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validDrillingPattern(c.diameter, c.count, c.sx, c.sy), c.valid)
            << c.diameter << " " << c.count << " " << c.sx << " " << c.sy;
}

namespace {

// Builds a support whose label repeats its id; every field not passed keeps its default.
SupportPlacement support(const char *id, MountSurface surface, double x, double y, double z)
{
    SupportPlacement s;
    s.id = QString::fromLatin1(id);
    s.label = s.id;
    s.surface = surface;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    return s;
}

} // namespace

// The room is 5000 mm on x, 6000 mm on y and 3000 mm high; the supports come back in the same
// order and with the same ids.
TEST(ResizedRoom, SupportsFollowTheirWallsAndMustStillFit)
{
    const Room smaller("r", "p", "n", 5000, 6000, 3000);
    const QList<SupportPlacement> fitting{
        support("wall", MountSurface::xMax, 8000, 1000, 1000),
        support("ceiling", MountSurface::ceiling, 1000, 1000, 3500),
        support("back", MountSurface::yMax, 1000, 6000, 500),
        support("floor", MountSurface::floor, 4000, 2000, 0),
    };
    // The xMax wall support at x 8000 and the ceiling support at z 3500 are pulled onto the new
    // wall and ceiling (5000 and 3000); the support on yMax already lies on its wall at 6000, and
    // the floor support at x 4000 still fits, so it keeps its place.
    const QList<SupportPlacement> moved = supportsForResizedRoom(smaller, fitting);
    ASSERT_EQ(moved.size(), 4);
    EXPECT_EQ(moved[0].xMm, 5000);
    EXPECT_EQ(moved[1].zMm, 3000);
    EXPECT_EQ(moved[2].yMm, 6000);
    EXPECT_EQ(moved[3].xMm, 4000);
    EXPECT_EQ(moved[0].id, "wall");

    // try and catch rather than EXPECT_THROW, so the message of the FormatError can be checked as
    // well as its type.
    try {
        // A floor support does not follow any wall, so x 6000 in a 5000 mm room cannot be moved
        // and must throw.
        supportsForResizedRoom(smaller, {support("far", MountSurface::floor, 6000, 1000, 0)});
        ADD_FAILURE() << "a floor support beyond the new length was accepted";
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "Support outside resized room");
    }
}

// The saddle's numbers put the limit at 900 + 114.3 / 2 = 957.15 mm: a room exactly that high
// passes, and 957 mm throws.
TEST(ResizedRoom, PipeAxisMustStayBelowTheCeiling)
{
    SupportPlacement saddle = support("s", MountSurface::floor, 100, 100, 0);
    saddle.kind = SupportKind::pipeSaddle;
    saddle.supportHeightMm = 900;
    saddle.pipeDiameterMm = 114.3;
    EXPECT_NO_THROW(supportsForResizedRoom(Room("r", "p", "n", 1000, 1000, 957.15), {saddle}));
    EXPECT_THROW(supportsForResizedRoom(Room("r", "p", "n", 1000, 1000, 957), {saddle}),
                 FormatError);

    // A plate with the same numbers is not a pipe saddle: its height does not count.
    saddle.kind = SupportKind::plate;
    // Only the pipe-saddle kind brings support height and pipe diameter into the room check.
    EXPECT_NO_THROW(supportsForResizedRoom(Room("r", "p", "n", 1000, 1000, 957), {saddle}));
}

namespace {

// A plate whose default fields all pass; the first case of the fault table proves this by
// expecting no faults.
SupportPlacement soundPlate()
{
    SupportPlacement s;
    s.id = QStringLiteral("s");
    s.label = QStringLiteral("S-1");
    s.xMm = 1000;
    s.yMm = 1000;
    s.plateLengthMm = 200;
    s.plateWidthMm = 120;
    return s;
}

// The saddle adds the values only saddles are checked on; a route order of 1 is needed, since 0 is
// reported as a fault.
SupportPlacement soundSaddle()
{
    SupportPlacement s = soundPlate();
    s.kind = SupportKind::pipeSaddle;
    s.supportHeightMm = 900;
    s.pipeDiameterMm = 114.3;
    s.routeOrder = 1;
    return s;
}

} // namespace

// The room is 8000 × 6000 × 3500 mm; its 8000 mm side is the largest plate size allowed here, so a
// length of 8000 passes and a width of 8000.1 fails.
TEST(SupportFaults, NamesEveryValueOutOfItsRange)
{
    const Room room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 8000, 6000,
                    3500);
    using V = SupportValue;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        std::function<void(SupportPlacement &)> change;
        // Picks the sound saddle rather than the sound plate as the starting point for the case.
        bool saddle;
        QList<SupportValue> faults;
    };
    // Bounds are inclusive (x = 8000 on the far wall, 24 holes), and two holes with the default
    // spacings on both axes flag both spacings at once.
    const Case cases[] = {
        {"sound plate", [](SupportPlacement &) {}, false, {}},
        {"sound saddle", [](SupportPlacement &) {}, true, {}},
        {"x on the far wall", [](SupportPlacement &s) { s.xMm = 8000; }, false, {}},
        {"x past the wall", [](SupportPlacement &s) { s.xMm = 99999; }, false, {V::x}},
        {"negative y", [](SupportPlacement &s) { s.yMm = -1; }, false, {V::y}},
        {"z above ceiling", [](SupportPlacement &s) { s.zMm = 3500.5; }, false, {V::z}},
        {"plate 1000 km",
         [](SupportPlacement &s) { s.plateLengthMm = 999999999; },
         false,
         {V::plateLength}},
        {"plate at the 8 m room side",
         [](SupportPlacement &s) { s.plateLengthMm = 8000; },
         false,
         {}},
        {"plate past the longest side",
         [](SupportPlacement &s) { s.plateWidthMm = 8000.1; },
         false,
         {V::plateWidth}},
        {"zero thickness",
         [](SupportPlacement &s) { s.plateThicknessMm = 0; },
         false,
         {V::plateThickness}},
        {"1000 holes", [](SupportPlacement &s) { s.holeCount = 1000; }, false, {V::holeCount}},
        {"24 holes", [](SupportPlacement &s) { s.holeCount = 24; }, false, {}},
        {"hole of 1 m",
         [](SupportPlacement &s) { s.holeDiameterMm = 1000; },
         false,
         {V::holeDiameter}},
        {"two holes on both axes",
         [](SupportPlacement &s) { s.holeCount = 2; },
         false,
         {V::spacingX, V::spacingY}},
        {"NaN spacing", [nan](SupportPlacement &s) { s.spacingXmm = nan; }, false, {V::spacingX}},
        {"several at once",
         [](SupportPlacement &s) {
             // All three faults are reported together, listed in this order.
             s.xMm = -5;
             s.plateLengthMm = 1e9;
             s.holeCount = 25;
         },
         false,
         {V::x, V::plateLength, V::holeCount}},
        {"saddle 100 km tall",
         [](SupportPlacement &s) { s.supportHeightMm = 1e8; },
         true,
         {V::saddleHeight}},
        {"saddle pipe above the ceiling",
         [](SupportPlacement &s) { s.supportHeightMm = 3450; },
         true,
         {V::z, V::saddleHeight, V::pipeDiameter}},
        {"saddle without route order",
         [](SupportPlacement &s) { s.routeOrder = 0; },
         true,
         {V::routeOrder}},
        {"plate ignores saddle values",
         [](SupportPlacement &s) { s.supportHeightMm = 1e9; },
         false,
         {}},
        {"infinite rotation",
         [](SupportPlacement &s) { s.rotationDeg = std::numeric_limits<double>::infinity(); },
         false,
         {V::rotation}},
    };
    // Each case starts from a fresh copy, so no change leaks into the next case.
    for (const Case &c : cases) {
        SupportPlacement s = c.saddle ? soundSaddle() : soundPlate();
        c.change(s);
        EXPECT_EQ(supportFaults(s, room), c.faults) << c.what;
    }
}

// With the 8000 mm case above, this shows the plate limit stays at 10000 mm even when the room's
// side is 100000 mm.
TEST(SupportFaults, PlatesAreCappedAtTenMetresEvenInAHugeRoom)
{
    const Room room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 100000, 50000,
                    20000);
    SupportPlacement s = soundPlate();
    s.plateLengthMm = 10000;
    EXPECT_TRUE(supportFaults(s, room).isEmpty());
    s.plateLengthMm = 10000.01;
    EXPECT_EQ(supportFaults(s, room), QList<SupportValue>{SupportValue::plateLength});
}

// Templates have no room, so their limits are fixed: a saddle height of 10000 mm passes, while
// 1e8, a 10 km plate, 25 holes and an 11 m spacing fail.
TEST(TemplateFaults, Cases)
{
    using V = SupportValue;
    struct Case
    {
        const char *what;
        std::function<void(SupportTemplate &)> change;
        QList<SupportValue> faults;
    };
    const Case cases[] = {
        {"sound", [](SupportTemplate &) {}, {}},
        {"saddle 100 km tall",
         [](SupportTemplate &t) {
             t.kind = SupportKind::pipeSaddle;
             t.supportHeightMm = 1e8;
         },
         {V::saddleHeight}},
        {"saddle at 10 m",
         [](SupportTemplate &t) {
             t.kind = SupportKind::pipeSaddle;
             t.supportHeightMm = 10000;
         },
         {}},
        {"plate ignores saddle height", [](SupportTemplate &t) { t.supportHeightMm = 1e8; }, {}},
        {"plate of 10 km", [](SupportTemplate &t) { t.lengthMm = 1e7; }, {V::plateLength}},
        {"25 holes", [](SupportTemplate &t) { t.holeCount = 25; }, {V::holeCount}},
        {"spacing 11 m", [](SupportTemplate &t) { t.spacingYmm = 11000; }, {V::spacingY}},
    };
    for (const Case &c : cases) {
        // The base template is rebuilt for each case with values that pass, so only the lambda's
        // change can cause a fault.
        SupportTemplate t;
        t.name = QStringLiteral("T");
        t.lengthMm = 200;
        t.widthMm = 120;
        t.thicknessMm = 10;
        t.holeCount = 4;
        t.holeDiameterMm = 12;
        t.spacingXmm = 140;
        t.spacingYmm = 70;
        t.supportHeightMm = 900;
        t.pipeDiameterMm = 114.3;
        c.change(t);
        EXPECT_EQ(templateFaults(t), c.faults) << c.what;
    }
}

TEST(RoomSides, BoundsForFilesAndForms)
{
    const std::tuple<double, bool, bool> cases[] = {
        {0, false, false},
        {0.5, true, false},
        {499.9, true, false},
        {500, true, true},
        {100000, true, true},
        {100000.1, false, false},
        {2.54e10, false, false},
        {-1, false, false},
        {std::numeric_limits<double>::infinity(), false, false},
    };
    for (const auto &[mm, fromFile, typed] : cases) {
        EXPECT_EQ(roomSideAccepted(mm), fromFile) << mm;
        EXPECT_EQ(typedRoomSideAccepted(mm), typed) << mm;
    }
}
