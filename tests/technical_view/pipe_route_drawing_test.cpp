#include "l10n/strings.h"
#include "technical_view/pipe_route_drawing.h"
#include "tests/technical_view/demo_rooms.h"

#include <gtest/gtest.h>

using namespace tavolune;
using tavolune::testing::saddle;

namespace {

Room roomOf(double length, double width)
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), length, width, 3000);
}

} // namespace

TEST(PipeRouteWidth, GrowsWithTheZoomWithinFiveToEighteenPixels)
{
    const struct
    {
        const char *name;
        double diameter, length, zoom;
        double width;
    } cases[] = {
        {"reference", 50, 10000, 1, 8.4},
        {"zoomed in: capped", 50, 10000, 5, 18},
        {"thin pipe in a long room: raised", 20, 20000, 1, 5},
        {"no pipe at all", 0, 10000, 1, 5},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(pipeRouteWidth(c.diameter, roomOf(c.length, 4000), QSizeF(900, 600), c.zoom),
                    c.width, 1e-9)
            << c.name;
}

TEST(PipeRouteCaption, GivesTheMeanDiameterAndTheBendAngle)
{
    const QList<SupportPlacement> saddles{
        saddle(QStringLiteral("a"), QStringLiteral("A"), 0, 0, 0, 1, 100),
        saddle(QStringLiteral("b"), QStringLiteral("B"), 100, 0, 0, 2, 50)};
    EXPECT_DOUBLE_EQ(meanPipeDiameter(saddles), 75);
    EXPECT_DOUBLE_EQ(meanPipeDiameter({}), 0);
    EXPECT_EQ(pipeRouteCaption(Strings::load(QStringLiteral("en")), 75, MeasureUnit::mm,
                               PipeRouteMode::fortyFive),
              QStringLiteral("PIPE ROUTE · Ø 75 mm · 45°"));
    EXPECT_EQ(pipeRouteCaption(Strings::load(QStringLiteral("fr")), 75, MeasureUnit::inch,
                               PipeRouteMode::ninety),
              QStringLiteral("RÉSEAU TUYAUTERIE · Ø 2.95 in · 90°"));
}

TEST(RoundedPipePath, RoundsEachBendByAtMostTwelvePixelsAndTwentyTwoPercent)
{
    // Long legs: radius 12.
    const QPainterPath wide = roundedPipePath({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
    ASSERT_EQ(wide.elementCount(), 6); // move, line, cubic (3 elements), line
    EXPECT_EQ(QPointF(wide.elementAt(1)), QPointF(88, 0));
    EXPECT_EQ(QPointF(wide.elementAt(4)), QPointF(100, 12));
    EXPECT_EQ(QPointF(wide.elementAt(5)), QPointF(100, 100));

    // A 20 px leg: 22 % of it, 4.4 px.
    const QPainterPath shortLeg = roundedPipePath({QPointF(0, 0), QPointF(20, 0), QPointF(20, 90)});
    EXPECT_NEAR(QPointF(shortLeg.elementAt(1)).x(), 15.6, 1e-9);

    // A leg under half a pixel: a sharp corner.
    const QPainterPath sharp = roundedPipePath({QPointF(0, 0), QPointF(0.3, 0), QPointF(0.3, 50)});
    EXPECT_EQ(sharp.elementCount(), 3);
    for (int i = 0; i < sharp.elementCount(); ++i)
        EXPECT_FALSE(sharp.elementAt(i).isCurveTo());

    EXPECT_TRUE(roundedPipePath({}).isEmpty());
    EXPECT_EQ(roundedPipePath({QPointF(3, 4)}).elementCount(), 1);
}
