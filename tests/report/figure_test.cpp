/*
 * Checks the figure models behind the report's top view and perspective, including page scale and
 * placement, dimension and origin texts, plates, pipe routes, saddle posts and marker numbering.
 * It also checks marker placement on rings, on a grid and at the fallback anchor, in both of its
 * forms, and the SVG text built from a model. The SVG is then checked against direct painting
 * pixel by pixel, through the painter's own transforms. Small helpers pick items out of a figure
 * by kind, and a room builder fixes the axis and corner defaults.
 */
#include "services/report/figure_model.h"
#include "services/report/marker_placement.h"
#include "services/report/perspective_figure.h"
#include "services/report/plan_figure.h"
#include "services/report/report_fonts.h"
#include "services/report/report_service.h"
#include "tests/report/report_fixtures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSvgRenderer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace tavolune {
namespace {

using namespace testing;
using report::FigureModel;
using report::FigurePrimitive;
using Kind = report::FigurePrimitive::Kind;

// Defaults to a 3000 mm height, the bottom-left origin and unswapped axes; corner and swap are
// passed through unchanged.
Room room(double length, double width, double height = 3000,
          OriginCorner corner = OriginCorner::bottomLeft, bool swap = false)
{
    return Room(QStringLiteral("room"), QStringLiteral("project"), QStringLiteral("Salle"), length,
                width, height, corner, swap);
}

// Returns copies of the items of one kind, in drawing order.
QList<FigurePrimitive> itemsOf(const FigureModel &figure, Kind kind)
{
    QList<FigurePrimitive> out;
    for (const FigurePrimitive &p : figure.items)
        if (p.kind == kind)
            out.append(p);
    return out;
}

// The plates of a plan, in support order: the rotated rectangles.
QList<FigurePrimitive> plates(const FigureModel &figure)
{
    QList<FigurePrimitive> out;
    // Only rotated rectangles count, which leaves out the room outline.
    for (const FigurePrimitive &p : itemsOf(figure, Kind::rect))
        if (p.rotated)
            out.append(p);
    return out;
}

// Marker discs: the circles of radius 10.
QList<QPointF> markerCentres(const FigureModel &figure)
{
    QList<QPointF> out;
    // Radius 10 tells marker discs apart from the radius-3 origin dot and the 3.2 post dots.
    for (const FigurePrimitive &p : itemsOf(figure, Kind::circle))
        if (p.radius == 10)
            out.append(p.center);
    return out;
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

TEST(PlanFigure, ScaleAndPlacementOfTheRoom)
{
    const report::PlanFrame frame = report::PlanFrame::forRoom(room(6000, 3000));
    // The 3000 mm width is drawn 190 units high, so 6000 mm of length becomes 380 units wide.
    EXPECT_NEAR(frame.scale, 190.0 / 3000, 1e-12);
    EXPECT_NEAR(frame.originX, 60, 1e-9); // centred across: (500 - 380) / 2
    // The page's y for room y = 0 is 45 + 190 = 235, the bottom edge of the outline.
    EXPECT_NEAR(frame.originY, 45, 1e-9);
    EXPECT_NEAR(frame.map(0, 0).y(), 235, 1e-9); // y grows upwards on the page
    EXPECT_NEAR(frame.map(6000, 3000).x(), 440, 1e-9);

    const FigureModel figure
        = report::planFigure(room(6000, 3000), {}, SurfacePalette(), PipeRouteMode::ninety);
    // The room outline is expected as the first item, spanning exactly the mapped room.
    const FigurePrimitive outline = figure.items.first();
    EXPECT_EQ(outline.kind, Kind::rect);
    EXPECT_EQ(outline.rect, QRectF(60, 45, 380, 190));
}

TEST(PlanFigure, DimensionTextsFollowTheAxisSwap)
{
    const FigureModel plain
        = report::planFigure(room(5000, 3000), {}, SurfacePalette(), PipeRouteMode::ninety);
    const FigureModel swapped
        = report::planFigure(room(5000, 3000, 3000, OriginCorner::bottomLeft, true), {},
                             SurfacePalette(), PipeRouteMode::ninety);
    // Texts in drawing order: the length above the plan, then the width turned -90°.
    const auto texts = itemsOf(plain, Kind::text);
    EXPECT_EQ(texts[0].text, QStringLiteral("X : 5000 mm"));
    EXPECT_EQ(texts[0].fontSize, 11);
    EXPECT_EQ(texts[1].text, QStringLiteral("Y : 3000 mm"));
    EXPECT_TRUE(texts[1].rotated);
    EXPECT_EQ(texts[1].rotationDeg, -90);
    // With swapped axes only the letters change; the numbers still follow the drawing's length and
    // width.
    EXPECT_EQ(itemsOf(swapped, Kind::text)[0].text, QStringLiteral("Y : 5000 mm"));
    EXPECT_EQ(itemsOf(swapped, Kind::text)[1].text, QStringLiteral("X : 3000 mm"));
}

TEST(PlanFigure, OriginDotAndLetterPerCorner)
{
    // Room 6000 × 3000: rectangle from (60, 45) to (440, 235).
    const struct
    {
        OriginCorner corner;
        QPointF dot;
        QPointF letter;
    } cases[] = {
        {OriginCorner::bottomLeft, {60, 235}, {72, 226}},
        {OriginCorner::bottomRight, {440, 235}, {428, 226}},
        {OriginCorner::topLeft, {60, 45}, {72, 59}},
        {OriginCorner::topRight, {440, 45}, {428, 59}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(storedName(c.corner).toStdString());
        const FigureModel f = report::planFigure(room(6000, 3000, 3000, c.corner), {},
                                                 SurfacePalette(), PipeRouteMode::ninety);
        // The origin dot is the first circle, and its letter is the third text, after the two
        // dimension texts.
        const auto dot = itemsOf(f, Kind::circle).first();
        EXPECT_NEAR(distance(dot.center, c.dot), 0, 1e-9) << int(c.corner);
        EXPECT_EQ(dot.radius, 3);
        const auto letter = itemsOf(f, Kind::text)[2];
        EXPECT_EQ(letter.text, QStringLiteral("O"));
        EXPECT_NEAR(distance(letter.center, c.letter), 0, 1e-9) << int(c.corner);
    }
}

TEST(PlanFigure, PlatesAreLimitedToTheRoomAndNeverVanish)
{
    // Placed at (7000, -50) mm, outside the 6000 × 3000 room.
    SupportPlacement outside = plate(QStringLiteral("a"), MountSurface::floor, 7000, -50, 0);
    SupportPlacement tiny = plate(QStringLiteral("b"), MountSurface::floor, 3000, 1500, 0);
    tiny.plateLengthMm = 5;
    tiny.plateWidthMm = 5;
    SupportPlacement wallX = plate(QStringLiteral("c"), MountSurface::xMin, 0, 1500, 1000);
    SupportPlacement wallY = plate(QStringLiteral("d"), MountSurface::yMax, 3000, 3000, 1000);
    wallY.rotationDeg = 30;
    const FigureModel f = report::planFigure(room(6000, 3000), {outside, tiny, wallX, wallY},
                                             SurfacePalette(), PipeRouteMode::ninety);
    const double s = 190.0 / 3000;
    const auto p = plates(f);
    ASSERT_EQ(p.size(), 4);
    EXPECT_NEAR(p[0].rect.center().x(), 440, 1e-9); // drawn on the room's edge
    EXPECT_NEAR(p[0].rect.center().y(), 235, 1e-9);
    // 5 mm would be about 0.32 units; a plate is never drawn smaller than 2.
    EXPECT_NEAR(p[1].rect.width(), 2, 1e-12);
    EXPECT_NEAR(p[1].rect.height(), 2, 1e-12);
    // A wall plate seen from above shows its thickness, raised to at least 3 units, and its length
    // along the wall.
    EXPECT_NEAR(p[2].rect.width(), 3, 1e-12); // thickness 10 · s, raised to 3
    EXPECT_NEAR(p[2].rect.height(), 150 * s, 1e-12);
    EXPECT_NEAR(p[3].rect.width(), 200 * s, 1e-12);
    EXPECT_NEAR(p[3].rect.height(), 3, 1e-12);
    // Turned counter-clockwise on the page, as the screen's top view and the DXF show it.
    EXPECT_EQ(p[3].rotationDeg, -30);
    EXPECT_EQ(p[3].rotationCenter, p[3].rect.center());
    EXPECT_EQ(p[0].fill, QColor::fromRgba(SurfacePalette::kDefaultFloor));
    EXPECT_EQ(p[2].fill, QColor::fromRgba(SurfacePalette::kDefaultWall));
}

TEST(PlanFigure, PipeRouteOnlyFromTwoSaddles)
{
    const Room r = room(6000, 3000);
    const auto one = report::planFigure(r, {pipeSaddle(QStringLiteral("a"), 1000, 1000, 0, 1)},
                                        SurfacePalette(), PipeRouteMode::ninety);
    EXPECT_TRUE(itemsOf(one, Kind::polyline).isEmpty());

    const auto two = report::planFigure(r,
                                        {pipeSaddle(QStringLiteral("a"), 0, 0, 0, 1),
                                         pipeSaddle(QStringLiteral("b"), 3000, 1000, 0, 2)},
                                        SurfacePalette(), PipeRouteMode::ninety);
    const auto lines = itemsOf(two, Kind::polyline);
    // Two polylines over one path: a 7.5-wide dark stroke under a 4.2-wide one.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].strokeWidth, 7.5);
    EXPECT_EQ(lines[0].stroke, QColor(0x10, 0x27, 0x2c));
    EXPECT_EQ(lines[1].strokeWidth, 4.2);
    const report::PlanFrame frame = report::PlanFrame::forRoom(r);
    EXPECT_EQ(lines[1].points,
              QList<QPointF>({frame.map(0, 0), frame.map(3000, 0), frame.map(3000, 1000)}));
}

TEST(PlanFigure, MarkersOfSupportsAtTheSamePlaceStayApart)
{
    const auto f
        = report::planFigure(room(6000, 3000),
                             {plate(QStringLiteral("a"), MountSurface::floor, 3000, 1500, 0),
                              plate(QStringLiteral("b"), MountSurface::floor, 3000, 1500, 0)},
                             SurfacePalette(), PipeRouteMode::ninety);
    const auto m = markerCentres(f);
    ASSERT_EQ(m.size(), 2);
    // The anchor of (3000, 1500) mm maps to 60 + 190 = 250 across and 235 − 95 = 140 down.
    const QPointF c(250, 140);
    const double r = 24;
    // The first marker takes the -45° position on the radius-24 ring, up and to the right, since y
    // grows downwards.
    EXPECT_NEAR(distance(m[0], c + QPointF(r * std::cos(-M_PI / 4), r * std::sin(-M_PI / 4))), 0,
                1e-9);
    // The second takes the next position on the ring: the first ones are too close.
    EXPECT_GE(distance(m[0], m[1]), 25);
    EXPECT_EQ(std::round(distance(m[1], c)), 24);
}

TEST(PlanFigure, MarkerTextShrinksFromFourDigits)
{
    QList<SupportPlacement> supports;
    // Marker numbers run from 1 to 1000, so the number texts include one, three and four digits.
    for (int i = 0; i < 1000; ++i)
        supports.append(plate(QString::number(i), MountSurface::floor, 100 + i, 100, 0));
    const auto f
        = report::planFigure(room(6000, 3000), supports, SurfacePalette(), PipeRouteMode::ninety);
    QHash<QString, int> sizes;
    // Keyed by text; where two texts are equal, the later size is kept.
    for (const FigurePrimitive &p : itemsOf(f, Kind::text))
        sizes.insert(p.text, p.fontSize);
    EXPECT_EQ(sizes.value(QStringLiteral("1")), 9);
    EXPECT_EQ(sizes.value(QStringLiteral("999")), 9);
    EXPECT_EQ(sizes.value(QStringLiteral("1000")), 7);
}

TEST(PerspectiveFigure, ProjectionLimitedByTheHeightTerm)
{
    const report::PerspectiveFrame f = report::PerspectiveFrame::forRoom(room(4000, 3000, 2500));
    // Across fits 478 − 22 = 456 units and down fits 258 − 22 = 236; the smaller of the two ratios
    // sets the scale.
    EXPECT_NEAR(f.scale, 236.0 / 5440, 1e-12);
    EXPECT_LT(236.0 / 5440, 456.0 / 6250);
    // The box lies between 22 and 478 across and 22 and 258 down.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    // Projects all eight corners of the room box to measure the drawn extent.
    for (double x : {0.0, 4000.0})
        for (double y : {0.0, 3000.0})
            for (double z : {0.0, 2500.0}) {
                const QPointF p = f.project(x, y, z);
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
    EXPECT_NEAR(minX, 22, 1e-9);
    EXPECT_LE(maxX, 478 + 1e-9);
    EXPECT_NEAR(minY, 22, 1e-9);
    EXPECT_NEAR(maxY, 258, 1e-9);
}

TEST(PerspectiveFigure, EmptyRoomIsTheBoxAlone)
{
    const auto f = report::perspectiveFigure(room(4000, 3000, 2500), {}, SurfacePalette(),
                                             PipeRouteMode::ninety);
    // Three faces and the twelve edges of the box, and nothing else.
    EXPECT_EQ(itemsOf(f, Kind::polygon).size(), 3);
    EXPECT_EQ(itemsOf(f, Kind::line).size(), 12);
    EXPECT_EQ(f.items.size(), 15);
}

TEST(PerspectiveFigure, SaddlePostAndCeilingLimit)
{
    const Room r = room(4000, 3000, 2500);
    const report::PerspectiveFrame frame = report::PerspectiveFrame::forRoom(r);
    SupportPlacement low = pipeSaddle(QStringLiteral("a"), 1000, 1000, 0, 1);
    // Stored at 3000 mm, above the 2500 mm ceiling.
    SupportPlacement high = pipeSaddle(QStringLiteral("b"), 2000, 1000, 3000, 2);
    const auto f
        = report::perspectiveFigure(r, {low, high}, SurfacePalette(), PipeRouteMode::ninety);
    QList<FigurePrimitive> posts;
    // Posts are the lines with a 3.2 stroke.
    for (const FigurePrimitive &p : itemsOf(f, Kind::line))
        if (p.strokeWidth == 3.2)
            posts.append(p);
    ASSERT_EQ(posts.size(), 2);
    // 300 of height and half of 100 of diameter: 350 mm above the anchor.
    EXPECT_NEAR(posts[0].points[0].y() - posts[0].points[1].y(), 350 * frame.scale, 1e-9);
    // Drawn at the ceiling, the post still reaches the stored height plus the post.
    EXPECT_NEAR(distance(posts[1].points[0], frame.project(2000, 1000, 2500)), 0, 1e-9);
    EXPECT_NEAR(distance(posts[1].points[1], frame.project(2000, 1000, 3350)), 0, 1e-9);
    // The first circle is the dot at the top of the first post.
    const auto dots = itemsOf(f, Kind::circle);
    EXPECT_EQ(dots[0].radius, 3.2);
    EXPECT_EQ(dots[0].center, posts[0].points[1]);
    // The route is projected without limiting.
    const auto route = itemsOf(f, Kind::polyline);
    ASSERT_EQ(route.size(), 2);
    EXPECT_EQ(route[0].strokeWidth, 8);
    EXPECT_EQ(route[1].strokeWidth, 4.5);
    // The route ends at the unlimited post top, 3000 + 350 = 3350 mm.
    EXPECT_EQ(route[1].points.last(), frame.project(2000, 1000, 3350));
}

TEST(PerspectiveFigure, WallPlateTurnedAQuarterRunsUpwards)
{
    const Room r = room(4000, 3000, 2500);
    const report::PerspectiveFrame frame = report::PerspectiveFrame::forRoom(r);
    SupportPlacement wall = plate(QStringLiteral("w"), MountSurface::xMin, 0, 1500, 1200);
    wall.plateLengthMm = 400;
    wall.plateWidthMm = 100;
    wall.rotationDeg = 90;
    const auto f = report::perspectiveFigure(r, {wall}, SurfacePalette(), PipeRouteMode::ninety);
    // Three polygons for the room faces, then the plate.
    const auto polygons = itemsOf(f, Kind::polygon);
    ASSERT_EQ(polygons.size(), 4);
    const QList<QPointF> corners = polygons.last().points;
    // Corner (-hl, -hw) turned by 90°: (hw, -hl) → (x, y + 50, z - 200).
    EXPECT_NEAR(distance(corners[0], frame.project(0, 1550, 1000)), 0, 1e-9);
    EXPECT_NEAR(distance(corners[1], frame.project(0, 1550, 1400)), 0, 1e-9);
    EXPECT_EQ(polygons.last().strokeWidth, 1.2);
}

TEST(MarkerPlacement, RingsThenGridThenAnchor)
{
    // Each call appends the chosen point to the list passed in, so later calls avoid it.
    QList<QPointF> placed;
    // First candidate: up and to the right on the first ring.
    const QPointF first = report::markerPosition(QPointF(200, 150), placed);
    EXPECT_NEAR(first.x(), 200 + 24 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(first.y(), 150 - 24 * std::sin(M_PI / 4), 1e-9);
    EXPECT_EQ(placed.size(), 1);

    // Near the top edge the up-right candidates leave the area: the first one inside is taken.
    QList<QPointF> top;
    const QPointF edge = report::markerPosition(QPointF(100, 40), top);
    EXPECT_GE(edge.y(), 40);
    // With the anchor at y = 40, the top of the area, the candidates above leave it, so the first
    // one inside is straight to the right: 100 + 24 = 124.
    EXPECT_NEAR(edge.x(), 124, 1e-9); // j = 2: straight to the right
    EXPECT_NEAR(edge.y(), 40, 1e-9);

    // Every ring position taken: the grid's first free point.
    QList<QPointF> crowd;
    // Fills a grid every 20 units from (14, 40), leaving out its first point.
    for (double y = 40; y <= 260; y += 20)
        for (double x = 14; x <= 486; x += 20)
            crowd.append(QPointF(x, y));
    crowd.removeIf([](const QPointF &p) { return p == QPointF(14, 40); });
    QList<QPointF> grid = crowd;
    // Moves the points near the top-left corner away, so the grid point (14, 40) is both free and
    // clear of neighbours.
    for (QPointF &p : grid)
        if (p.y() < 70 && p.x() < 45)
            p = QPointF(-100, -100); // clear the top-left corner
    const QPointF fromGrid = report::markerPosition(QPointF(300, 150), grid);
    EXPECT_EQ(fromGrid, QPointF(14, 40));

    // Nothing free anywhere: the anchor pulled into the area, even if taken.
    QList<QPointF> full = crowd;
    full.append(QPointF(14, 40));
    // No free point anywhere: the anchor (-50, 900) is clamped into the area, giving (14, 260),
    // and is still appended.
    const QPointF fallback = report::markerPosition(QPointF(-50, 900), full);
    EXPECT_EQ(fallback, QPointF(14, 260));
    EXPECT_EQ(full.last(), fallback);
}

TEST(MarkerPlacement, GridPlacerAgreesWithTheDirectForm)
{
    QRandomGenerator random(7);
    QList<QPointF> direct;
    report::MarkerPlacer placer;
    // The placer keeps its own record of placed points, and it must give the same answer as the
    // list-based form at every step; x ranges over [-40, 540), so some anchors fall outside.
    for (int i = 0; i < 400; ++i) {
        // Clustered anchors, some outside the figure, fill the rings, the grid and the fallback.
        const QPointF anchor(random.bounded(580.0) - 40, random.bounded(300.0));
        const QPointF a = ReportService::_markerPosition(anchor, direct);
        const QPointF b = placer.place(anchor);
        ASSERT_EQ(a, b) << i;
    }
}

TEST(FigureSvg, BuildingBlocksAndElementOrder)
{
    // Numbers are written with two decimals.
    EXPECT_EQ(report::svgNumber(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(report::svgNumber(-3), QStringLiteral("-3.00"));
    // The alpha byte is dropped: 0x80E9A35C becomes #e9a35c.
    EXPECT_EQ(report::svgHex(QColor::fromRgba(0x80E9A35C)), QStringLiteral("#e9a35c"));

    SupportPlacement s = pipeSaddle(QStringLiteral("a"), 3000, 1500, 0, 1);
    SupportPlacement t = pipeSaddle(QStringLiteral("b"), 4000, 1500, 0, 2);
    t.rotationDeg = 15;
    // Two saddles give a straight route between them; the second is turned 15°.
    const QString svg = ReportService::_planSvg(room(6000, 3000), {s, t}, SurfacePalette(),
                                                PipeRouteMode::ninety);
    EXPECT_TRUE(svg.startsWith(QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\" height=\"280\" "
        "viewBox=\"0 0 500 280\"><rect x=\"60.00\" y=\"45.00\" width=\"380.00\" "
        "height=\"190.00\" fill=\"#f1f5f8\" stroke=\"#40566b\" stroke-width=\"2.00\"/>"
        "<text x=\"250.00\" y=\"16.00\" text-anchor=\"middle\" font-family=\"Helvetica\" "
        "font-size=\"11\" fill=\"#40566b\">X : 6000 mm</text>"
        "<text x=\"48.00\" y=\"140.00\" text-anchor=\"middle\" font-family=\"Helvetica\" "
        "font-size=\"10\" fill=\"#40566b\" transform=\"rotate(-90.00 48.00 140.00)\">"
        "Y : 3000 mm</text>"
        "<circle cx=\"60.00\" cy=\"235.00\" r=\"3.00\" fill=\"#172c3c\"/>"
        "<text x=\"72.00\" y=\"226.00\" font-family=\"Helvetica\" font-size=\"10\" "
        "fill=\"#172c3c\">O</text>"
        "<polyline points=\"250.00,140.00 313.33,140.00\" fill=\"none\" stroke=\"#10272c\" "
        "stroke-width=\"7.50\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>")))
        << qPrintable(svg.left(1200));
    // The anchor (250, 140) plus 24 at 45° gives (266.97, 123.03); the number's baseline is 3
    // lower.
    EXPECT_TRUE(svg.contains(QStringLiteral(
        "<circle cx=\"266.97\" cy=\"123.03\" r=\"10.00\" fill=\"#ffffff\" stroke=\"#e9a35c\" "
        "stroke-width=\"2.50\"/><text x=\"266.97\" y=\"126.03\" text-anchor=\"middle\" "
        "font-family=\"Helvetica\" font-size=\"9\" fill=\"#172c3c\">1</text>")))
        << qPrintable(svg);
    // 4000 mm maps to 60 + 253.33 across; the turn of 15° is written as -15 about the plate's
    // centre.
    EXPECT_TRUE(svg.contains(QStringLiteral("transform=\"rotate(-15.00 313.33 140.00)\"")));
    EXPECT_TRUE(svg.endsWith(QStringLiteral("</svg>")));

    const QString perspective = ReportService::_perspectiveSvg(
        room(4000, 3000, 2500), {}, SurfacePalette(), PipeRouteMode::ninety);
    EXPECT_TRUE(perspective.contains(QStringLiteral("<polygon points=\"")));
    EXPECT_EQ(perspective.count(QStringLiteral("<line ")), 12);
}

// Renders the SVG text through QSvgRenderer and the model through the direct painting, and
// answers the share of pixels that clearly differ.
double mismatch(const FigureModel &figure, const QString &family, QImage *svgOut = nullptr,
                QImage *paintedOut = nullptr)
{
    // Twice the 500 × 280 figure, so both renderings are compared at the same scale.
    const QSize size(1000, 560);
    QImage svgImage(size, QImage::Format_ARGB32);
    svgImage.fill(Qt::white);
    QSvgRenderer renderer(report::figureToSvg(figure).toUtf8());
    EXPECT_TRUE(renderer.isValid());
    {
        QPainter p(&svgImage);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), size));
    }
    QImage painted(size, QImage::Format_ARGB32);
    painted.fill(Qt::white);
    {
        QPainter p(&painted);
        report::paintFigure(p, figure, QRectF(QPointF(0, 0), size), family);
    }
    qint64 differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(svgImage.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // A pixel counts as different when any channel differs by more than 96, which ignores
            // small antialiasing differences.
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])),
                                    std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
            if (d > 96)
                ++differing;
        }
    }
    if (svgOut)
        *svgOut = svgImage;
    if (paintedOut)
        *paintedOut = painted;
    // Share of the 560 000 pixels; a 0.0005 limit allows 280 of them.
    return double(differing) / (size.width() * size.height());
}

TEST(FigureSvg, DirectPaintingMatchesTheSvgRendering)
{
    const report::ReportFonts fonts = report::ReportFonts::load({});
    // The SVG names Helvetica; have the renderer take the report's face for it, as the PDF does,
    // whatever the machine's fonts.
    QFont::insertSubstitution(QStringLiteral("Helvetica"), fonts.regularFamily);
    Room r = room(8000, 6000, 3500, OriginCorner::topRight, true);
    QList<SupportPlacement> supports = demoSupports();
    supports.append(pipeSaddle(QStringLiteral("p1"), 1000, 4000, 0, 1));
    supports.append(pipeSaddle(QStringLiteral("p2"), 5000, 2000, 300, 2));
    supports[0].rotationDeg = 30;
    const SurfacePalette palette;
    // The 45° route mode, a swapped top-right room and a turned plate make sure both paths handle
    // rotations, diagonal routes and the axis exchange.
    const FigureModel plan = report::planFigure(r, supports, palette, PipeRouteMode::fortyFive);
    const FigureModel perspective
        = report::perspectiveFigure(r, supports, palette, PipeRouteMode::fortyFive);
    QImage svgImage, painted;
    const double planMismatch = mismatch(plan, fonts.regularFamily, &svgImage, &painted);
    RecordProperty("plan_mismatch", std::to_string(planMismatch));
    EXPECT_LT(planMismatch, 0.0005);
    const QString shots = qEnvironmentVariable("TAVOLUNE_SHOTS_DIR");
    if (!shots.isEmpty()) {
        svgImage.save(shots + QStringLiteral("/plan_svg.png"));
        painted.save(shots + QStringLiteral("/plan_painted.png"));
    }
    const double perspectiveMismatch = mismatch(perspective, fonts.regularFamily);
    RecordProperty("perspective_mismatch", std::to_string(perspectiveMismatch));
    EXPECT_LT(perspectiveMismatch, 0.0005);

    // The comparison has teeth: a marker moved by 4 units is caught.
    FigureModel moved = plan;
    // Moves each marker disc, but not its number, 4 units, which is 8 pixels at this size.
    for (FigurePrimitive &p : moved.items)
        if (p.kind == Kind::circle && p.radius == 10)
            p.center += QPointF(4, 0);
    const QString svgOfOriginal = report::figureToSvg(plan);
    QSvgRenderer renderer(svgOfOriginal.toUtf8());
    QImage a(1000, 560, QImage::Format_ARGB32), b(1000, 560, QImage::Format_ARGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
        QPainter p(&a);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, 1000, 560));
        QPainter q(&b);
        report::paintFigure(q, moved, QRectF(0, 0, 1000, 560), fonts.regularFamily);
    }
    qint64 differing = 0;
    // Only the red channel is compared here, which is enough to catch the moved discs.
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 1000; ++x)
            if (std::abs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))) > 96)
                ++differing;
    EXPECT_GT(double(differing) / (1000 * 560), 0.0005);
}

// Share of pixels that clearly differ between two images of one size.
double differingShare(const QImage &a, const QImage &b)
{
    EXPECT_EQ(a.size(), b.size());
    // Different sizes are reported as fully different, after the failed expectation.
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))})
                > 96)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

// The figure is drawn in device pixels under whatever transform the painter holds: scaled,
// moved, mirrored or turned, it lands where painting straight into the image puts it, and the
// painter is handed back as it came (transform, clip, hints), clipped figure or not.
TEST(FigurePainting, FollowsThePaintersTransformAndLeavesItAsFound)
{
    const report::ReportFonts fonts = report::ReportFonts::load({});
    Room r = room(8000, 6000, 3500);
    QList<SupportPlacement> supports = demoSupports();
    supports.append(pipeSaddle(QStringLiteral("p1"), 1000, 4000, 0, 1));
    supports[0].rotationDeg = 30;
    FigureModel plan = report::planFigure(r, supports, SurfacePalette(), PipeRouteMode::ninety);
    // Cut the first half of the drawing to its left half, as a detail sheet does.
    plan.clip = QRectF(0, 0, plan.width / 2, plan.height);
    plan.clippedItems = int(plan.items.size() / 2);

    const QSize size(1000, 560);
    QImage straight(size, QImage::Format_ARGB32);
    straight.fill(Qt::white);
    {
        QPainter p(&straight);
        report::paintFigure(p, plan, QRectF(QPointF(0, 0), size), fonts.regularFamily);
    }

    struct Case
    {
        const char *name;
        QSize image;
        QTransform painter;
        QRectF box;
        QTransform back; // from the painted image to the straight one
    };
    QTransform half;
    half.scale(2, 2);
    QTransform moved = QTransform::fromTranslate(-100, -50);
    QTransform upsideDown = QTransform::fromTranslate(1000, 560);
    upsideDown.rotate(180);
    QTransform quarter = QTransform::fromTranslate(560, 0);
    quarter.rotate(90);
    // Each painter transform is paired with a box that lands on the same pixels: scale 2 with a
    // half-size box, a shift of (-100, -50) with a box moved by (100, 50), and turns that are
    // undone on the image afterwards. The quarter turn paints into a transposed 560 × 1000 image.
    const QList<Case> cases = {
        {"scaled", size, half, QRectF(0, 0, 500, 280), QTransform()},
        {"moved", size, moved, QRectF(100, 50, 1000, 560), QTransform()},
        {"upside down", size, upsideDown, QRectF(QPointF(0, 0), size), QTransform().rotate(180)},
        {"turned a quarter", size.transposed(), quarter, QRectF(QPointF(0, 0), size),
         QTransform().rotate(-90)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.image, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setWorldTransform(c.painter);
            // The clip is 5 units wider than the box on every side, so the figure's own clipping
            // is what cuts the drawing; the painter's clip must come back unchanged.
            p.setClipRect(c.box.adjusted(-5, -5, 5, 5));
            const QPainterPath clipBefore = p.clipPath();
            report::paintFigure(p, plan, c.box, fonts.regularFamily);
            EXPECT_EQ(p.worldTransform(), c.painter);
            EXPECT_TRUE(p.hasClipping());
            EXPECT_EQ(p.clipPath(), clipBefore);
            // Antialiasing is off when the painter is handed over, and it must still be off
            // afterwards.
            EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
        }
        // Turns the result back upright before comparing it with the straight painting.
        const QImage seen = c.back.isIdentity() ? image : image.transformed(c.back);
        EXPECT_LT(differingShare(straight, seen), 0.0005);
    }
}

} // namespace
} // namespace tavolune
