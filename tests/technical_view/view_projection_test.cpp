/*
 * Checks how room coordinates map onto an 800 × 600 canvas. orthographicRect fits the room's
 * projected extent for the top and side views. isometricFrame builds the origin and axis vectors
 * of the perspective view. project and projectPosition turn a support's position into a canvas
 * point. Every expected number is traced from a room whose x, y and z span 0–4000, 0–3000 and
 * 0–2500 in the cases below.
 */
#include "technical_view/view_projection.h"
#include "tests/technical_view/demo_rooms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavolune;
using tavolune::testing::plate;

namespace {

// The reference room for every expected number in this file.
Room room4000()
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500);
}

const QSizeF kCanvas(800, 600);

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

} // namespace

// The usable area is x 54–776 and y 48–542, which is 722 × 494 px. Top view: min(722 / 4000, 494 /
// 3000) ≈ 0.1647 gives 658.67 × 494, centred at x 415. Side views on xMin or xMax show y and z:
// min(722 / 3000, 494 / 2500) = 0.1976 gives 592.8 × 494. On yMin or yMax they show x and z: 722 /
// 4000 = 0.1805 gives 722 × 451.25, centred at y 295.
TEST(OrthographicRect, FitsTheRoomOfEachViewIntoTheMargins)
{
    struct Case
    {
        TechnicalViewMode mode;
        MountSurface wall;
        double left, top, right, bottom;
    };
    const Case cases[] = {
        {TechnicalViewMode::top, MountSurface::yMin, 85.667, 48, 744.333, 542},
        {TechnicalViewMode::top, MountSurface::xMin, 85.667, 48, 744.333, 542}, // wall unused
        {TechnicalViewMode::side, MountSurface::xMin, 118.6, 48, 711.4, 542},
        {TechnicalViewMode::side, MountSurface::xMax, 118.6, 48, 711.4, 542},
        {TechnicalViewMode::side, MountSurface::yMin, 54, 69.375, 776, 520.625},
        {TechnicalViewMode::side, MountSurface::yMax, 54, 69.375, 776, 520.625},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(valueName(c.mode) + u' ' + valueName(c.wall)).toStdString());
        const QRectF r = orthographicRect(room4000(), c.mode, c.wall, kCanvas, {}, 1);
        EXPECT_NEAR(r.left(), c.left, 1e-3);
        EXPECT_NEAR(r.top(), c.top, 1e-3);
        EXPECT_NEAR(r.right(), c.right, 1e-3);
        EXPECT_NEAR(r.bottom(), c.bottom, 1e-3);
    }
}

// Zoom multiplies canvas coordinates about (0, 0) rather than about the drawing's centre, so both
// corners double. The pan offset is added afterwards, unscaled.
TEST(OrthographicRect, ZoomScalesFromTheCanvasCornerThenPanShifts)
{
    const QRectF base
        = orthographicRect(room4000(), TechnicalViewMode::top, MountSurface::yMin, kCanvas, {}, 1);
    const QRectF zoomed
        = orthographicRect(room4000(), TechnicalViewMode::top, MountSurface::yMin, kCanvas, {}, 2);
    expectNear(zoomed.topLeft(), base.topLeft() * 2);
    expectNear(zoomed.bottomRight(), base.bottomRight() * 2);
    const QRectF panned = orthographicRect(room4000(), TechnicalViewMode::top, MountSurface::yMin,
                                           kCanvas, QPointF(10, -5), 2);
    expectNear(panned.topLeft(), zoomed.topLeft() + QPointF(10, -5));
}

// A 60 × 80 canvas leaves nothing inside the margins. The available area is floored at 1 px, so
// the room still gets a positive width and height.
TEST(OrthographicRect, TinyCanvasKeepsAPositiveArea)
{
    const QRectF r = orthographicRect(room4000(), TechnicalViewMode::top, MountSurface::yMin,
                                      QSizeF(60, 80), {}, 1);
    EXPECT_GT(r.width(), 0);
    EXPECT_GT(r.height(), 0);
    // 1 px of available area in each direction: the room fits in 1 px.
    EXPECT_NEAR(std::max(r.width(), r.height()), 1, 1e-9);
}

// With zoom 1 and no focus, xAxis and yAxis stand for the room's full length and width. The focus
// test below relies on this when it scales them by fractions of those lengths.
TEST(IsometricFrame, DefaultAnglesMatchTheReferenceRoom)
{
    const IsometricFrame f
        = isometricFrame(room4000(), kCanvas, nullptr, kDefaultPitch, kDefaultYaw, 1);
    expectNear(f.origin, QPointF(715.363, 426.845));
    expectNear(f.xAxis, QPointF(-360.415, -180.207));
    expectNear(f.yAxis, QPointF(-270.311, 135.155));
    expectNear(f.zAxis, QPointF(0, -198.637));
    // With these angles the plan origin is the rightmost floor corner.
    EXPECT_LT(f.xAxis.x(), 0);
    EXPECT_LT(f.yAxis.x(), 0);
}

// After margins of 24 left and right, 48 top and 38 bottom, the drawing area is 752 × 514 px with
// its centre at (400, 305). A focused support must land there for any pitch, yaw and zoom.
TEST(IsometricFrame, FocusLandsOnTheCentreOfTheDrawingArea)
{
    const double gw = 800 - 48, gh = 600 - 48 - 38;
    const QPointF centre(24 + gw / 2, 48 + gh / 2);
    const struct
    {
        double pitch, yaw, zoom;
    } views[] = {{kDefaultPitch, kDefaultYaw, 1}, {0.18, 0.3, 2.5}, {1.25, 9.0, 0.65}};
    const SupportPlacement focus
        = plate(QStringLiteral("f"), QStringLiteral("F"), MountSurface::floor, 1000, 2000, 700);
    for (const auto &v : views) {
        ProjectionOptions options;
        options.perspectiveFocus = &focus;
        options.pitch = v.pitch;
        options.yaw = v.yaw;
        options.zoom = v.zoom;
        expectNear(project(focus, room4000(), TechnicalViewMode::perspective, MountSurface::yMin,
                           kCanvas, options),
                   centre);
    }
}

TEST(IsometricFrame, FocusOutsideTheRoomFixesTheOriginUnclamped)
{
    const SupportPlacement outside
        = plate(QStringLiteral("f"), QStringLiteral("F"), MountSurface::floor, 6000, 1500, 0);
    // The focus at x 6000, y 1500 is 1.5 and 0.5 of the room's length and width. So origin + 1.5
    // xAxis + 0.5 yAxis is the centre, even though the point lies outside the room.
    const IsometricFrame f
        = isometricFrame(room4000(), kCanvas, &outside, kDefaultPitch, kDefaultYaw, 1);
    const QPointF centre(24 + 752 / 2.0, 48 + 514 / 2.0);
    expectNear(f.origin + f.xAxis * 1.5 + f.yAxis * 0.5, centre);
    ProjectionOptions options;
    options.frameOverride = f;
    // Projecting the same support through that frame clamps x to 4000, one full xAxis. The point
    // stops at the room's edge while the frame keeps its unclamped centring.
    expectNear(project(outside, room4000(), TechnicalViewMode::perspective, MountSurface::yMin,
                       kCanvas, options),
               f.origin + f.xAxis + f.yAxis * 0.5);
}

// Positions are clamped into the room before projection, and each side view drops the axis it
// looks along: x for xMin and xMax, y for yMin and yMax. In the top view y = 0 is the bottom edge
// and y = 3000 the top.
TEST(Project, ClampsToTheRoomAndDropsTheDepthOfTheSideView)
{
    const Room room = room4000();
    const QRectF top
        = orthographicRect(room, TechnicalViewMode::top, MountSurface::yMin, kCanvas, {}, 1);
    const QRectF sideX
        = orthographicRect(room, TechnicalViewMode::side, MountSurface::xMax, kCanvas, {}, 1);
    const QRectF sideY
        = orthographicRect(room, TechnicalViewMode::side, MountSurface::yMin, kCanvas, {}, 1);
    struct Case
    {
        const char *name;
        TechnicalViewMode mode;
        MountSurface wall;
        double x, y, z;
        QPointF expected;
    };
    const Case cases[] = {
        {"before the left wall", TechnicalViewMode::top, MountSurface::yMin, -200, 0, 0,
         top.bottomLeft()},
        {"beyond the right wall", TechnicalViewMode::top, MountSurface::yMin, 4500, 3000, 0,
         top.topRight()},
        {"y = 0 on the bottom edge", TechnicalViewMode::top, MountSurface::yMin, 2000, 0, 900,
         QPointF(top.center().x(), top.bottom())},
        {"xMax ignores x (x = 0)", TechnicalViewMode::side, MountSurface::xMax, 0, 1500, 1250,
         sideX.center()},
        {"xMax ignores x (x = 4000)", TechnicalViewMode::side, MountSurface::xMax, 4000, 1500, 1250,
         sideX.center()},
        {"yMin ignores y", TechnicalViewMode::side, MountSurface::yMin, 2000, 2999, 0,
         QPointF(sideY.center().x(), sideY.bottom())},
        {"z above the ceiling", TechnicalViewMode::side, MountSurface::yMin, 0, 0, 9000,
         sideY.topLeft()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SupportPlacement s
            = plate(QStringLiteral("s"), QStringLiteral("S"), MountSurface::floor, c.x, c.y, c.z);
        // project and projectPosition must give the same canvas point for the same coordinates.
        expectNear(project(s, room, c.mode, c.wall, kCanvas), c.expected);
        // The same point through the explicit form.
        expectNear(projectPosition(room, c.mode, c.wall, kCanvas, nullptr, {}, c.x, c.y, c.z, 1,
                                   kDefaultPitch, kDefaultYaw, nullptr, 1),
                   c.expected);
    }
}
