/*
 * Tests the plate geometry shared by the drawing, the DXF and the report. Points turn
 * counter-clockwise in degrees. A plate's corners and its half-axes must give the same
 * quadrilateral. Each mount surface has a frame that places surface (u, v) offsets in the room.
 * Outlines and holes follow the plate's rotation on its surface. A parallel projection's surface
 * basis must agree with projecting the placed point.
 */
#include "core/parallel_projection.h"
#include "core/plate_geometry.h"
#include "core/support_placement.h"

#include <gtest/gtest.h>

using namespace tavolune;

namespace {

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

void expectNear(Point3 actual, Point3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

} // namespace

TEST(PlateGeometry, TurnsCounterClockwiseWithTheSecondAxisUp)
{
    // A positive angle turns the x axis toward y, so +90 takes (10,0) to (0,10). -45° is -π/4
    // radians.
    expectNear(turned(QPointF(10, 0), 90), QPointF(0, 10));
    expectNear(turned(QPointF(10, 0), -90), QPointF(0, -10));
    expectNear(turned(QPointF(2, 1), 180), QPointF(-2, -1));
    EXPECT_NEAR(radians(-45), -0.7853981633974483, 1e-15);
}

TEST(PlateGeometry, CornersAndHalfAxesDescribeTheSameQuadrilateral)
{
    // The drawing builds a plate from its half-axes (to keep tiny plates visible), the DXF and the
    // report from its turned corners: both must give the same four points in the same order.
    for (const double rotation : {0.0, 30.0, 90.0, -45.0, 200.0}) {
        SCOPED_TRACE(rotation);
        const std::array<QPointF, 4> corners = plateCorners(300, 200, rotation);
        const PlateAxes axes = plateAxes(300, 200, rotation);
        const std::array<QPointF, 4> quad = quadAround(QPointF(), axes.along, axes.across);
        for (int i = 0; i < 4; ++i)
            expectNear(corners[i], quad[i]);
    }
    const std::array<QPointF, 4> flat = plateCorners(300, 200, 0);
    // Unturned, corner 0 is at minus half the 300 length and minus half the 200 width, and corner
    // 2 is the opposite corner.
    expectNear(flat[0], QPointF(-150, -100));
    expectNear(flat[2], QPointF(150, 100));
}

TEST(PlateGeometry, SurfaceFramesPutTheSurfaceCoordinatesInTheRoom)
{
    struct Case
    {
        MountSurface surface;
        Point3 at;
        Point3 expected; // (u, v) = (10, 20) from `at`
        Point3 inward;   // the normal
    };
    // Each case adds (u,v) = (10,20) at a surface point. Floor and ceiling put u on x and v on y.
    // The x walls put u on y and v on z. The y walls put u on x and v on z. Each normal points
    // into the room.
    const Case cases[] = {
        {MountSurface::floor, {100, 200, 0}, {110, 220, 0}, {0, 0, 1}},
        {MountSurface::ceiling, {100, 200, 2500}, {110, 220, 2500}, {0, 0, -1}},
        {MountSurface::xMin, {0, 200, 300}, {0, 210, 320}, {1, 0, 0}},
        {MountSurface::xMax, {4000, 200, 300}, {4000, 210, 320}, {-1, 0, 0}},
        {MountSurface::yMin, {100, 0, 300}, {110, 0, 320}, {0, 1, 0}},
        {MountSurface::yMax, {100, 3000, 300}, {110, 3000, 320}, {0, -1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(valueName(c.surface).toStdString());
        const SurfaceFrame frame = surfaceFrame(c.surface);
        expectNear(onSurface(frame, c.at, QPointF(10, 20)), c.expected);
        expectNear(frame.normal, c.inward);
    }
}

TEST(PlateGeometry, OutlineAndHolesTurnWithThePlateOnItsSurface)
{
    SupportPlacement s;
    s.surface = MountSurface::yMax;
    s.plateLengthMm = 300;
    s.plateWidthMm = 200;
    s.holeCount = 2;
    s.spacingXmm = 200;
    s.spacingYmm = 0;
    s.rotationDeg = 90;
    // A quarter turn stands the plate up on the wall: its length runs along z.
    const std::array<Point3, 4> outline = plateOutline(s, {1000, 3000, 800});
    // Half the 200 width gives 100 along x, and half the 300 length gives 150 along z around 800:
    // 650 and 950.
    expectNear(outline[0], {1100, 3000, 650});
    expectNear(outline[1], {1100, 3000, 950});
    const QList<Point3> holes = plateHoles(s, {1000, 3000, 800});
    ASSERT_EQ(holes.size(), 2);
    // The two holes lie half the 200 spacing from the centre along the turned length, which now
    // runs along z: 800 ∓ 100.
    expectNear(holes[0], {1000, 3000, 700});
    expectNear(holes[1], {1000, 3000, 900});

    s.holeCount = 0;
    // A hole count of zero gives an empty list whatever the centre point.
    EXPECT_TRUE(plateHoles(s, {}).isEmpty());
}

TEST(ParallelProjection, SurfaceBasisIsTheProjectionOfTheSurfaceFrame)
{
    // An oblique projection whose axes all differ, so that a swapped axis shows.
    const ParallelProjection projection{QPointF(20, 30), QPointF(0.1, 0.04), QPointF(-0.07, 0.05),
                                        QPointF(0, -0.12)};
    // map adds each coordinate times its axis vector to the origin: 1000·(0.1,0.04) +
    // 2000·(−0.07,0.05) + 500·(0,−0.12).
    expectNear(projection.map(1000, 2000, 500), QPointF(20 + 100 - 140, 30 + 40 + 100 - 60));
    const Point3 at{1000, 1500, 700};
    for (const MountSurface surface : allMountSurfaces()) {
        SCOPED_TRACE(valueName(surface).toStdString());
        const SurfaceBasis basis = surfaceBasis(projection, surface);
        const QPointF uv(30, -40);
        // The basis must send a surface (u,v) offset straight to screen space, giving the same
        // point as placing it in the room and projecting afterwards.
        expectNear(projection.map(at) + basis.along(uv),
                   projection.map(onSurface(surfaceFrame(surface), at, uv)));
    }
}
