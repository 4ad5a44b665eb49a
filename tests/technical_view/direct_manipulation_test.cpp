// What the drawing does for a support moved by hand: which support a press grabs, the guides to
// the walls, the measure marks, and the route kept between pictures.
#include "core/room.h"
#include "l10n/strings.h"
#include "technical_view/direct_manipulation.h"
#include "technical_view/pipe_route_cache.h"
#include "technical_view/room_drawing.h"
#include "technical_view/technical_painter.h"
#include "tests/technical_view/demo_rooms.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavolune;
using tavolune::testing::plate;
using tavolune::testing::saddle;

namespace {

const Room kRoom(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("R"), 4000, 3000, 2500);
constexpr QSizeF kCanvas(800, 600);

ViewGeometry topView(const TechnicalViewState &state = {})
{
    TechnicalViewState top = state;
    top.mode = TechnicalViewMode::top;
    return makeViewGeometry(kRoom, top, kCanvas, IsometricFrame{});
}

// The route of eight saddles zig-zagging through the room, and a plate.
QList<SupportPlacement> routeRoom()
{
    QList<SupportPlacement> supports;
    for (int i = 0; i < 8; ++i)
        supports.append(saddle(QStringLiteral("s%1").arg(i), QStringLiteral("S%1").arg(i),
                               400 + 430 * i, i % 2 ? 2400 : 700, 0, i + 1, 80));
    supports.append(
        plate(QStringLiteral("p"), QStringLiteral("P"), MountSurface::floor, 2000, 1500, 0));
    return supports;
}

QImage picture(const QList<SupportPlacement> &supports, const TechnicalViewState &state,
               PipeRouteCache *cache)
{
    QImage image(kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    TechnicalPainter painter(kRoom, supports, state, SurfacePalette(), TechnicalColors::dark(),
                             Strings::load(QStringLiteral("en")));
    painter.setRouteCache(cache);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter.paint(p, kCanvas);
    return image;
}

// Pixels whose colour differs by more than `tolerance` in some channel.
int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance
                || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(DirectManipulation, APressGrabsThePlateAsDrawnAndTheTopmostWins)
{
    const QList<SupportPlacement> supports{
        plate(QStringLiteral("a"), QStringLiteral("A"), MountSurface::floor, 1000, 1000, 0),
        plate(QStringLiteral("b"), QStringLiteral("B"), MountSurface::floor, 1040, 1000, 0),
        plate(QStringLiteral("w"), QStringLiteral("W"), MountSurface::xMax, 4000, 2000, 1000)};
    const ViewGeometry view = topView();
    const QPointF a = view.supportPoint(supports[0]);
    // b is drawn over a: the press where both overlap takes b.
    EXPECT_EQ(grabSupportIndex(view, supports, {}, a), 1);
    // Inside a's plate but off b's: a. On the background: nothing, even within the tap radius.
    const double scale = pixelsPerMm(view);
    EXPECT_EQ(grabSupportIndex(view, supports, {}, a - QPointF(90 * scale, 0)), 0);
    EXPECT_EQ(grabSupportIndex(view, supports, {}, a - QPointF(0, 200 * scale)), -1);
    // A wall plate seen edge-on is a thin line: its centre still catches it.
    EXPECT_EQ(grabSupportIndex(view, supports, {}, view.supportPoint(supports[2]) + QPointF(3, 4)),
              2);
    // The side view of yMin does not show the xMax plate at all.
    TechnicalViewState side;
    side.mode = TechnicalViewMode::side;
    const ViewGeometry sideView = makeViewGeometry(kRoom, side, kCanvas, IsometricFrame{});
    EXPECT_EQ(grabSupportIndex(sideView, supports, {}, sideView.supportPoint(supports[2])), -1);
}

TEST(DirectManipulation, WallGuidesMeasureTheNearestOrEveryWall)
{
    const SupportPlacement s
        = plate(QStringLiteral("a"), QStringLiteral("A"), MountSurface::floor, 1000, 2200, 0);
    const ViewGeometry view = topView();
    const QPointF p = view.supportPoint(s);
    const SelectionGuides nearest = wallDistanceGuides(kRoom, s, view, p, MeasureUnit::mm, true);
    ASSERT_EQ(nearest.lines.size(), 2);
    EXPECT_EQ(nearest.lines[0].p2(), QPointF(view.rect.left(), p.y())); // xMin, 1000 away
    EXPECT_EQ(nearest.lines[1].p2(), QPointF(p.x(), view.rect.top()));  // yMax, 800 away
    EXPECT_EQ(nearest.readings[0].text, QStringLiteral("1000 mm"));
    EXPECT_EQ(nearest.readings[1].text, QStringLiteral("800 mm"));

    const SelectionGuides every = wallDistanceGuides(kRoom, s, view, p, MeasureUnit::cm, false);
    QStringList texts;
    for (const GuideReading &reading : every.readings)
        texts.append(reading.text);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("100 cm"), QStringLiteral("300 cm"),
                                  QStringLiteral("220 cm"), QStringLiteral("80 cm")}));
}

TEST(DirectManipulation, MeasureMarksJoinTwoPointsWithTheirDistance)
{
    const ViewGeometry view = topView();
    const MeasureMark one = measureMark(view, {{1000, 1000, 0}}, MeasureUnit::mm);
    EXPECT_EQ(one.points.size(), 1);
    EXPECT_FALSE(one.line);
    const MeasureMark two = measureMark(view, {{1000, 1000, 0}, {4000, 5000, 0}}, MeasureUnit::m);
    ASSERT_TRUE(two.line);
    EXPECT_EQ(two.ticks.size(), 2);
    EXPECT_EQ(two.text, measurementText(MeasureUnit::m, 5000));
    EXPECT_NEAR(planPointAt(view, view.point(1234, 567, 0), {}).x, 1234, 1e-9);
}

TEST(PipeRouteCacheTest, KeptRouteLooksTheSameAndIsStrokedOnlyWhenItChanges)
{
    QList<SupportPlacement> supports = routeRoom();
    TechnicalViewState state;
    state.mode = TechnicalViewMode::top;
    PipeRouteCache cache;
    const QImage direct = picture(supports, state, nullptr);
    EXPECT_EQ(differingPixels(picture(supports, state, &cache), direct, 3), 0);
    EXPECT_EQ(cache.renders(), 1);

    // A plate dragged: the route is blitted, never stroked again.
    state.draggedId = QStringLiteral("p");
    for (int step = 1; step <= 3; ++step) {
        supports[8].xMm = 2000 + 100 * step;
        picture(supports, state, &cache);
    }
    EXPECT_EQ(cache.renders(), 1);

    // A saddle dragged: the still pieces are stroked once, and the whole picture matches one
    // painted without any cache, but where the moving legs meet the still ones.
    state.draggedId = QStringLiteral("s3");
    QImage kept;
    for (int step = 1; step <= 3; ++step) {
        supports[3].yMm = 2400 - 300 * step;
        kept = picture(supports, state, &cache);
    }
    EXPECT_EQ(cache.renders(), 2);
    TechnicalViewState still = state;
    still.draggedId.clear();
    EXPECT_LT(differingPixels(kept, picture(supports, still, nullptr), 40), 60);
    // The moved saddle's legs are drawn where it now is, not where it was.
    EXPECT_GT(differingPixels(kept, direct, 40), 200);
}
