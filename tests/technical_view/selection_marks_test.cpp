/*
 * Checks how a tap picks a support and which selection marks a picked support gets. Picking takes
 * the nearest support within a pixel radius. The top and side views draw guide lines to the origin
 * edges with survey readings, and the perspective view draws a corner target. Views are built by
 * makeViewGeometry from a state that sets only the mode and the observed wall on an 800 × 600
 * canvas. Tap points therefore come from the same geometry the drawing uses. Reading letters and
 * values follow the room's origin corner and swap flag.
 */
#include "technical_view/selection_marks.h"
#include "technical_view/technical_view_state.h"
#include "tests/technical_view/demo_rooms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavolune;
using tavolune::testing::plate;

namespace {

Room room4000(OriginCorner corner = OriginCorner::bottomLeft, bool swap = false)
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500,
                corner, swap);
}

// Only the mode and the observed wall are set; every other state field keeps its default.
ViewGeometry viewOf(const Room &room, TechnicalViewMode mode, MountSurface wall)
{
    TechnicalViewState state;
    state.mode = mode;
    state.observedWall = wall;
    const QSizeF canvas(800, 600);
    return makeViewGeometry(room, state, canvas,
                            isometricFrame(room, canvas, nullptr, kDefaultPitch, kDefaultYaw, 1));
}

} // namespace

TEST(PickSupport, NearestWithin26PixelsWinsAndTheEarlierOnATie)
{
    const Room room = room4000();
    const ViewGeometry view = viewOf(room, TechnicalViewMode::top, MountSurface::yMin);
    // Derived from the laid-out rectangle, so 10 / s mm is exactly 10 px on screen whatever size
    // the canvas gives the room.
    const double s = view.rect.width() / 4000; // px per mm
    // Two supports 10 px apart along x.
    const QList<SupportPlacement> supports{
        plate(QStringLiteral("a"), QStringLiteral("A"), MountSurface::floor, 2000, 1500, 0),
        plate(QStringLiteral("b"), QStringLiteral("B"), MountSurface::floor, 2000 + 10 / s, 1500,
              0)};
    // Taps are offsets from a's drawn point. At +5 px both supports are equally near and the
    // earlier index wins. At +6 px b is 4 px away and wins. At 25.9 px a is still picked, but at
    // exactly 26 px nothing is, so the radius is strict.
    const QPointF a = view.supportPoint(supports[0]);
    const struct
    {
        const char *name;
        QPointF tap;
        int picked;
    } cases[] = {
        {"exactly between: the first", a + QPointF(5, 0), 0},
        {"nearer the second", a + QPointF(6, 0), 1},
        {"25.9 px away", a - QPointF(25.9, 0), 0},
        {"26 px away picks nothing", a - QPointF(26, 0), -1},
        {"far away", QPointF(5, 5), -1},
    };
    // −1 means no support lies within the radius.
    for (const auto &c : cases)
        EXPECT_EQ(pickSupportIndex(view, supports, c.tap), c.picked) << c.name;
}

TEST(PickSupport, SideViewIgnoresSupportsOnOtherWalls)
{
    const Room room = room4000();
    // Looking at xMin, a support on xMax is not picked even when tapped at its own drawn point,
    // yet a floor support tapped the same way is picked.
    const ViewGeometry view = viewOf(room, TechnicalViewMode::side, MountSurface::xMin);
    const QList<SupportPlacement> supports{
        plate(QStringLiteral("x"), QStringLiteral("X"), MountSurface::xMax, 4000, 1500, 1000)};
    const QPointF p = view.supportPoint(supports[0]);
    EXPECT_EQ(pickSupportIndex(view, supports, p), -1);
    const QList<SupportPlacement> onFloor{
        plate(QStringLiteral("f"), QStringLiteral("F"), MountSurface::floor, 4000, 1500, 0)};
    EXPECT_EQ(pickSupportIndex(view, onFloor, view.supportPoint(onFloor[0])), 0);
}

TEST(SelectionGuides, TopViewReadsTheSurveyValuesAtTheOriginEdges)
{
    // The rectangle and the support's screen point are given directly, so the guides end on known
    // edges: y 50 or 350 and x 100 or 500.
    const QRectF r(100, 50, 400, 300);
    const QPointF p(200, 150);
    // Plan position (1000, 2000) on the floor. Readings count from the origin corner: with the
    // top-right origin X is 4000 − 1000 = 3000 and Y is 3000 − 2000 = 1000.
    SupportPlacement s
        = plate(QStringLiteral("s"), QStringLiteral("S"), MountSurface::floor, 1000, 2000, 0);
    struct Case
    {
        const char *name;
        OriginCorner corner;
        bool swap;
        QList<QLineF> lines;
        GuideReading horizontal;
        GuideReading vertical;
    };
    // The horizontal reading sits 24 px left of the point, either 17 px above the bottom edge or 5
    // px below the top edge. The vertical one sits 14 px above the point, 5 px inside the origin's
    // side edge. With swapped axes the two lines come in the other order and the letters trade
    // places, while the numbers keep their spots.
    const Case cases[] = {
        {"bottom left",
         OriginCorner::bottomLeft,
         false,
         {QLineF(p, QPointF(200, 350)), QLineF(p, QPointF(100, 150))},
         {QPointF(176, 333), QStringLiteral("X 1000 mm")},
         {QPointF(105, 136), QStringLiteral("Y 2000 mm")}},
        {"top right: X 5 px below the top, Y 82 px left of the right edge",
         OriginCorner::topRight,
         false,
         {QLineF(p, QPointF(200, 50)), QLineF(p, QPointF(500, 150))},
         {QPointF(176, 55), QStringLiteral("X 3000 mm")},
         {QPointF(418, 136), QStringLiteral("Y 1000 mm")}},
        {"swapped axes",
         OriginCorner::bottomLeft,
         true,
         {QLineF(p, QPointF(100, 150)), QLineF(p, QPointF(200, 350))},
         {QPointF(176, 333), QStringLiteral("Y 1000 mm")},
         {QPointF(105, 136), QStringLiteral("X 2000 mm")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionGuides g
            = selectionGuides(room4000(c.corner, c.swap), s, TechnicalViewMode::top,
                              MountSurface::yMin, r, p, MeasureUnit::mm);
        EXPECT_EQ(g.lines, c.lines);
        ASSERT_EQ(g.readings.size(), 2);
        EXPECT_EQ(g.readings[0].topLeft, c.horizontal.topLeft);
        EXPECT_EQ(g.readings[0].text, c.horizontal.text);
        EXPECT_EQ(g.readings[1].topLeft, c.vertical.topLeft);
        EXPECT_EQ(g.readings[1].text, c.vertical.text);
    }
}

TEST(SelectionGuides, SideViewReadsTheWallAxisAndTheHeight)
{
    const QRectF r(100, 50, 400, 300);
    const QPointF p(200, 150);
    const struct
    {
        MountSurface wall;
        bool swap;
        const char *reading;
    } cases[] = {{MountSurface::xMin, false, "Y 2000 mm"},
                 {MountSurface::xMax, true, "X 2000 mm"},
                 {MountSurface::yMin, false, "X 1000 mm"},
                 {MountSurface::yMax, true, "Y 1000 mm"}};
    for (const auto &c : cases) {
        // The wall's name labels each case in failure output.
        SCOPED_TRACE(valueName(c.wall).toStdString());
        // Along-wall distance 1000 or 2000 mm and height 1200 mm. In inches that is 1000 / 25.4 =
        // 39.37, 2000 / 25.4 = 78.74 and 1200 / 25.4 = 47.24.
        SupportPlacement s
            = plate(QStringLiteral("s"), QStringLiteral("S"), c.wall, 1000, 2000, 1200);
        const SelectionGuides g
            = selectionGuides(room4000(OriginCorner::bottomLeft, c.swap), s,
                              TechnicalViewMode::side, c.wall, r, p, MeasureUnit::inch);
        // In the side view the guides always go down to the bottom edge and across from the left
        // edge, and the readings sit at fixed spots: 8 px below the bottom and 5 px inside the
        // left edge.
        EXPECT_EQ(g.lines,
                  (QList<QLineF>{QLineF(p, QPointF(200, 350)), QLineF(QPointF(100, 150), p)}));
        ASSERT_EQ(g.readings.size(), 2);
        // With swapped axes survey X is plan y: the same number as the other letter.
        const QString expected
            = QString::fromLatin1(c.reading)
                  .replace(QStringLiteral("2000 mm"), QStringLiteral("78.74 in"))
                  .replace(QStringLiteral("1000 mm"), QStringLiteral("39.37 in"));
        EXPECT_EQ(g.readings[0].text, expected);
        EXPECT_EQ(g.readings[0].topLeft, QPointF(176, 358));
        EXPECT_EQ(g.readings[1].text, QStringLiteral("Z 47.24 in"));
        EXPECT_EQ(g.readings[1].topLeft, QPointF(105, 136));
    }
}

TEST(SelectionGuides, NoneForWallSupportsInTheTopViewOrOtherWallsInTheSideView)
{
    const QRectF r(100, 50, 400, 300);
    SupportPlacement wall
        = plate(QStringLiteral("s"), QStringLiteral("S"), MountSurface::yMax, 1000, 3000, 1000);
    // Each call returns no lines. A wall support gets none in the top view, and a yMax support
    // gets none while yMin is observed. A floor support gets none in the side view either, even
    // though picking does accept it there.
    EXPECT_TRUE(selectionGuides(room4000(), wall, TechnicalViewMode::top, MountSurface::yMin, r,
                                QPointF(), MeasureUnit::mm)
                    .lines.isEmpty());
    EXPECT_TRUE(selectionGuides(room4000(), wall, TechnicalViewMode::side, MountSurface::yMin, r,
                                QPointF(), MeasureUnit::mm)
                    .lines.isEmpty());
    SupportPlacement floor
        = plate(QStringLiteral("f"), QStringLiteral("F"), MountSurface::floor, 1000, 1000, 0);
    EXPECT_TRUE(selectionGuides(room4000(), floor, TechnicalViewMode::side, MountSurface::yMin, r,
                                QPointF(), MeasureUnit::mm)
                    .lines.isEmpty());
}

TEST(SelectionTarget, LongerArmIs28PixelsInTheSurfacePlane)
{
    const Room room = room4000();
    const ViewGeometry view = viewOf(room, TechnicalViewMode::perspective, MountSurface::yMin);
    // The basis is taken for the yMax wall while the view geometry was built with yMin observed.
    const SurfaceBasis basis = perspectiveBasis(room, view.frame, MountSurface::yMax);
    const auto target = selectionTarget(basis, 0, QPointF(300, 300));
    ASSERT_TRUE(target);
    const QPointF a = target->armA.p2() - QPointF(300, 300);
    const QPointF b = target->armB.p2() - QPointF(300, 300);
    // Only the longer arm is fixed at 28 px; the other may be shorter as the plane is
    // foreshortened.
    EXPECT_NEAR(std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y())), 28, 1e-9);
    // On yMax: one arm along the x direction, the other vertical.
    EXPECT_NEAR(a.y() / a.x(), view.frame.xAxis.y() / view.frame.xAxis.x(), 1e-9);
    EXPECT_NEAR(b.x(), 0, 1e-9);
    // The square's first corner steps back 0.34 of each arm from the centre.
    EXPECT_EQ(target->square[0], QPointF(300, 300) - a * 0.34 - b * 0.34);

    // A default basis yields no target at all.
    EXPECT_FALSE(selectionTarget(SurfaceBasis{}, 0, QPointF(1, 1)));
}
