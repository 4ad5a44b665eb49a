// The person who drills the holes reads the plate off the screen, the paper or the DXF: the same
// support must land on the same room points in all of them. Each output is read through its own
// public path (the DXF text, the drawing's outline and hole functions, the report's figure model,
// the 3D preview's scene) and compared with room points written out by hand.

#include "core/room.h"
#include "core/support_placement.h"
#include "core/surface_palette.h"
#include "services/exports/plan_dxf.h"
#include "services/report/perspective_figure.h"
#include "technical_view/plate_3d_painter.h"
#include "technical_view/support_geometry.h"
#include "technical_view/technical_view_state.h"
#include "technical_view/view_geometry.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

#include <algorithm>
#include <cmath>

namespace tavolune {
namespace {

// A 300 × 200 plate with four holes 200 × 100 apart: corners (±150, ±100) and holes (±100, ±50)
// in the plate's own axes before it is turned.
SupportPlacement plateAt(MountSurface surface, Point3 at, double rotationDeg)
{
    SupportPlacement s;
    s.id = QStringLiteral("s");
    s.label = QStringLiteral("S-01");
    s.surface = surface;
    s.xMm = at.x;
    s.yMm = at.y;
    s.zMm = at.z;
    s.plateLengthMm = 300;
    s.plateWidthMm = 200;
    s.plateThicknessMm = 10;
    s.holeCount = 4;
    s.holeDiameterMm = 14;
    s.spacingXmm = 200;
    s.spacingYmm = 100;
    s.rotationDeg = rotationDeg;
    return s;
}

Room plainRoom()
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500);
}
// Measured from the far corner: the survey frame is the plan turned half a turn, and the DXF is
// drawn in survey coordinates.
Room farCornerRoom()
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500,
                OriginCorner::topRight);
}
// Axes swapped: the survey frame is the plan's mirror image, and the DXF keeps the plan's axes.
Room swappedRoom()
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500,
                OriginCorner::bottomLeft, true);
}

enum class DxfFrame { plan, halfTurn };

QPointF dxfPoint(DxfFrame frame, const Room &room, Point3 p)
{
    if (frame == DxfFrame::halfTurn)
        return {room.lengthMm - p.x, room.widthMm - p.y};
    return {p.x, p.y};
}

struct Row
{
    const char *name;
    Room room;
    DxfFrame dxf;
    MountSurface surface;
    Point3 centre;
    double rotationDeg;
    Point3 corner0; // the plate's (−, −) corner
    Point3 corner1; // its (+, −) corner
    Point3 hole0;   // its (−, −) hole
};

// Floor and ceiling: u = x, v = y; walls xMin and xMax: u = y, v = z; walls yMin and yMax: u = x,
// v = z. A positive rotation turns from u towards v.
const Row kRows[] = {
    {"floor, 0°",
     plainRoom(),
     DxfFrame::plan,
     MountSurface::floor,
     {2000, 1500, 0},
     0,
     {1850, 1400, 0},
     {2150, 1400, 0},
     {1900, 1450, 0}},
    {"floor, 30°",
     plainRoom(),
     DxfFrame::plan,
     MountSurface::floor,
     {2000, 1500, 0},
     30,
     {1920.096189, 1338.397460, 0},
     {2179.903811, 1488.397460, 0},
     {1938.397460, 1406.698730, 0}},
    {"ceiling, 90°",
     plainRoom(),
     DxfFrame::plan,
     MountSurface::ceiling,
     {1000, 2000, 2500},
     90,
     {1100, 1850, 2500},
     {1100, 2150, 2500},
     {1050, 1900, 2500}},
    {"floor, −45°, measured from the far corner",
     farCornerRoom(),
     DxfFrame::halfTurn,
     MountSurface::floor,
     {2500, 1000, 0},
     -45,
     {2323.223305, 1035.355339, 0},
     {2535.355339, 823.223305, 0},
     {2393.933983, 1035.355339, 0}},
    {"floor, 30°, axes swapped",
     swappedRoom(),
     DxfFrame::plan,
     MountSurface::floor,
     {2000, 1500, 0},
     30,
     {1920.096189, 1338.397460, 0},
     {2179.903811, 1488.397460, 0},
     {1938.397460, 1406.698730, 0}},
    {"wall xMin, 30°",
     plainRoom(),
     DxfFrame::plan,
     MountSurface::xMin,
     {0, 1500, 1200},
     30,
     {0, 1420.096189, 1038.397460},
     {0, 1679.903811, 1188.397460},
     {0, 1438.397460, 1106.698730}},
    {"wall xMax, 0°",
     plainRoom(),
     DxfFrame::plan,
     MountSurface::xMax,
     {4000, 1000, 1500},
     0,
     {4000, 850, 1400},
     {4000, 1150, 1400},
     {4000, 900, 1450}},
    {"wall yMin, 90°",
     plainRoom(),
     DxfFrame::plan,
     MountSurface::yMin,
     {1500, 0, 800},
     90,
     {1600, 0, 650},
     {1600, 0, 950},
     {1550, 0, 700}},
    {"wall yMax, −45°",
     plainRoom(),
     DxfFrame::plan,
     MountSurface::yMax,
     {2000, 3000, 1000},
     -45,
     {1823.223305, 3000, 1035.355339},
     {2035.355339, 3000, 823.223305},
     {1893.933983, 3000, 1035.355339}},
};

// The two other corners mirror the first two through the centre.
std::array<Point3, 4> cornersOf(const Row &row)
{
    return {row.corner0, row.corner1, row.centre * 2 - row.corner0, row.centre * 2 - row.corner1};
}

constexpr double kMm = 1e-5;    // the DXF writes six decimals, the table six
constexpr double kPixel = 1e-4; // well under a millimetre at any of these scales

void expectNear(QPointF actual, QPointF expected, double tolerance, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

// The same points in any order: the top view lists a plate's corners the other way round (its y
// axis points down), and a box face lists them in its own winding.
bool samePoints(const QList<QPointF> &actual, const QList<QPointF> &expected, double tolerance)
{
    if (actual.size() != expected.size())
        return false;
    for (const QPointF &e : expected) {
        const bool found = std::any_of(actual.begin(), actual.end(), [&](QPointF a) {
            return std::abs(a.x() - e.x()) < tolerance && std::abs(a.y() - e.y()) < tolerance;
        });
        if (!found)
            return false;
    }
    return true;
}

// The entities of a DXF file as its group codes give them: type, layer, points and radius.
struct DxfEntity
{
    QByteArray type;
    QByteArray layer;
    QList<QPointF> points;
    double radius = 0;
};

QList<DxfEntity> dxfEntities(const QByteArray &dxf)
{
    const QByteArrayList lines = dxf.split('\n');
    QList<DxfEntity> entities;
    bool inEntities = false;
    double x = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const int code = lines[i].trimmed().toInt();
        const QByteArray value = lines[i + 1].trimmed();
        if (code == 2 && value == "ENTITIES")
            inEntities = true;
        if (!inEntities)
            continue;
        if (code == 0) {
            if (value == "ENDSEC")
                break;
            entities.append({value, {}, {}, 0});
        } else if (entities.isEmpty()) {
            continue;
        } else if (code == 8) {
            entities.last().layer = value;
        } else if (code == 10) {
            x = value.toDouble();
        } else if (code == 20) {
            entities.last().points.append(QPointF(x, value.toDouble()));
        } else if (code == 40) {
            entities.last().radius = value.toDouble();
        }
    }
    return entities;
}

QList<DxfEntity> onLayer(const QList<DxfEntity> &entities, const char *layer, const char *type)
{
    QList<DxfEntity> found;
    for (const DxfEntity &e : entities)
        if (e.layer == layer && e.type == type)
            found.append(e);
    return found;
}

void checkDxf(const Row &row, const SupportPlacement &support)
{
    const QList<DxfEntity> entities = dxfEntities(
        exports::planDxf(row.room, {support}, SurfacePalette(), PipeRouteMode::ninety));
    const std::array<Point3, 4> corners = cornersOf(row);
    if (isWall(row.surface)) {
        // A wall plate is a marker on the wall line: it spans what the turned plate spans along
        // the wall (its u axis), whichever way it is turned.
        const QList<DxfEntity> walls = onLayer(entities, exports::kWallLayer, "LWPOLYLINE");
        ASSERT_EQ(walls.size(), 3); // the room, the marker, its arrow
        const bool alongY = row.surface == MountSurface::xMin || row.surface == MountSurface::xMax;
        auto u = [alongY](QPointF p) {
            return alongY ? p.y() : p.x();
        };
        auto u3 = [alongY](Point3 p) {
            return alongY ? p.y : p.x;
        };
        const auto [lowest, highest] = std::minmax_element(
            corners.begin(), corners.end(), [&](Point3 a, Point3 b) { return u3(a) < u3(b); });
        const QList<QPointF> &marker = walls[1].points;
        EXPECT_NEAR(std::min(u(marker[0]), u(marker[1])), u3(*lowest), kMm);
        EXPECT_NEAR(std::max(u(marker[0]), u(marker[1])), u3(*highest), kMm);
        return;
    }
    const char *layer
        = row.surface == MountSurface::ceiling ? exports::kCeilingLayer : exports::kFloorLayer;
    const QList<DxfEntity> outlines = onLayer(entities, layer, "LWPOLYLINE");
    ASSERT_EQ(outlines.size(), 1);
    ASSERT_EQ(outlines[0].points.size(), 4);
    for (int i = 0; i < 4; ++i)
        expectNear(outlines[0].points[i], dxfPoint(row.dxf, row.room, corners[i]), kMm, "corner");
    const QList<DxfEntity> holes = onLayer(entities, layer, "CIRCLE");
    ASSERT_EQ(holes.size(), 4);
    expectNear(holes[0].points.value(0), dxfPoint(row.dxf, row.room, row.hole0), kMm, "hole");
    EXPECT_NEAR(holes[0].radius, 7, kMm);
}

ViewGeometry viewOf(const Room &room, TechnicalViewMode mode)
{
    TechnicalViewState state;
    state.mode = mode;
    const QSizeF canvas(1000, 700);
    return makeViewGeometry(room, state, canvas,
                            isometricFrame(room, canvas, nullptr, kDefaultPitch, kDefaultYaw, 1));
}

QPointF centreOf(const HoleOutline &outline)
{
    QPointF sum;
    for (const QPointF &p : outline)
        sum += p;
    return sum / kHoleOutlinePoints;
}

void checkDrawing(const Row &row, const SupportPlacement &support)
{
    const std::array<Point3, 4> corners = cornersOf(row);
    QList<TechnicalViewMode> modes{TechnicalViewMode::perspective};
    // The top view sees floor and ceiling plates face-on; walls there are edge-on bars.
    if (!isWall(row.surface))
        modes.append(TechnicalViewMode::top);
    for (const TechnicalViewMode mode : modes) {
        SCOPED_TRACE(valueName(mode).toStdString());
        const ViewGeometry view = viewOf(row.room, mode);
        const QPointF p = view.supportPoint(support);
        const Quad quad = platePath(view, support, p, false);
        QList<QPointF> expected;
        for (const Point3 &c : corners)
            expected.append(view.point(c.x, c.y, c.z));
        EXPECT_TRUE(samePoints(QList<QPointF>(quad.begin(), quad.end()), expected, kPixel));
    }
    const ViewGeometry view = viewOf(row.room, TechnicalViewMode::perspective);
    const QList<HoleOutline> holes = plateHoleOutlines(
        perspectiveBasis(row.room, view.frame, row.surface), view.supportPoint(support), support);
    ASSERT_EQ(holes.size(), 4);
    expectNear(centreOf(holes[0]), view.point(row.hole0.x, row.hole0.y, row.hole0.z), kPixel,
               "hole");
}

void checkReport(const Row &row, const SupportPlacement &support)
{
    const report::FigureModel figure
        = report::perspectiveFigure(row.room, {support}, SurfacePalette(), PipeRouteMode::ninety);
    QList<report::FigurePrimitive> polygons;
    for (const report::FigurePrimitive &item : figure.items)
        if (item.kind == report::FigurePrimitive::Kind::polygon)
            polygons.append(item);
    ASSERT_EQ(polygons.size(), 4); // floor, two walls, then the plate
    const QList<QPointF> &plate = polygons.last().points;
    ASSERT_EQ(plate.size(), 4);
    const report::PerspectiveFrame frame = report::PerspectiveFrame::forRoom(row.room);
    const std::array<Point3, 4> corners = cornersOf(row);
    for (int i = 0; i < 4; ++i)
        expectNear(plate[i], frame.project(corners[i].x, corners[i].y, corners[i].z), kPixel,
                   "corner");
}

TEST(PlateAgreement, ScreenPaperAndDxfPutTheSupportOnTheSameRoomPoints)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        const SupportPlacement support = plateAt(row.surface, row.centre, row.rotationDeg);
        {
            SCOPED_TRACE("DXF");
            checkDxf(row, support);
        }
        {
            SCOPED_TRACE("drawing");
            checkDrawing(row, support);
        }
        {
            SCOPED_TRACE("report");
            checkReport(row, support);
        }
    }
}

// The 3D preview shows a template in its own axes, unturned, seen by its own camera: its plate
// is the same outline and hole pattern that the other outputs turn onto a surface.
TEST(PlateAgreement, ThePreviewShowsTheSamePlateUnturned)
{
    const SupportPlacement support = plateAt(MountSurface::floor, {}, 0);
    SupportTemplate t;
    t.lengthMm = support.plateLengthMm;
    t.widthMm = support.plateWidthMm;
    t.thicknessMm = support.plateThicknessMm;
    t.holeCount = support.holeCount;
    t.holeDiameterMm = support.holeDiameterMm;
    t.spacingXmm = support.spacingXmm;
    t.spacingYmm = support.spacingYmm;
    // Camera straight on: the model's x and y run along the canvas's.
    const Plate3DPainter painter(t, 0, 0, 0);
    const QSizeF size(600, 360);
    const Plate3DScene scene = painter.scene(size);

    const double t2 = painter.drawnThickness() / 2;
    const QList<QPointF> corners{{-150, -100}, {150, -100}, {150, 100}, {-150, 100}};
    QList<QList<QPointF>> expectedFaces;
    for (const double z : {-t2, t2}) {
        QList<QPointF> face;
        for (const QPointF &c : corners)
            face.append(painter.project({c.x(), c.y(), z}, size, scene.scale, scene.distance));
        expectedFaces.append(face);
    }
    int matched = 0;
    for (const Plate3DScene::Face &face : scene.faces)
        for (const QList<QPointF> &expected : expectedFaces)
            matched += samePoints(face.polygon, expected, kPixel) ? 1 : 0;
    EXPECT_EQ(matched, 2) << "both faces of the plate are its outline";

    // A hole's rim is a circle of the hole's radius at one depth: its size gives that depth's
    // scale, and its centre the hole's place on the plate.
    const QList<QPointF> holes{{-100, -50}, {100, -50}, {-100, 50}, {100, 50}};
    ASSERT_EQ(scene.holes.size(), holes.size());
    const QPointF middle(size.width() / 2, size.height() / 2 - 4);
    for (int i = 0; i < holes.size(); ++i) {
        const QPolygonF &rim = scene.holes[i].rim;
        const double k
            = std::hypot(rim[0].x() - rim[rim.size() / 2].x(), rim[0].y() - rim[rim.size() / 2].y())
              / support.holeDiameterMm;
        QPointF sum;
        for (const QPointF &p : rim)
            sum += p;
        expectNear((sum / rim.size() - middle) / k, holes[i], kMm, "hole");
    }
}

} // namespace
} // namespace tavolune
