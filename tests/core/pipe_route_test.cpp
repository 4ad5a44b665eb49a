/*
 * Tests how a pipe route is built through saddle supports. Plates are left out. Saddles are
 * ordered by route order, then by lower-cased label. The route runs level at the first saddle's
 * axis height and joins each pair of saddles with one bend, either a 45° diagonal or a 90° corner.
 * Points within a small tolerance of the previous one are dropped. A rise in height is added as a
 * vertical step.
 */
#include "core/pipe_route.h"

#include <gtest/gtest.h>

using namespace tavolune;

namespace {

// Every saddle gets a 900 mm support height and a 114.3 mm pipe. The expected z of 957.15 matches
// 900 plus half the diameter, 57.15, above the saddle's own z.
SupportPlacement saddle(const char *label, double x, double y, int order = 0, double z = 0)
{
    SupportPlacement s;
    s.id = QString::fromLatin1(label);
    s.label = s.id;
    s.kind = SupportKind::pipeSaddle;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    s.supportHeightMm = 900;
    s.pipeDiameterMm = 114.3;
    s.routeOrder = order;
    return s;
}

SupportPlacement plate(const char *label, double x, double y)
{
    // A plate copies all of a saddle's fields, so the kind is the only thing that can keep it out
    // of the route.
    SupportPlacement s = saddle(label, x, y);
    s.kind = SupportKind::plate;
    return s;
}

QList<PipeRoutePoint> points(std::initializer_list<PipeRoutePoint> list)
{
    return QList<PipeRoutePoint>(list);
}

void expectRoute(const QList<PipeRoutePoint> &actual, const QList<PipeRoutePoint> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // Each coordinate is compared with a 1e-9 tolerance, since the bend points come from
        // floating-point arithmetic.
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9) << i;
    }
}

} // namespace

TEST(PipeRoute, OneSaddleIsOnePointAtItsAxis)
{
    expectRoute(buildPipeRoute({saddle("a", 10, 20)}, PipeRouteMode::ninety),
                points({{10, 20, 957.15}}));
}

TEST(PipeRoute, BothBendStyles)
{
    const QList<SupportPlacement> two{saddle("a", 0, 0, 1), saddle("b", 3000, 1000, 2)};
    // From (0,0) to (3000,1000), the 45° mode covers the shorter offset diagonally, 1000 on both
    // axes, then runs straight. The 90° mode goes along x first, then along y.
    expectRoute(buildPipeRoute(two, PipeRouteMode::fortyFive),
                points({{0, 0, 957.15}, {1000, 1000, 957.15}, {3000, 1000, 957.15}}));
    expectRoute(buildPipeRoute(two, PipeRouteMode::ninety),
                points({{0, 0, 957.15}, {3000, 0, 957.15}, {3000, 1000, 957.15}}));
}

TEST(PipeRoute, NegativeOffsetsBendTheOtherWay)
{
    const QList<SupportPlacement> two{saddle("a", 3000, 1000, 1), saddle("b", 0, 0, 2)};
    // With both offsets negative, the diagonal drops to (2000, 0) before running straight to the
    // origin.
    expectRoute(buildPipeRoute(two, PipeRouteMode::fortyFive),
                points({{3000, 1000, 957.15}, {2000, 0, 957.15}, {0, 0, 957.15}}));
}

TEST(PipeRoute, SaddlesInLineNeedNoBend)
{
    const QList<SupportPlacement> two{saddle("a", 0, 500, 1), saddle("b", 3000, 500, 2)};
    for (const PipeRouteMode mode : allPipeRouteModes())
        expectRoute(buildPipeRoute(two, mode), points({{0, 500, 957.15}, {3000, 500, 957.15}}));
}

TEST(PipeRoute, AHigherSaddleEndsWithAVerticalStep)
{
    const QList<SupportPlacement> two{saddle("a", 0, 0, 1), saddle("b", 2000, 0, 2, 200)};
    // The pipe stays at the first axis height up to (2000, 0), then rises by the 200 mm z
    // difference: 957.15 + 200 = 1157.15.
    expectRoute(buildPipeRoute(two, PipeRouteMode::ninety),
                points({{0, 0, 957.15}, {2000, 0, 957.15}, {2000, 0, 1157.15}}));
}

TEST(PipeRoute, OrderByRouteOrderThenLowerCasedLabel)
{
    const QList<SupportPlacement> mixed{saddle("b", 0, 0, 1), plate("P", 0, 0),
                                        saddle("A", 0, 0, 1), saddle("z", 0, 0, 0),
                                        saddle("c", 0, 0, 2)};
    QStringList labels;
    for (const SupportPlacement &s : orderedPipeSupports(mixed))
        labels.append(s.label);
    // The plate P is left out. z, with order 0, comes first. At order 1, A precedes b because
    // labels compare lower-cased. c, at order 2, comes last.
    EXPECT_EQ(labels, QStringList({"z", "A", "b", "c"}));
}

TEST(PipeRoute, PlatesAloneGiveNoRoute)
{
    EXPECT_TRUE(
        buildPipeRoute({plate("a", 0, 0), plate("b", 100, 100)}, PipeRouteMode::ninety).isEmpty());
    EXPECT_TRUE(buildPipeRoute({}, PipeRouteMode::fortyFive).isEmpty());
}

TEST(PipeRoute, PointsWithinTheToleranceOfTheLastAreDropped)
{
    const QList<SupportPlacement> close{saddle("a", 0, 0, 1), saddle("b", 0.005, 0.009, 2)};
    // b lies about 0.0103 mm from a, within the tolerance, so only a's point remains.
    expectRoute(buildPipeRoute(close, PipeRouteMode::fortyFive), points({{0, 0, 957.15}}));
}
