/*
 * Checks the geometry and text helpers behind the room drawing: dash splitting, dimension lines
 * with their labels, origin axis arrows in the top and perspective views, the box corners, and
 * localised titles, measurements and axis colours. Every geometry test draws a 4000 × 3000 × 2500
 * mm room into the same 400 × 300 px rectangle, so the scale is 0.1 px per mm both ways. That lets
 * the expected pixel coordinates below be traced by hand.
 */
#include "core/room.h"
#include "l10n/strings.h"
#include "technical_view/room_drawing.h"

#include <gtest/gtest.h>

using namespace tavolune;

namespace {

// Only the origin corner and the swap flag vary between tests; the sizes stay at 4000 by 3000 by
// 2500 mm.
Room room4000(OriginCorner corner = OriginCorner::bottomLeft, bool swap = false)
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500,
                corner, swap);
}

// Same aspect as the room: its edges run from x 100 to 500 and from y 50 to 350.
const QRectF kRect(100, 50, 400, 300);

} // namespace

TEST(DashSegments, SixPixelDashesFourPixelGapsLastOneCut)
{
    // Dashes of 6 px with 4 px gaps start at 0, 10 and 20; the third would end at 26 and is cut at
    // 23.
    const QList<QLineF> dashes = dashSegments(QPointF(0, 0), QPointF(23, 0));
    ASSERT_EQ(dashes.size(), 3);
    EXPECT_EQ(dashes[0], QLineF(0, 0, 6, 0));
    EXPECT_EQ(dashes[1], QLineF(10, 0, 16, 0));
    EXPECT_EQ(dashes[2], QLineF(20, 0, 23, 0));
    // A segment about 0.7 px long yields no dash. A segment drawn upward is dashed from its own
    // start, so the first dash runs from y 10 to y 4.
    EXPECT_TRUE(dashSegments(QPointF(5, 5), QPointF(5.5, 5.5)).isEmpty());
    EXPECT_EQ(dashSegments(QPointF(0, 10), QPointF(0, 0)).first(), QLineF(0, 10, 0, 4));
}

TEST(RoomDimensions, LettersAndValuesPerViewAndSwap)
{
    // Each label is the axis letter, two spaces, then the length with its unit.
    struct Case
    {
        const char *name;
        TechnicalViewMode mode;
        MountSurface wall;
        bool swap;
        const char *horizontal;
        const char *vertical;
    };
    // In the top view the horizontal edge is the 4000 mm side, named Y once the axes are swapped.
    // In the side view the observed wall decides: yMax shows the 4000 mm length, xMin the 3000 mm
    // one, and xMax with swap labels that 3000 mm length X. The vertical edge is always the 2500
    // mm height.
    const Case cases[] = {
        {"top", TechnicalViewMode::top, MountSurface::yMin, false, "X  4000 mm", "Y  3000 mm"},
        {"top, swapped", TechnicalViewMode::top, MountSurface::yMin, true, "Y  4000 mm",
         "X  3000 mm"},
        {"side of yMax", TechnicalViewMode::side, MountSurface::yMax, false, "X  4000 mm",
         "Z  2500 mm"},
        {"side of xMin", TechnicalViewMode::side, MountSurface::xMin, false, "Y  3000 mm",
         "Z  2500 mm"},
        {"side of xMax, swapped", TechnicalViewMode::side, MountSurface::xMax, true, "X  3000 mm",
         "Z  2500 mm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto dims = roomDimensions(room4000(OriginCorner::bottomLeft, c.swap), c.mode, c.wall,
                                         kRect, MeasureUnit::mm);
        EXPECT_EQ(dims[0].text, QString::fromLatin1(c.horizontal));
        EXPECT_EQ(dims[1].text, QString::fromLatin1(c.vertical));
    }
    // Dimension lines sit 22 px outside the rectangle: y 372 is 350 + 22 below the bottom, x 78 is
    // 100 − 22 left of the left edge. Ticks reach 4 px to either side, and the vertical label is
    // centred at y 200, halfway between 50 and 350.
    const auto dims = roomDimensions(room4000(), TechnicalViewMode::top, MountSurface::yMin, kRect,
                                     MeasureUnit::mm);
    EXPECT_EQ(dims[0].line, QLineF(100, 372, 500, 372));
    EXPECT_EQ(dims[0].startTick, QLineF(100, 368, 100, 376));
    EXPECT_EQ(dims[0].textTopLeft, QPointF(270, 377));
    EXPECT_EQ(dims[1].line, QLineF(78, 350, 78, 50));
    EXPECT_EQ(dims[1].endTick, QLineF(74, 50, 82, 50));
    EXPECT_EQ(dims[1].textTopLeft, QPointF(60, 200));
}

TEST(RoomAxes, TopViewArrowsStartAtTheOriginCorner)
{
    // Arrows are 24% of their edge: 96 of 400 px for X and 72 of 300 px for Y. Both leave the
    // top-right corner (500, 50), so X points left and Y down. The origin label sits 6 px right of
    // and below the corner.
    const RoomAxes topRight = topViewAxes(room4000(OriginCorner::topRight), kRect);
    ASSERT_EQ(topRight.arrows.size(), 2);
    EXPECT_EQ(topRight.arrows[0].start, QPointF(500, 50));
    EXPECT_EQ(topRight.arrows[0].end, QPointF(404, 50));  // X points left
    EXPECT_EQ(topRight.arrows[1].end, QPointF(500, 122)); // Y points down
    EXPECT_EQ(topRight.originLabelTopLeft, QPointF(506, 56));

    // With swapped axes X climbs the left edge from (100, 350) to y 278 and Y runs along the
    // bottom to x 196. The letter sits 5 px right of the line and 3 px above its end.
    const RoomAxes swapped = topViewAxes(room4000(OriginCorner::bottomLeft, true), kRect);
    EXPECT_EQ(swapped.arrows[0].letter, QStringLiteral("X"));
    EXPECT_EQ(swapped.arrows[0].end, QPointF(100, 278)); // X along the vertical edge
    EXPECT_EQ(swapped.arrows[1].end, QPointF(196, 350));
    EXPECT_EQ(swapped.arrows[0].letterTopLeft, QPointF(105, 275));
}

TEST(RoomAxes, PerspectiveArrowsRunAlongTheFullBoxEdges)
{
    // Origin and one vector per axis. The arrow ends below are origin plus each whole vector: (700
    // − 300, 400 − 150) = (400, 250) for X, (450, 520) for Y and (700, 200) for Z.
    const IsometricFrame f{QPointF(700, 400), QPointF(-300, -150), QPointF(-250, 120),
                           QPointF(0, -200)};
    const RoomAxes axes = perspectiveAxes(room4000(), f);
    ASSERT_EQ(axes.arrows.size(), 3);
    EXPECT_EQ(axes.arrows[0].end, QPointF(400, 250));
    EXPECT_EQ(axes.arrows[1].end, QPointF(450, 520));
    EXPECT_EQ(axes.arrows[2].end, QPointF(700, 200));
    // As in the top view the origin label is offset from the origin, here by 7 px each way.
    EXPECT_EQ(axes.originLabelTopLeft, QPointF(707, 407));

    // With the top-right origin, X starts at origin + X + Y = (700 − 300 − 250, 400 − 150 + 120) =
    // (150, 370) and ends at origin + Y, so it runs against the frame's X vector.
    const RoomAxes topRight = perspectiveAxes(room4000(OriginCorner::topRight), f);
    EXPECT_EQ(topRight.arrows[0].start, QPointF(150, 370));
    EXPECT_EQ(topRight.arrows[0].end, QPointF(450, 520));

    // Corners 2 and 6 differ by exactly the Z vector (0, −200).
    const auto corners = roomBoxCorners(f);
    EXPECT_EQ(corners[2], QPointF(150, 370));
    EXPECT_EQ(corners[6], QPointF(150, 170));
}

TEST(ViewTitle, NamesTheViewInTheInterfaceLanguage)
{
    // The title follows the interface language passed in.
    EXPECT_EQ(viewTitle(TechnicalViewMode::top, Strings::load(QStringLiteral("en"))),
              QStringLiteral("TOP VIEW · X / Y"));
    EXPECT_EQ(viewTitle(TechnicalViewMode::side, Strings::load(QStringLiteral("fr"))),
              QStringLiteral("VUE DE CÔTÉ"));
    EXPECT_EQ(viewTitle(TechnicalViewMode::perspective, Strings::load(QStringLiteral("fr"))),
              QStringLiteral("PERSPECTIVE SCHÉMATIQUE · X / Y / Z"));
    // 2500 mm / 25.4 = 98.425 in, shown with two decimals as 98.43.
    EXPECT_EQ(measurementText(MeasureUnit::inch, 2500), QStringLiteral("98.43 in"));
    EXPECT_EQ(axisColor(QStringLiteral("Z")), QColor::fromRgba(0xFF63A979));
}
