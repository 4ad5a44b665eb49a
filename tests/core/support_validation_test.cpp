#include "core/errors.h"
#include "core/support_validation.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavolune;

TEST(UniqueSupportLabel, SkipsTakenLabelsIgnoringCaseAndSpaces)
{
    const std::tuple<const char *, QStringList, const char *> cases[] = {
        {"P1", {"p1", "P1 2"}, "P1 3"},
        {"  spaced ", {}, "  spaced "},
        {"A", {"a "}, "A 2"},
        {"B", {"A"}, "B"},
        {"Console copie",
         {"console copie", "CONSOLE COPIE 2", "console copie 3"},
         "Console copie 4"},
    };
    for (const auto &[label, existing, expected] : cases)
        EXPECT_EQ(uniqueSupportLabel(QString::fromLatin1(label), existing),
                  QString::fromLatin1(expected))
            << label;
}

TEST(DrillingPattern, Cases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double diameter, count, sx, sy;
        bool valid;
    };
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

TEST(ResizedRoom, SupportsFollowTheirWallsAndMustStillFit)
{
    const Room smaller("r", "p", "n", 5000, 6000, 3000);
    const QList<SupportPlacement> fitting{
        support("wall", MountSurface::xMax, 8000, 1000, 1000),
        support("ceiling", MountSurface::ceiling, 1000, 1000, 3500),
        support("back", MountSurface::yMax, 1000, 6000, 500),
        support("floor", MountSurface::floor, 4000, 2000, 0),
    };
    const QList<SupportPlacement> moved = supportsForResizedRoom(smaller, fitting);
    ASSERT_EQ(moved.size(), 4);
    EXPECT_EQ(moved[0].xMm, 5000);
    EXPECT_EQ(moved[1].zMm, 3000);
    EXPECT_EQ(moved[2].yMm, 6000);
    EXPECT_EQ(moved[3].xMm, 4000);
    EXPECT_EQ(moved[0].id, "wall");

    try {
        supportsForResizedRoom(smaller, {support("far", MountSurface::floor, 6000, 1000, 0)});
        ADD_FAILURE() << "a floor support beyond the new length was accepted";
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "Support outside resized room");
    }
}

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
    EXPECT_NO_THROW(supportsForResizedRoom(Room("r", "p", "n", 1000, 1000, 957), {saddle}));
}
