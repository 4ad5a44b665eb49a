/*
 * Tests the pure helpers behind the drawn pipe route: the stroke width from pipe diameter, room
 * size, canvas and zoom, and the caption text with mean diameter and bend angle in two languages.
 * They also cover the path that rounds each bend, and where the caption box sits beside the route.
 * Each check uses hand-worked numbers, so a changed rule shows up as an exact mismatch.
 */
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
    // The zoomed case comes out exactly at the 18 px cap. A 20 mm pipe in a 20000 mm room, and a
    // zero diameter, come out at the 5 px floor.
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
    // Every case uses a 4000 mm room width and a 900 × 600 canvas; only the diameter, length and
    // zoom vary.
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
    // The mean of 100 and 50 is 75; an empty list gives 0.
    EXPECT_DOUBLE_EQ(meanPipeDiameter(saddles), 75);
    EXPECT_DOUBLE_EQ(meanPipeDiameter({}), 0);
    EXPECT_EQ(pipeRouteCaption(Strings::load(QStringLiteral("en")), 75, MeasureUnit::mm,
                               PipeRouteMode::fortyFive),
              QStringLiteral("PIPE ROUTE · Ø 75 mm · 45°"));
    // 75 mm is 75 / 25.4 ≈ 2.953 in, shown with two decimals, and the French caption also writes a
    // decimal point.
    EXPECT_EQ(pipeRouteCaption(Strings::load(QStringLiteral("fr")), 75, MeasureUnit::inch,
                               PipeRouteMode::ninety),
              QStringLiteral("RÉSEAU TUYAUTERIE · Ø 2.95 in · 90°"));
}

TEST(RoundedPipePath, RoundsEachBendByAtMostTwelvePixelsAndTwentyTwoPercent)
{
    // Long legs: radius 12.
    const QPainterPath wide = roundedPipePath({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
    ASSERT_EQ(wide.elementCount(), 6); // move, line, cubic (3 elements), line
    // With long legs the rounding takes the full 12 px: the first leg stops at (88, 0) before the
    // corner at (100, 0), and the second resumes at (100, 12).
    EXPECT_EQ(QPointF(wide.elementAt(1)), QPointF(88, 0));
    EXPECT_EQ(QPointF(wide.elementAt(4)), QPointF(100, 12));
    EXPECT_EQ(QPointF(wide.elementAt(5)), QPointF(100, 100));

    // A 20 px leg: 22 % of it, 4.4 px.
    const QPainterPath shortLeg = roundedPipePath({QPointF(0, 0), QPointF(20, 0), QPointF(20, 90)});
    // 22 % of 20 is 4.4, less than 12, so the curve starts at 20 − 4.4 = 15.6.
    EXPECT_NEAR(QPointF(shortLeg.elementAt(1)).x(), 15.6, 1e-9);

    // A leg under half a pixel: a sharp corner.
    const QPainterPath sharp = roundedPipePath({QPointF(0, 0), QPointF(0.3, 0), QPointF(0.3, 50)});
    // Without a curve the three points are just move, line, line.
    EXPECT_EQ(sharp.elementCount(), 3);
    for (int i = 0; i < sharp.elementCount(); ++i)
        EXPECT_FALSE(sharp.elementAt(i).isCurveTo());

    // No points give an empty path, and a single point gives only its move.
    EXPECT_TRUE(roundedPipePath({}).isEmpty());
    EXPECT_EQ(roundedPipePath({QPointF(3, 4)}).elementCount(), 1);
}

TEST(PipeCaption, SitsBesideTheLongestLegClearOfTheStrokeAndInsideTheCanvas)
{
    const QSizeF caption(120, 12);
    const QRectF canvas(0, 0, 800, 600);
    const double stroke = 10;
    // The box grown by the stroke's half width plus the casing must not meet the leg.
    const auto clearOf = [&](const QPointF &topLeft, QLineF leg) {
        const QRectF box(topLeft, caption);
        const QRectF grown = box.adjusted(-stroke / 2, -stroke / 2, stroke / 2, stroke / 2);
        for (int i = 0; i <= 100; ++i) {
            if (grown.contains(leg.pointAt(i / 100.0)))
                return false;
        }
        return true;
    };
    const struct
    {
        const char *name;
        QList<QPointF> points;
        QLineF longestLeg;
    } cases[] = {
        {"horizontal: above the pipe",
         {QPointF(100, 300), QPointF(140, 300), QPointF(600, 300)},
         QLineF(140, 300, 600, 300)},
        {"vertical: beside the pipe",
         {QPointF(400, 50), QPointF(400, 550)},
         QLineF(400, 50, 400, 550)},
        {"diagonal", {QPointF(100, 500), QPointF(600, 100)}, QLineF(100, 500, 600, 100)},
        {"along the top edge: kept inside, below",
         {QPointF(100, 5), QPointF(700, 5)},
         QLineF(100, 5, 700, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In the horizontal case, the longest leg is 140 to 600, not the short 40 px first leg, so
        // the caption must centre near (370, 300).
        const std::optional<QPointF> at = pipeCaptionTopLeft(c.points, stroke, caption, canvas);
        ASSERT_TRUE(at);
        // The box must lie inside the canvas, and its centre within half its width plus 20 px of
        // the longest leg's midpoint.
        EXPECT_TRUE(canvas.contains(QRectF(*at, caption)));
        const QPointF centre = QRectF(*at, caption).center();
        // Beside the middle of the longest leg, not at a bend.
        EXPECT_LT(QLineF(centre, c.longestLeg.center()).length(), caption.width() / 2 + 20);
        if (QByteArray(c.name).startsWith("along the top"))
            continue; // pushed back inside the canvas: it may only touch the leg's line
        EXPECT_TRUE(clearOf(*at, c.longestLeg));
    }
    // No leg long enough to carry a caption: none, rather than one across the bends.
    EXPECT_FALSE(pipeCaptionTopLeft({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, stroke,
                                    caption, canvas));
    // A single point has no leg at all, so there is no caption place.
    EXPECT_FALSE(pipeCaptionTopLeft({QPointF(5, 5)}, stroke, caption, canvas));
}
