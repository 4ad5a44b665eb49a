/*
 * Tests the free geometry functions that lay out support hole centres, build plate outlines on the
 * canvas for each view mode and mount surface, thicken thin plates, draw hole rings and shape pipe
 * saddles. The helpers compare point lists to 1e-9, measure the side of a quad between two
 * corners, and build the view of a fixed room on an 800 × 600 canvas through makeViewGeometry and
 * the default isometric frame. Each test feeds fixed millimetre inputs and checks canvas lengths,
 * angles or counts worked out by hand from the scale of the view.
 */
#include "technical_view/support_geometry.h"
#include "technical_view/technical_view_state.h"
#include "tests/technical_view/demo_rooms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavolune;
using tavolune::testing::plate;

namespace {

// The size assertion comes first so that the loop below never indexes past the shorter list; each
// failure names the index of the point that differs.
void expectPoints(const QList<QPointF> &actual, const QList<QPointF> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << "hole " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << "hole " << i;
    }
}

// Straight-line distance between two corners, so the drawn length and width of an outline can be
// read whatever its turn on the canvas.
double edge(const Quad &q, int a, int b)
{
    return std::hypot(q[b].x() - q[a].x(), q[b].y() - q[a].y());
}

// The scales in the tests below divide the canvas rectangle by 4000 across and by 2500 up, the
// first and last of these sizes.
Room room4000()
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500);
}

// Only the mode and the observed wall are set, so every other state field keeps its default; the
// canvas is always 800 × 600, so results from different calls are on the same scale.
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

TEST(SupportHoleCenters, LaysOutRowsSpreadOverTheSpacings)
{
    struct Case
    {
        const char *name;
        int count;
        double length, width, sx, sy;
        QList<QPointF> expected;
    };
    // Worked cases: with three holes the first row takes two at x = ±sx/2 = ±50, y = −sy/2 = −30,
    // and the last hole sits centred at y = +30; five on a square plate use three rows, so sy = 60
    // is split into y = −30, 0, 30; a pair with sx = 0 stacks vertically at ±sy/2, while a pair
    // with sx = 120 lies on the length axis at ±60 with y = 0 even though sy = 80; zero or
    // negative counts give no holes.
    const Case cases[] = {
        {"none", 0, 200, 120, 100, 60, {}},
        {"negative count", -3, 200, 120, 100, 60, {}},
        {"one at the centre", 1, 200, 120, 100, 60, {QPointF(0, 0)}},
        {"vertical pair", 2, 200, 120, 0, 80, {QPointF(0, -40), QPointF(0, 40)}},
        {"pair on the length axis", 2, 200, 120, 120, 80, {QPointF(-60, 0), QPointF(60, 0)}},
        {"three: two then one",
         3,
         200,
         120,
         100,
         60,
         {QPointF(-50, -30), QPointF(50, -30), QPointF(0, 30)}},
        {"four corners",
         4,
         240,
         160,
         180,
         100,
         {QPointF(-90, -50), QPointF(90, -50), QPointF(-90, 50), QPointF(90, 50)}},
        {"five on a square plate: 2, 2, 1",
         5,
         200,
         200,
         100,
         60,
         {QPointF(-50, -30), QPointF(50, -30), QPointF(-50, 0), QPointF(50, 0), QPointF(0, 30)}},
        {"six on 300 × 200: two rows of three",
         6,
         300,
         200,
         200,
         100,
         {QPointF(-100, -50), QPointF(0, -50), QPointF(100, -50), QPointF(-100, 50), QPointF(0, 50),
          QPointF(100, 50)}},
    };
    for (const Case &c : cases) {
        // Labels any failure inside the loop with the case name, since all cases share the same
        // expectations.
        SCOPED_TRACE(c.name);
        expectPoints(supportHoleCenters(c.count, c.length, c.width, c.sx, c.sy), c.expected);
    }
}

TEST(SupportHoleCenters, ClampsTheCountTo24AndFollowsTheSupportFields)
{
    // A 400 × 300 mm floor plate at the origin; only its hole fields are changed below.
    SupportPlacement s
        = plate(QStringLiteral("s"), QStringLiteral("S"), MountSurface::floor, 0, 0, 0, 400, 300);
    s.holeCount = 30;
    // Thirty requested holes are cut down to 24.
    EXPECT_EQ(supportHoleCenters(s).size(), 24);
    s.holeCount = 2;
    // With no spacing along the length the pair lines up vertically, matching the "vertical pair"
    // case of the count-based overload.
    s.spacingXmm = 0;
    s.spacingYmm = 80;
    expectPoints(supportHoleCenters(s), {QPointF(0, -40), QPointF(0, 40)});
}

TEST(PlateOutline, RotatedRectTurnsClockwiseOnTheCanvasForPositiveAngles)
{
    const Quad q = rotatedRect(QPointF(100, 100), 40, 20, 90);
    EXPECT_NEAR(q[0].x(), 110, 1e-9); // C − U − V with U = (0, 20), V = (−10, 0)
    EXPECT_NEAR(q[0].y(), 80, 1e-9);
    // Turning keeps corner order: corners 0 to 1 still span the length and 1 to 2 the width.
    EXPECT_NEAR(edge(q, 0, 1), 40, 1e-9);
    EXPECT_NEAR(edge(q, 1, 2), 20, 1e-9);
}

TEST(PlateOutline, VisibleVectorOnlyLengthensShortNonZeroVectors)
{
    EXPECT_EQ(visibleVector(QPointF(0, 0)), QPointF(0, 0));
    // A vector of length 0.5 is scaled by 6 to length 3, while the zero vector stays zero and a
    // vector of length 5 is left as it is.
    EXPECT_NEAR(visibleVector(QPointF(0.3, 0.4)).x(), 1.8, 1e-9);
    EXPECT_NEAR(visibleVector(QPointF(0.3, 0.4)).y(), 2.4, 1e-9);
    EXPECT_EQ(visibleVector(QPointF(5, 0)), QPointF(5, 0));
}

TEST(PlateOutline, SizesPerViewAndSurface)
{
    const Room room = room4000();
    const ViewGeometry top = viewOf(room, TechnicalViewMode::top, MountSurface::yMin);
    // s is canvas pixels per millimetre in the top view, taken across the 4000 mm side of the
    // room.
    const double s = top.rect.width() / 4000; // the same scale along both axes here
    struct Case
    {
        const char *name;
        TechnicalViewMode mode;
        MountSurface wall;
        MountSurface surface;
        double length, width, thickness, rotation;
        bool selected;
        double across, down; // expected canvas extents of the unrotated outline
    };
    const ViewGeometry sideY = viewOf(room, TechnicalViewMode::side, MountSurface::yMin);
    const double sh = sideY.rect.width() / 4000;
    const double sv = sideY.rect.height() / 2500;
    // Edge-on plates are given a minimum drawn thickness: a 1 mm plate on xMin is 3 px across, or
    // 4 px when selected, and its 300 mm length runs down the canvas; a floor plate in the side
    // view of yMin is a 3 px bar whose 30° rotation does not tilt it; a wall plate on the observed
    // wall is face-on, length across and width up.
    const Case cases[] = {
        {"floor plate face-on", TechnicalViewMode::top, MountSurface::yMin, MountSurface::floor,
         300, 200, 10, 0, false, 300 * s, 200 * s},
        {"1 mm wall plate on xMin is 3 px wide", TechnicalViewMode::top, MountSurface::yMin,
         MountSurface::xMin, 300, 200, 1, 0, false, 3, 300 * s},
        {"selected, 4 px", TechnicalViewMode::top, MountSurface::yMin, MountSurface::xMin, 300, 200,
         1, 0, true, 4, 300 * s},
        {"yMax plate seen edge-on", TechnicalViewMode::top, MountSurface::yMin, MountSurface::yMax,
         300, 200, 40, 0, false, 300 * s, 40 * s},
        {"floor plate in the side of yMin is a bar", TechnicalViewMode::side, MountSurface::yMin,
         MountSurface::floor, 300, 200, 10, 30, false, 300 * sh, 3},
        {"wall plate face-on in the side view", TechnicalViewMode::side, MountSurface::yMin,
         MountSurface::yMin, 300, 200, 10, 0, false, 300 * sh, 200 * sv},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Placed at the middle of the 4000 × 3000 plan; the canvas point passed below is what
        // positions the outline.
        SupportPlacement p = plate(QStringLiteral("s"), QStringLiteral("S"), c.surface, 2000, 1500,
                                   0, c.length, c.width);
        p.plateThicknessMm = c.thickness;
        p.rotationDeg = c.rotation;
        const ViewGeometry view = viewOf(room, c.mode, c.wall);
        const Quad q = platePath(view, p, QPointF(400, 300), c.selected);
        EXPECT_NEAR(edge(q, 0, 1), c.across, 1e-6);
        EXPECT_NEAR(edge(q, 1, 2), c.down, 1e-6);
        EXPECT_NEAR(q[1].y(), q[0].y(), 1e-6); // not turned
    }
}

TEST(PlateOutline, FloorRotationTurnsCounterClockwiseOnScreenInTheTopView)
{
    const Room room = room4000();
    SupportPlacement p = plate(QStringLiteral("s"), QStringLiteral("S"), MountSurface::floor, 2000,
                               1500, 0, 300, 200);
    p.rotationDeg = 30;
    const Quad q = platePath(viewOf(room, TechnicalViewMode::top, MountSurface::yMin), p,
                             QPointF(400, 300), false);
    // The length edge rises to the right: counter-clockwise as seen on the screen.
    const double angle = std::atan2(q[1].y() - q[0].y(), q[1].x() - q[0].x()) * 180 / M_PI;
    // Canvas y grows downwards, so −30° is the length edge rising to the right.
    EXPECT_NEAR(angle, -30, 1e-9);
}

TEST(PlateOutline, PerspectivePlateKeepsAVisibleSizeAndFollowsItsSurface)
{
    const Room room = room4000();
    const ViewGeometry view = viewOf(room, TechnicalViewMode::perspective, MountSurface::yMin);
    SupportPlacement tiny
        = plate(QStringLiteral("s"), QStringLiteral("S"), MountSurface::floor, 2000, 1500, 0, 1, 1);
    // A 1 × 1 mm plate is enlarged to 6 × 6 px in perspective so that it stays visible.
    const Quad q = platePath(view, tiny, QPointF(400, 300), false);
    EXPECT_NEAR(edge(q, 0, 1), 6, 1e-9);
    EXPECT_NEAR(edge(q, 1, 2), 6, 1e-9);

    SupportPlacement wall = plate(QStringLiteral("w"), QStringLiteral("W"), MountSurface::yMax,
                                  2000, 3000, 1000, 400, 400);
    const Quad w = platePath(view, wall, QPointF(400, 300), false);
    const SurfaceBasis basis = perspectiveBasis(room, view.frame, MountSurface::yMax);
    // Length along plan x, width straight up the screen.
    EXPECT_NEAR(w[1].x() - w[0].x(), basis.u.x() * 400, 1e-9);
    EXPECT_NEAR(w[2].x(), w[1].x(), 1e-9);
    // Smaller y is higher on the screen, so the width runs upwards from corner 1 to corner 2.
    EXPECT_LT(w[2].y(), w[1].y());
}

TEST(PlateThickness, LengthensThinPlatesToThreePixelsWithAtLeastTwoLayers)
{
    // The first basis vector is 0.1 px per mm straight up the screen, so a 10 mm plate is 1 px
    // thick before lengthening.
    const SurfaceBasis basis{QPointF(0, -0.1), QPointF(0.1, 0), QPointF(0, 0.1)};
    // 1 px is lengthened to 3 px, giving an offset of −3 along the first vector and three layers;
    // 10 px keeps ten layers; zero thickness keeps a zero offset yet still gets two layers.
    const PlateThickness thin = plateThickness(basis, 10); // 1 px
    EXPECT_NEAR(thin.offset.y(), -3, 1e-9);
    EXPECT_EQ(thin.layers, 3);
    const PlateThickness thick = plateThickness(basis, 100); // 10 px
    EXPECT_EQ(thick.layers, 10);
    const PlateThickness none = plateThickness(basis, 0);
    EXPECT_EQ(none.offset, QPointF(0, 0));
    EXPECT_EQ(none.layers, 2);
}

TEST(PlateHoles, SmallHolesKeepAMinimumRadiusAndTurnWithThePlate)
{
    const SurfaceBasis basis{QPointF(0, -0.1), QPointF(0.1, 0), QPointF(0, 0.1)};
    SupportPlacement p
        = plate(QStringLiteral("s"), QStringLiteral("S"), MountSurface::floor, 0, 0, 0, 240, 160);
    p.holeCount = 2;
    p.spacingXmm = 200;
    p.spacingYmm = 0;
    // 12 mm gives a 6 mm radius, 0.6 px at 0.1 px per mm.
    p.holeDiameterMm = 12; // 0.6 px radius, raised to 2.2 px
    p.rotationDeg = 90;
    const QList<HoleOutline> holes = plateHoleOutlines(basis, QPointF(50, 50), p);
    ASSERT_EQ(holes.size(), 2);
    // Hole centre (−100, 0) turned by 90° lies at (0, −100) mm, −10 px along v.
    double cx = 0, cy = 0;
    // The points of an evenly spaced ring average to its centre: 50 − 10 = 40 in y, and the first
    // point lies one radius to the right of it.
    for (const QPointF &pt : holes[0]) {
        cx += pt.x() / kHoleOutlinePoints;
        cy += pt.y() / kHoleOutlinePoints;
    }
    EXPECT_NEAR(cx, 50, 1e-9);
    EXPECT_NEAR(cy, 40, 1e-9);
    EXPECT_NEAR(holes[0][0].x() - cx, 2.2, 1e-9);
}

TEST(PipeSaddle, BracesOnlyOnPostsLongerThanEightPixels)
{
    // This post is 8 px long, just short of the length that gets braces.
    const PipeSaddleShape shortPost = pipeSaddleShape(QPointF(10, 10), QPointF(10, 2));
    EXPECT_FALSE(shortPost.hasBraces);
    const PipeSaddleShape post = pipeSaddleShape(QPointF(10, 100), QPointF(10, 0));
    ASSERT_TRUE(post.hasBraces);
    // On a 100 px post the brace meets it 34 px from the first point and reaches 10 px to one
    // side; the cradle spans 10 px on each side of the second point, 5 px above it.
    EXPECT_EQ(post.braceA.p2(), QPointF(10, 66));
    EXPECT_NEAR(std::abs(post.braceA.p1().x() - 10), 10, 1e-9);
    EXPECT_EQ(post.cradleStart, QPointF(0, -5));
    EXPECT_EQ(post.cradleEnd, QPointF(20, -5));
}
