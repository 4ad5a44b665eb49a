/*
 * Tests TechnicalPainter and the TechnicalView widget on the demonstration rooms: repaint
 * detection, theme background, perspective focus on the selected support, numbering and placement
 * of plate labels, the pipe route, the title, and the widget's height and tap reporting, plus
 * painting with NaN and infinite support values. Pictures are painted into a magenta-filled
 * antialiased image, so any pixel left unpainted stays magenta, and are checked by counting pixels
 * of one exact colour, often inside a small rectangle. Many thresholds and coordinates depend on
 * theme colours, margins and layout, so changing those means checking these numbers again.
 */
#include "technical_view/technical_view.h"
#include "tests/technical_view/demo_rooms.h"

#include <QImage>

#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <limits>

#include <gtest/gtest.h>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The magenta fill marks any pixel the painter leaves untouched, such as a corner that should hold
// the background.
QImage render(const TechnicalPainter &painter, QSize size = QSize(800, 600))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter.paint(p, QSizeF(size));
    return image;
}

// Counts exact ARGB matches only, so antialiased edge pixels blended with another colour are not
// counted; a null area means the whole image, and both bounds are inclusive.
int countColor(const QImage &image, QRgb color, QRect area = QRect())
{
    const QRect r = area.isNull() ? image.rect() : area;
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixel(x, y) == color;
    return count;
}

// Always the demo room, the default palette and no translations; state, supports and theme can be
// varied.
TechnicalPainter painterFor(const TechnicalViewState &state,
                            const QList<SupportPlacement> &supports = demoSupports(),
                            TechnicalColors colors = TechnicalColors::dark())
{
    return TechnicalPainter(demoRoom(), supports, state, SurfacePalette(), colors, Strings());
}

} // namespace

TEST(TechnicalPainter, ShouldRepaintWhenAnyInputChanges)
{
    const QList<SupportPlacement> supports = demoSupports();
    const TechnicalPainter base(demoRoom(), supports, TechnicalViewState(), SurfacePalette(),
                                TechnicalColors::dark(), Strings());
    // A fresh painter built from the same inputs, sharing the same support list, asks for no
    // repaint.
    EXPECT_FALSE(TechnicalPainter(demoRoom(), supports, TechnicalViewState(), SurfacePalette(),
                                  TechnicalColors::dark(), Strings())
                     .shouldRepaint(base));

    // Starts from a default state and applies one change, so each check below differs from the
    // base in one field only.
    auto changedState = [&](auto change) {
        TechnicalViewState state;
        change(state);
        return TechnicalPainter(demoRoom(), supports, state, SurfacePalette(),
                                TechnicalColors::dark(), Strings())
            .shouldRepaint(base);
    };
    EXPECT_TRUE(changedState([](auto &s) { s.mode = TechnicalViewMode::top; }));
    EXPECT_TRUE(changedState([](auto &s) { s.observedWall = MountSurface::xMax; }));
    EXPECT_TRUE(changedState([](auto &s) { s.unit = MeasureUnit::inch; }));
    EXPECT_TRUE(changedState([](auto &s) { s.yaw += 0.01; }));
    EXPECT_TRUE(changedState([](auto &s) { s.pitch += 0.01; }));
    EXPECT_TRUE(changedState([](auto &s) { s.zoom = 1.1; }));
    EXPECT_TRUE(changedState([](auto &s) { s.orthographicZoom = 1.1; }));
    EXPECT_TRUE(changedState([](auto &s) { s.orthographicPan = QPointF(1, 0); }));
    EXPECT_TRUE(changedState([](auto &s) { s.selectedId = QStringLiteral("demo-support-1"); }));
    EXPECT_TRUE(changedState([](auto &s) { s.showDetails = false; }));
    EXPECT_TRUE(changedState([](auto &s) { s.showPipeRoute = false; }));
    EXPECT_TRUE(changedState([](auto &s) { s.pipeRouteMode = PipeRouteMode::fortyFive; }));

    // A new support list, even with the same contents, is a change: the list is compared as
    // the same list.
    EXPECT_TRUE(TechnicalPainter(demoRoom(), demoSupports(), TechnicalViewState(), SurfacePalette(),
                                 TechnicalColors::dark(), Strings())
                    .shouldRepaint(base));
    // A palette differing in one colour already counts as a change.
    EXPECT_TRUE(TechnicalPainter(demoRoom(), supports, TechnicalViewState(),
                                 SurfacePalette().copyWith(0xFF000000), TechnicalColors::dark(),
                                 Strings())
                    .shouldRepaint(base));
    EXPECT_TRUE(TechnicalPainter(demoRoom(), supports, TechnicalViewState(), SurfacePalette(),
                                 TechnicalColors::light(), Strings())
                    .shouldRepaint(base));
    EXPECT_TRUE(TechnicalPainter(demoRoom(), supports, TechnicalViewState(), SurfacePalette(),
                                 TechnicalColors::dark(), Strings(QStringLiteral("en"), {}))
                    .shouldRepaint(base));
    // Only the room height differs here.
    Room resized = demoRoom();
    resized.heightMm = 3000;
    EXPECT_TRUE(TechnicalPainter(resized, supports, TechnicalViewState(), SurfacePalette(),
                                 TechnicalColors::dark(), Strings())
                    .shouldRepaint(base));
}

TEST(TechnicalPainter, BackgroundFollowsTheTheme)
{
    TechnicalViewState state;
    state.mode = TechnicalViewMode::top;
    // The corner at (5, 5) lies outside the drawing, so it shows only the theme background:
    // 0xFF101519 in dark, 0xFFE8E1D5 in light.
    EXPECT_EQ(render(painterFor(state)).pixel(5, 5), 0xFF101519u);
    EXPECT_EQ(render(painterFor(state, demoSupports(), TechnicalColors::light())).pixel(5, 5),
              0xFFE8E1D5u);
}

TEST(TechnicalPainter, PerspectiveCentresOnTheSelectedSupport)
{
    TechnicalViewState state;
    state.selectedId = QStringLiteral("demo-support-3");
    state.zoom = 2;
    const TechnicalPainter painter = painterFor(state);
    ASSERT_NE(painter.focusSupport(), nullptr);
    EXPECT_EQ(painter.focusSupport()->id, QStringLiteral("demo-support-3"));
    const QSizeF size(800, 600);
    const ViewGeometry view = painter.viewGeometry(size);
    const QPointF p = view.supportPoint(*painter.focusSupport());
    // The selected support lands at the centre of the drawing area: x = 24 + 752 / 2 = 400 and y =
    // 48 + 514 / 2 = 305, with 48 px of margin across and 86 px down.
    EXPECT_NEAR(p.x(), 24 + (800 - 48) / 2.0, 1e-9);
    EXPECT_NEAR(p.y(), 48 + (600 - 86) / 2.0, 1e-9);
    // The frame is worked out once per size.
    EXPECT_EQ(&painter.frameFor(size), &painter.frameFor(size));

    // With the room framed the selection no longer moves the perspective.
    state.centreOnSelection = false;
    const TechnicalPainter framed = painterFor(state);
    EXPECT_EQ(framed.focusSupport(), nullptr);
    TechnicalViewState unselected = state;
    unselected.selectedId.clear();
    // Without centring, the frame matches the frame of the same state with nothing selected.
    EXPECT_EQ(framed.frameFor(size), painterFor(unselected).frameFor(size));
}

TEST(TechnicalPainter, LabelsFollowTheViewAndTheDetailsFlag)
{
    TechnicalViewState state;
    state.mode = TechnicalViewMode::top;
    const TechnicalPainter top = painterFor(state);
    const auto labels = top.plateLabels(QSizeF(800, 600));
    // The demo room has three supports; floor and ceiling plates carry their number inside, while
    // the yMax wall plate is seen edge-on and is numbered beside it.
    ASSERT_EQ(labels.labels.size(), 3);
    EXPECT_TRUE(labels.labels[0].inside);  // floor
    EXPECT_FALSE(labels.labels[1].inside); // yMax wall
    EXPECT_TRUE(labels.labels[2].inside);  // ceiling
    // Numbered by list position, as on paper, not by the label's own digits.
    for (int i = 0; i < labels.labels.size(); ++i)
        EXPECT_EQ(labels.labels[i].text, QString::number(i + 1));

    state.mode = TechnicalViewMode::side;
    // Looking at xMin, the yMax plate is edge-on to the view and is left out.
    state.observedWall = MountSurface::xMin; // the yMax plate is not drawn
    const auto side = painterFor(state).plateLabels(QSizeF(800, 600));
    ASSERT_EQ(side.labels.size(), 2);
    EXPECT_FALSE(side.labels[0].inside);
    // A support left out of the view keeps its number from the others.
    EXPECT_EQ(side.labels[0].text, QStringLiteral("1"));
    EXPECT_EQ(side.labels[1].text, QStringLiteral("3"));

    state.mode = TechnicalViewMode::perspective;
    state.showDetails = false;
    // In perspective, the details flag removes every label; with details on, all three are
    // numbered beside their plates.
    EXPECT_TRUE(painterFor(state).plateLabels(QSizeF(800, 600)).labels.isEmpty());
    state.showDetails = true;
    const auto perspective = painterFor(state).plateLabels(QSizeF(800, 600));
    ASSERT_EQ(perspective.labels.size(), 3);
    for (const PlateLabel &l : perspective.labels)
        EXPECT_FALSE(l.inside);
}

TEST(TechnicalPainter, NumbersOnlyForPlatesInSightAndBesideSmallPlates)
{
    // A floor of turned plates and a row on the near wall, in pipeRoom's 8 × 6 m.
    QList<SupportPlacement> supports;
    for (int n = 0; n < 40; ++n) {
        SupportPlacement s
            = plate(QStringLiteral("f%1").arg(n), QStringLiteral("S-%1").arg(n + 1),
                    MountSurface::floor, 600 + (n % 8) * 950, 600 + (n / 8) * 1150, 0, 300, 150);
        s.rotationDeg = (n * 15) % 180;
        supports.append(s);
    }
    for (int n = 0; n < 6; ++n)
        supports.append(plate(QStringLiteral("w%1").arg(n), QStringLiteral("W-%1").arg(n + 1),
                              MountSurface::yMin, 900 + n * 1300, 0, 1500));
    const QSizeF size(1000, 620);
    const struct
    {
        const char *name;
        TechnicalViewMode mode;
        double zoom;
        QPointF pan;
    } views[] = {{"top, reset", TechnicalViewMode::top, 1, {}},
                 {"top, zoomed on a corner", TechnicalViewMode::top, 3, {-400, -300}},
                 {"top, panned far away", TechnicalViewMode::top, 2, {3000, 0}},
                 {"side, zoomed above the floor", TechnicalViewMode::side, 3, {-400, -300}},
                 {"side, reset", TechnicalViewMode::side, 1, {}}};
    // Each view places the numbers twice, for all labels and for only the labels in sight, and the
    // two results must agree.
    for (const auto &v : views) {
        SCOPED_TRACE(v.name);
        TechnicalViewState state;
        state.mode = v.mode;
        state.observedWall = MountSurface::yMin;
        state.orthographicZoom = v.zoom;
        state.orthographicPan = v.pan;
        const TechnicalPainter painter(pipeRoom(), supports, state, SurfacePalette(),
                                       TechnicalColors::dark(), Strings());
        const TechnicalPainter::Labels labels = painter.plateLabels(size);
        const QList<PlacedNumber> placed = placePlateNumbers(labels.labels, labels.textSizes, size);

        // Placing only the plates in sight gives the very same badges.
        TechnicalPainter::Labels shown;
        // Maps each position in the list of shown labels back to its index among all labels, so
        // the two placings can be compared badge by badge.
        QList<int> shownIndex;
        for (int i = 0; i < labels.labels.size(); ++i) {
            if (inView(labels.labels[i], size)) {
                shownIndex.append(i);
                shown.labels.append(labels.labels[i]);
                shown.textSizes.append(labels.textSizes[i]);
            }
        }
        const QList<PlacedNumber> alone = placePlateNumbers(shown.labels, shown.textSizes, size);
        ASSERT_EQ(placed.size(), alone.size());
        // At zoom 1 the whole room is in sight; zoomed or panned, at least one plate must fall out
        // of view.
        if (v.zoom == 1)
            EXPECT_EQ(placed.size(), labels.labels.size()); // all in sight, all numbered
        else
            EXPECT_LT(shown.labels.size(), labels.labels.size());
        for (int i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].labelIndex, shownIndex[alone[i].labelIndex]);
            EXPECT_EQ(placed[i].badge, alone[i].badge);
            // Next to its plate: no leader across the drawing.
            EXPECT_LT(placed[i].leader.length(), 60)
                << qPrintable(labels.labels[placed[i].labelIndex].text);
            // At the reset view every plate is too small to carry its number; zoomed in, a plate
            // may carry it. A number beside lies on no plate, so every turn can be read.
            if (placed[i].inside) {
                EXPECT_GT(v.zoom, 1);
                continue;
            }
            for (const PlateLabel &l : shown.labels)
                EXPECT_FALSE(placed[i].badge.intersects(l.bounds))
                    << qPrintable(labels.labels[placed[i].labelIndex].text) << " over "
                    << qPrintable(l.text);
        }
    }
}

TEST(TechnicalPainter, PipeRouteNeedsTwoSaddlesAndItsCaptionNeedsDetails)
{
    // The route colour; every check here counts pixels of exactly this value.
    const QRgb route = 0xFF35C5D4;
    TechnicalViewState state;
    state.mode = TechnicalViewMode::top;
    QList<SupportPlacement> one = pipeSupports();
    // Removes two entries starting at index 1; the rest stays below 40 route pixels, so no route
    // is drawn.
    one.remove(1, 2);
    // Only the saddle's own pipe dot is drawn in the route colour.
    EXPECT_LT(countColor(render(painterFor(state, one)), route), 40);
    const QImage shown = render(painterFor(state, pipeSupports()));
    EXPECT_GT(countColor(shown, route), 2000);

    state.showPipeRoute = false;
    // With the route hidden, fewer than 100 route-coloured pixels are left, against more than 2000
    // when shown.
    EXPECT_LT(countColor(render(painterFor(state, pipeSupports())), route), 100);

    // The caption sits above the first leg; without details only the route remains there.
    state.showPipeRoute = true;
    state.showDetails = false;
    const QImage quiet = render(painterFor(state, pipeSupports()));
    EXPECT_GT(countColor(quiet, route), 2000);
    // Turning details off keeps the route but changes the picture; turning them back on gives the
    // same image as before, so painting is repeatable pixel for pixel.
    EXPECT_NE(quiet, shown);
    state.showDetails = true;
    EXPECT_EQ(render(painterFor(state, pipeSupports())), shown);
}

TEST(TechnicalPainter, PerspectiveTitleOnlyWithDetails)
{
    TechnicalViewState state;
    // A strip at the top left where the title is drawn; more title text leaves fewer background
    // pixels in it.
    const QRect titleArea(18, 16, 200, 14);
    const QRgb background = 0xFF101519;
    const QImage detailed = render(painterFor(state));
    state.showDetails = false;
    const QImage quiet = render(painterFor(state));
    EXPECT_LT(countColor(detailed, background, titleArea),
              countColor(quiet, background, titleArea));
    state.mode = TechnicalViewMode::top; // the other views always show it
    const QImage top = render(painterFor(state));
    EXPECT_LT(countColor(top, background, titleArea), countColor(quiet, background, titleArea));
}

TEST(TechnicalView, TakesItsDefaultHeightAndReportsTappedSupports)
{
    QScrollArea area;
    // With a resizable scroll area and a stretch below it, the view is not forced to fill the 1200
    // px height and keeps its default.
    area.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *view = new TechnicalView;
    layout->addWidget(view);
    layout->addStretch();
    area.setWidget(content);
    area.resize(900, 1200);
    area.show();
    EXPECT_EQ(view->height(), TechnicalView::kDefaultHeight);

    TechnicalViewState state;
    state.mode = TechnicalViewMode::top;
    view->setInputs(demoRoom(), demoSupports(), state, SurfacePalette(), TechnicalColors::dark(),
                    Strings());
    QStringList tapped;
    QObject::connect(view, &TechnicalView::supportTapped,
                     [&](const SupportPlacement &s) { tapped.append(s.id); });

    // The painter exists once inputs are set, and its geometry at the widget size gives the
    // support's point in widget coordinates.
    const ViewGeometry geometry = view->painter()->viewGeometry(QSizeF(view->size()));
    const QPointF p = geometry.supportPoint(demoSupports()[2]);
    QTest::mouseClick(view, Qt::LeftButton, {}, (p + QPointF(10, 0)).toPoint());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    // A click 10 px from support 3 reports it, and a click in the corner reports nothing, so
    // exactly one signal was emitted.
    EXPECT_EQ(tapped, QStringList{QStringLiteral("demo-support-3")});
    // 30 px to the side is already outside the hit area.
    EXPECT_EQ(view->supportAt(p + QPointF(30, 0)), nullptr);
}

TEST(TechnicalPainter, OddSupportValuesAreDrawnWithoutFailing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values include NaN and infinite coordinates, 1e300, a plate with a negative length and zero
    // width, and saddles with NaN, infinite or zero values in their last two arguments.
    QList<SupportPlacement> supports{
        plate(QStringLiteral("a"), QString(), MountSurface::floor, nan, 100, 0),
        plate(QStringLiteral("b"), QStringLiteral("B1"), MountSurface::xMax, inf, -inf, 1e300),
        plate(QStringLiteral("c"), QStringLiteral("C2"), MountSurface::ceiling, 100, 100, 3500, -50,
              0),
        saddle(QStringLiteral("d"), QStringLiteral("D3"), 500, 500, 0, 1, nan, inf),
        saddle(QStringLiteral("e"), QStringLiteral("E4"), 500, 500, 0, 1, 0, 0)};
    // A hole count far over the 24 cap and a NaN rotation on the same plate.
    supports[2].holeCount = 1000;
    supports[2].rotationDeg = nan;
    for (TechnicalViewMode mode : allTechnicalViewModes()) {
        for (const QString &selected : {QStringLiteral("b"), QStringLiteral("c")}) {
            SCOPED_TRACE(QString(valueName(mode) + u' ' + selected).toStdString());
            TechnicalViewState state;
            state.mode = mode;
            state.selectedId = selected;
            state.zoom = 2;
            const QImage image = render(painterFor(state, supports));
            // The test passes when painting finishes in each mode and with each selection, and the
            // corner shows the dark background rather than the magenta fill.
            EXPECT_EQ(image.pixel(5, 5), 0xFF101519u);
        }
    }
}
