/*
 * Draws a room and its supports in a fixed parallel projection. The room's frame sets the scale
 * and the offsets. The scene keeps the floor, two walls, the edges and the pipe route as
 * background, and each support's plate and post apart from it. The overview then lays markers over
 * that scene. Detail options take their largest zoom from the same frame.
 */
#include "services/report/perspective_figure.h"

#include "core/pipe_route.h"
#include "core/plate_geometry.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/surface_palette.h"
#include "services/report/figure_colors.h"
#include "services/report/figure_details.h"
#include "services/report/figure_scene.h"
#include "services/report/plan_figure.h"

#include <algorithm>

namespace tavolune::report {

namespace {

const QColor kFloorFace(0xed, 0xf2, 0xf6);
const QColor kBackWall(0xf6, 0xf8, 0xfa);
const QColor kSideWall(0xe7, 0xed, 0xf2);
const QColor kPost(0x66, 0x7b, 0x85);
const QColor kPostTop(0x17, 0x9a, 0xab);

} // namespace

PerspectiveFrame PerspectiveFrame::forRoom(const Room &room)
{
    PerspectiveFrame f;
    f.length = std::max(room.lengthMm, 1.0);
    f.width = std::max(room.widthMm, 1.0);
    f.height = std::max(room.heightMm, 1.0);
    // Scale is the smaller of what fits 456 across and what fits 236 down. For example, a 4000 ×
    // 3000 × 2500 mm room gives min(456/6250, 236/5440) ≈ 0.0434. Dimensions under 1 are raised to
    // 1, so neither quotient divides by zero.
    f.scale = std::min(456.0 / (f.length + 0.75 * f.width),
                       236.0 / (0.42 * (f.length + f.width) + f.height));
    // These offsets put the far end of the width at x = 22 and the ceiling at y = 22, a margin of
    // 22 at the left and the top.
    f.offsetX = 0.75 * f.width * f.scale + 22;
    f.offsetY = f.height * f.scale + 22;
    return f;
}

ParallelProjection PerspectiveFrame::projection() const
{
    // Length runs right and slightly down, width runs left and slightly down at 0.42 of the scale,
    // and height runs straight up, since screen y grows downward.
    return {QPointF(offsetX, offsetY), QPointF(scale, 0.42 * scale),
            QPointF(-0.75 * scale, 0.42 * scale), QPointF(0, -scale)};
}

QPointF PerspectiveFrame::project(double x, double y, double z) const
{
    return projection().map(x, y, z);
}

FigureScene perspectiveScene(const Room &room, const QList<SupportPlacement> &supports,
                             const SurfacePalette &palette, PipeRouteMode mode)
{
    const PerspectiveFrame f = PerspectiveFrame::forRoom(room);
    const ParallelProjection projection = f.projection();
    const double A = f.length;
    const double B = f.width;
    const double C = f.height;
    auto P = [&projection](double x, double y, double z) {
        return projection.map(x, y, z);
    };
    FigureScene scene;
    FigureModel &figure = scene.background;

    // The faces are added before the edges, so the lines draw over their fills. Only the floor,
    // the far wall at y = B and the side wall at x = A are filled.
    figure.addPolygon({P(0, 0, 0), P(A, 0, 0), P(A, B, 0), P(0, B, 0)}, kFloorFace);
    figure.addPolygon({P(0, B, 0), P(A, B, 0), P(A, B, C), P(0, B, C)}, kBackWall);
    figure.addPolygon({P(A, 0, 0), P(A, B, 0), P(A, B, C), P(A, 0, C)}, kSideWall);

    const QPointF corners[4][2]
        = {{{0, 0}, {A, 0}}, {{A, 0}, {A, B}}, {{A, B}, {0, B}}, {{0, B}, {0, 0}}};
    // Floor and ceiling outlines come first, then the vertical edge at each corner.
    for (double z : {0.0, C}) {
        for (const auto &edge : corners)
            figure.addLine(P(edge[0].x(), edge[0].y(), z), P(edge[1].x(), edge[1].y(), z),
                           kRoomLine, 1.5);
    }
    for (const auto &edge : corners)
        figure.addLine(P(edge[0].x(), edge[0].y(), 0), P(edge[0].x(), edge[0].y(), C), kRoomLine,
                       1.5);

    // A route needs at least two pipe supports. The wide casing goes first and the narrower pipe
    // over it, so the casing shows as a border on both sides.
    if (orderedPipeSupports(supports).size() > 1) {
        QList<QPointF> points;
        for (const PipeRoutePoint &p : buildPipeRoute(supports, mode))
            points.append(P(p.x, p.y, p.z));
        figure.addPolyline(points, kPipeCasing, 8);
        figure.addPolyline(points, kPipe, 4.5);
    }

    scene.supports.reserve(supports.size());
    for (int i = 0; i < supports.size(); ++i) {
        const SupportPlacement &support = supports[i];
        // Positions are clamped into the room box, so the anchor and the plate stay on the drawn
        // room.
        const double x = std::clamp(support.xMm, 0.0, A);
        const double y = std::clamp(support.yMm, 0.0, B);
        const double zc = std::clamp(support.zMm, 0.0, C);
        QList<QPointF> plate;
        for (const Point3 &corner : plateOutline(support, {x, y, zc}))
            plate.append(projection.map(corner));
        const QPointF anchor = P(x, y, zc);
        FigureModel body;
        // Post and cap come before the plate in the body, so the plate draws over the post's foot.
        // The cap sits the support height plus half the pipe diameter above zMm.
        if (support.isPipeSaddle()) {
            const QPointF top
                = P(x, y, support.zMm + support.supportHeightMm + support.pipeDiameterMm / 2);
            body.addLine(anchor, top, kPost, 3.2);
            body.addCircle(top, 3.2, kPostTop);
        }
        const QColor color = plateColor(palette, support.surface);
        body.addPolygon(plate, color, kPlateOutline, 1.2);
        scene.supports.append(FigureSupport{i + 1, anchor, color, body.items});
    }
    return scene;
}

DetailOptions perspectiveDetailOptions(const Room &room)
{
    DetailOptions options;
    // The detail zoom is capped so a detail never exceeds kLargestDetailScale, and it never falls
    // below the overview's own zoom.
    options.maxZoom = std::max(1.0, kLargestDetailScale / PerspectiveFrame::forRoom(room).scale);
    return options;
}

FigureModel perspectiveFigure(const Room &room, const QList<SupportPlacement> &supports,
                              const SurfacePalette &palette, PipeRouteMode mode)
{
    return composeOverview(perspectiveScene(room, supports, palette, mode));
}

} // namespace tavolune::report
