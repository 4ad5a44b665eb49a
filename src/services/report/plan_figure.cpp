/*
 * Draws a room's top view into a 500 × 280 drawing. PlanFrame::forRoom fits the room (each side at
 * least 1 mm) into 390 × 190 points at one scale and centres it, and map turns room millimetres
 * into page points. planScene puts the room, its dimensions, origin and pipe route in the
 * background, and gives each placement a FigureSupport with its number, centre, colour and plate;
 * planFigure hands that scene to composeOverview. The detail functions rebuild the same frame from
 * the room, so a detail window converts back to the millimetres the overview used.
 */
#include "services/report/plan_figure.h"

#include "core/pipe_route.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/surface_palette.h"
#include "services/report/figure_colors.h"
#include "services/report/figure_details.h"
#include "services/report/figure_scene.h"
#include "services/report/report_text.h"

#include <algorithm>
#include <cmath>

namespace tavolune::report {

namespace {

const QColor kRoomFill(0xf1, 0xf5, 0xf8);
const QColor kOrigin(0x17, 0x2c, 0x3c);

} // namespace

QColor plateColor(const SurfacePalette &palette, MountSurface surface)
{
    return QColor::fromRgba(palette.colorFor(surface));
}

PlanFrame PlanFrame::forRoom(const Room &room)
{
    PlanFrame f;
    f.length = std::max(room.lengthMm, 1.0);
    f.width = std::max(room.widthMm, 1.0);
    // One scale serves both axes, so the room keeps its proportions: a 5000 × 3000 room gives
    // min(0.078, 0.0633) = 0.0633 points per millimetre, the width filling its 190 points and the
    // length 316.7 of its 390.
    f.scale = std::min(390.0 / f.length, 190.0 / f.width);
    // Centring: for that room originX = (500 − 316.7) / 2 ≈ 91.7 and originY = (280 − 190) / 2 =
    // 45.
    f.originX = (500 - f.length * f.scale) / 2;
    f.originY = (280 - f.width * f.scale) / 2;
    return f;
}

QPointF PlanFrame::map(double x, double y) const
{
    // Room y runs up and page y down: y = 0 lands on the rectangle's bottom edge and y = width on
    // its top edge, originY.
    return {x * scale + originX, (width - y) * scale + originY};
}

FigureScene planScene(const Room &room, const QList<SupportPlacement> &supports,
                      const SurfacePalette &palette, PipeRouteMode mode, const ReportTexts &texts)
{
    const PlanFrame f = PlanFrame::forRoom(room);
    const double L = f.length;
    const double W = f.width;
    const double s = f.scale;
    FigureScene scene;
    FigureModel &figure = scene.background;

    figure.addRect(QRectF(f.originX, f.originY, L * s, W * s), kRoomFill, kRoomLine, 2);
    const QString lengthAxis = room.swapXY ? QStringLiteral("Y") : QStringLiteral("X");
    const QString widthAxis = room.swapXY ? QStringLiteral("X") : QStringLiteral("Y");
    figure.addText(QPointF(250, 16),
                   texts("figureLength").arg(lengthAxis, shortNumber(room.lengthMm)), 11, kRoomLine,
                   true);
    // Sits 12 points left of the room at the drawing's mid-height (140 of 280), turned a quarter
    // to run along the room's side.
    figure.addText(QPointF(f.originX - 12, 140),
                   texts("figureLength").arg(widthAxis, shortNumber(room.widthMm)), 10, kRoomLine,
                   true, -90);

    // The origin dot goes on the rectangle corner named by originCorner; its "O" is pushed towards
    // the room's inside, e.g. 12 right and 9 up at the bottom-left corner.
    const bool right = room.originCorner == OriginCorner::bottomRight
                       || room.originCorner == OriginCorner::topRight;
    const bool top
        = room.originCorner == OriginCorner::topLeft || room.originCorner == OriginCorner::topRight;
    const QPointF origin(right ? f.originX + L * s : f.originX,
                         top ? f.originY : f.originY + W * s);
    figure.addCircle(origin, 3, kOrigin);
    figure.addText(origin + QPointF(right ? -12 : 12, top ? 14 : -9), QStringLiteral("O"), 10,
                   kOrigin, false);

    // A route needs at least two ordered pipe supports; its points are clamped into the room so
    // the pipe never leaves the rectangle.
    if (orderedPipeSupports(supports).size() >= 2) {
        QList<QPointF> points;
        for (const PipeRoutePoint &p : buildPipeRoute(supports, mode))
            points.append(f.map(std::clamp(p.x, 0.0, L), std::clamp(p.y, 0.0, W)));
        // Casing first, the narrower pipe over it, so the pipe shows an outline.
        figure.addPolyline(points, kPipeCasing, 7.5);
        figure.addPolyline(points, kPipe, 4.2);
    }

    scene.supports.reserve(supports.size());
    for (int i = 0; i < supports.size(); ++i) {
        const SupportPlacement &support = supports[i];
        const QPointF c = f.map(std::clamp(support.xMm, 0.0, L), std::clamp(support.yMm, 0.0, W));
        // Floors of 2 points, and 3 for thickness, keep a tiny plate visible at this scale.
        const double a = std::max(support.plateLengthMm * s, 2.0);
        const double b = std::max(support.plateWidthMm * s, 2.0);
        const double t = std::max(support.plateThicknessMm * s, 3.0);
        QSizeF size(a, b);
        // From above, a wall plate shows its edge: thickness across the wall (along x for the x
        // walls, along y for the y walls), its other side along it. Any other surface shows length
        // by width.
        if (support.surface == MountSurface::xMin || support.surface == MountSurface::xMax)
            size = QSizeF(t, b);
        else if (support.surface == MountSurface::yMin || support.surface == MountSurface::yMax)
            size = QSizeF(a, t);
        const QColor color = plateColor(palette, support.surface);
        FigureModel body;
        // Page y runs down, so a plate turned counter-clockwise seen from above (as the screen's
        // top view and the DXF draw it) turns by the negative angle on the page.
        body.addRotatedRect(QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2,
                                   size.width(), size.height()),
                            -support.rotationDeg, color, kPlateOutline, 1.2);
        // Markers are numbered from 1 by the support's place in the list.
        scene.supports.append(FigureSupport{i + 1, c, color, body.items});
    }
    return scene;
}

FigureModel planFigure(const Room &room, const QList<SupportPlacement> &supports,
                       const SurfacePalette &palette, PipeRouteMode mode, const ReportTexts &texts)
{
    return composeOverview(planScene(room, supports, palette, mode, texts));
}

DetailOptions planDetailOptions(const Room &room)
{
    DetailOptions options;
    options.topBand = 18;
    options.leftBand = 18;
    // The zoom stops where the detail reaches kLargestDetailScale points per millimetre. It is
    // never below 1, so a detail is never smaller than the overview, even when the overview
    // already exceeds that scale.
    options.maxZoom = std::max(1.0, kLargestDetailScale / PlanFrame::forRoom(room).scale);
    return options;
}

void addPlanDetailDimensions(FigureModel &sheet, const DetailFrame &frame, const Room &room,
                             const ReportTexts &texts)
{
    const PlanFrame f = PlanFrame::forRoom(room);
    const QRectF a = frame.area;
    // The window's edges go back from page points to room millimetres by inverting map. They are
    // clamped so an area reaching into the margins reports the room's own edge; with y inverted,
    // the area's top edge gives the larger y.
    const double left = std::clamp((a.left() - f.originX) / f.scale, 0.0, f.length);
    const double right = std::clamp((a.right() - f.originX) / f.scale, 0.0, f.length);
    const double top = std::clamp(f.width - (a.top() - f.originY) / f.scale, 0.0, f.width);
    const double bottom = std::clamp(f.width - (a.bottom() - f.originY) / f.scale, 0.0, f.width);
    // Survey values, as the table and the cards give them: from the origin corner, the axes
    // exchanged when the room says so.
    // Whole millimetres: an area's edges fall where the drawing was halved, not on a measure.
    auto along = [&](double x) {
        const QPointF p = room.toSurvey(x, 0);
        return std::round(room.swapXY ? p.y() : p.x());
    };
    auto across = [&](double y) {
        const QPointF p = room.toSurvey(0, y);
        return std::round(room.swapXY ? p.x() : p.y());
    };
    const QString lengthAxis = room.swapXY ? QStringLiteral("Y") : QStringLiteral("X");
    const QString widthAxis = room.swapXY ? QStringLiteral("X") : QStringLiteral("Y");
    constexpr int kSize = 9;
    // The along-range is centred on the area, 5 points above the window, in the top band
    // planDetailOptions keeps.
    sheet.addText(
        QPointF(frame.areaOnSheet.center().x(), frame.window.top() - 5),
        texts("figureRange").arg(lengthAxis, shortNumber(along(left)), shortNumber(along(right))),
        kSize, kRoomLine, true);
    // Turned a quarter anticlockwise, the text reads upwards: the bottom edge's value first.
    sheet.addText(
        QPointF(frame.window.left() - 5, frame.areaOnSheet.center().y()),
        texts("figureRange").arg(widthAxis, shortNumber(across(bottom)), shortNumber(across(top))),
        kSize, kRoomLine, true, -90);
}

} // namespace tavolune::report
