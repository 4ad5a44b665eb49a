/*
 * Tests where camera marks, the small plates that flag a support with photos, go on the technical
 * drawing. placeCameraMarks is first driven directly with one plate and hand-made rectangles to
 * keep clear. It is then driven through TechnicalPainter in the top, side and perspective views,
 * where marks must avoid the number badges, the selection's guide readings and each other. The
 * last test checks the painted pixels and when a repaint is asked for. All placement uses the
 * shared 800 by 600 canvas, and painterWith builds each painter from the same room and supports.
 */
#include "technical_view/camera_mark.h"
#include "technical_view/drawing_text.h"
#include "technical_view/selection_marks.h"
#include "technical_view/technical_painter.h"
#include "tests/technical_view/demo_rooms.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

const QSizeF kCanvas(800, 600);

// Only an intersection with positive width and height counts, so rectangles that merely share an
// edge do not overlap.
bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.intersected(b).width() > 1e-6 && a.intersected(b).height() > 1e-6;
}

// Fields in CameraMarkRequest order: support index, plate bounds, photo count.
CameraMarkRequest request(int index, QRectF plate, int count)
{
    return CameraMarkRequest{index, plate, count};
}

// Where a mark lands next to one plate, with what around it to keep clear.
TEST(CameraMarkPlacement, TakesTheFirstFreeCornerOffThePlate)
{
    // Right edge 340, bottom 330, centre x 320; the expected corners below are built from these.
    const QRectF plate(300, 300, 40, 30);
    // Full side of a mark's plate: the mark plus its padding on both sides.
    const double side = kCameraMarkSide + 2 * kCameraMarkPad;
    struct Case
    {
        const char *what;
        QList<QRectF> keepClear;
        QRectF plateBounds;
        bool free;
        QPointF topLeft;
    };
    // Worked placements: above right puts the left at 340 + 2 and the top at 300 - 2 - side,
    // leaving a 2-unit gap, and above left puts the right edge at 298. Centred above puts the left
    // at 320 - side / 2. In the fourth case the rectangles cover everything except a 2-unit ring
    // around the plate (298 to 342 across, 298 to 332 down), so no place fits and the first corner
    // comes back with free false. At the top edge nothing fits above, so the mark goes below right
    // at 30 + 2.
    const QList<Case> cases{
        {"nothing around: above right", {}, plate, true, {342, 300 - 2 - side}},
        {"a badge above right: above left",
         {QRectF(340, 270, 30, 28)},
         plate,
         true,
         {298 - side, 300 - 2 - side}},
        {"the four corners taken: above, centred",
         {QRectF(345, 270, 30, 20), QRectF(265, 270, 30, 20), QRectF(345, 340, 30, 20),
          QRectF(265, 340, 30, 20)},
         plate,
         true,
         {320 - side / 2, 300 - 2 - side}},
        {"every place taken: the first corner anyway",
         {QRectF(200, 200, 300, 98), QRectF(200, 332, 300, 100), QRectF(200, 298, 98, 34),
          QRectF(342, 298, 158, 34)},
         plate,
         false,
         {342, 300 - 2 - side}},
        {"at the canvas's top edge: below right", {}, QRectF(300, 0, 40, 30), true, {342, 32}},
    };
    for (const Case &c : cases) {
        // One request per case, with index 7, to show the index passes through unchanged.
        const QList<PlacedCameraMark> marks
            = placeCameraMarks({request(7, c.plateBounds, 1)}, c.keepClear, kCanvas);
        ASSERT_EQ(marks.size(), 1) << c.what;
        const PlacedCameraMark &mark = marks.first();
        EXPECT_EQ(mark.supportIndex, 7) << c.what;
        EXPECT_EQ(mark.free, c.free) << c.what;
        EXPECT_NEAR(mark.plate.left(), c.topLeft.x(), 1e-6) << c.what;
        EXPECT_NEAR(mark.plate.top(), c.topLeft.y(), 1e-6) << c.what;
        // In every case the mark stays off its plate, inside the canvas, and contains its camera
        // rectangle.
        EXPECT_FALSE(overlaps(mark.plate, c.plateBounds)) << c.what;
        EXPECT_TRUE(QRectF(QPointF(0, 0), kCanvas).contains(mark.plate)) << c.what;
        EXPECT_TRUE(mark.plate.contains(mark.camera)) << c.what;
    }
}

// Two photos and more widen the mark for the count; marks of neighbouring plates keep apart; a
// plate out of sight or without photos gets none.
TEST(CameraMarkPlacement, CountsWidenTheMarkAndMarksKeepApart)
{
    // No count is written for a single photo; two or more show the number.
    EXPECT_EQ(cameraMarkCountText(1), QString());
    EXPECT_EQ(cameraMarkCountText(2), QStringLiteral("2"));
    EXPECT_EQ(cameraMarkCountText(12), QStringLiteral("12"));

    // Plates 0 and 1 are 4 apart (120 to 124), so their marks compete for space. Plate 2 starts at
    // x 900, past the 800-wide canvas, and plate 3 has no photos, so neither gets a mark.
    const QList<PlacedCameraMark> marks = placeCameraMarks(
        {request(0, QRectF(100, 100, 20, 20), 1), request(1, QRectF(124, 100, 20, 20), 12),
         request(2, QRectF(900, 100, 20, 20), 3), request(3, QRectF(200, 200, 20, 20), 0)},
        {}, kCanvas);
    // The assertions expect the marks in request order.
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0].supportIndex, 0);
    EXPECT_EQ(marks[1].supportIndex, 1);
    EXPECT_NEAR(marks[0].plate.width(), kCameraMarkSide + 2 * kCameraMarkPad, 1e-6);
    // A count of 12 widens the mark by more than 8 over the single-photo width, and the count is
    // drawn to the right of the camera.
    EXPECT_GT(marks[1].plate.width(), marks[0].plate.width() + 8);
    EXPECT_GT(marks[1].countTopLeft.x(), marks[1].camera.right());
    EXPECT_FALSE(overlaps(marks[0].plate, marks[1].plate));
    EXPECT_TRUE(marks[0].free && marks[1].free);
}

TechnicalPainter painterWith(TechnicalViewMode mode, const QHash<QString, int> &photos,
                             const TechnicalColors &colors = TechnicalColors::dark())
{
    TechnicalViewState state;
    state.mode = mode;
    state.observedWall = MountSurface::yMin; // the plate on the xMax wall is out of its sight
    state.photoCounts = photos;
    // Its guide readings are to be kept clear as well; the perspective would centre on it.
    if (mode != TechnicalViewMode::perspective)
        state.selectedId = QStringLiteral("s1");
    return TechnicalPainter(pipeRoom(), pipeSupports(), state, SurfacePalette(), colors, Strings());
}

// In the drawing: a mark for each support with photos in sight, clear of the number badges, the
// selection's guide readings and one another; the side view leaves out the supports of the other
// walls.
TEST(CameraMarksInTheDrawing, MarkTheSupportsWithPhotosAndLeaveTheNumbersFree)
{
    // Three supports have photos; each case lists the support indexes expected to carry a mark.
    const QHash<QString, int> photos{
        {QStringLiteral("s1"), 2}, {QStringLiteral("s3"), 1}, {QStringLiteral("p1"), 4}};
    struct Case
    {
        TechnicalViewMode mode;
        QList<int> marked; // support indexes
    };
    for (const Case &c :
         {Case{TechnicalViewMode::top, {0, 2, 3}}, Case{TechnicalViewMode::side, {0, 2}},
          Case{TechnicalViewMode::perspective, {0, 2, 3}}}) {
        const TechnicalPainter painter = painterWith(c.mode, photos);
        const QList<PlacedCameraMark> marks = painter.cameraMarks(kCanvas);
        QList<int> marked;
        for (const PlacedCameraMark &mark : marks)
            marked.append(mark.supportIndex);
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, c.marked) << int(c.mode);

        // The number badges are placed again from the painter's own labels, as the drawing places
        // them.
        const TechnicalPainter::Labels labels = painter.plateLabels(kCanvas);
        const QList<PlacedNumber> numbers
            = placePlateNumbers(labels.labels, labels.textSizes, kCanvas);
        QList<QRectF> readings;
        if (c.mode != TechnicalViewMode::perspective) {
            // The selection's guide readings are computed again for the first support, each sized
            // as drawn label text, so the marks can be checked against them.
            const ViewGeometry view = painter.viewGeometry(kCanvas);
            const SupportPlacement &selected = painter.supports().first();
            for (const GuideReading &reading :
                 selectionGuides(pipeRoom(), selected, c.mode, MountSurface::yMin, view.rect,
                                 view.supportPoint(selected), MeasureUnit::mm)
                     .readings)
                readings.append(
                    QRectF(reading.topLeft, DrawingTextStyle::label(9).size(reading.text)));
            // The top view must produce readings, or the overlap checks below would pass without
            // testing anything.
            EXPECT_TRUE(c.mode != TechnicalViewMode::top || !readings.isEmpty());
        }
        for (const PlacedCameraMark &mark : marks) {
            EXPECT_TRUE(mark.free) << int(c.mode) << " support " << mark.supportIndex;
            for (const QRectF &reading : readings)
                EXPECT_FALSE(overlaps(mark.plate, reading))
                    << int(c.mode) << " support " << mark.supportIndex;
            for (const PlacedNumber &number : numbers)
                EXPECT_FALSE(overlaps(mark.plate, number.badge))
                    << int(c.mode) << " support " << mark.supportIndex;
            // Compared by address to skip the mark itself.
            for (const PlacedCameraMark &other : marks)
                EXPECT_TRUE(&other == &mark || !overlaps(mark.plate, other.plate));
        }
    }
    TechnicalViewState hidden;
    hidden.showDetails = false; // the perspective without details shows no numbers nor marks
    hidden.photoCounts = photos;
    EXPECT_TRUE(TechnicalPainter(pipeRoom(), pipeSupports(), hidden, SurfacePalette(),
                                 TechnicalColors::dark(), Strings())
                    .cameraMarks(kCanvas)
                    .isEmpty());
}

// A plate in the room's corner: its mark's first place is where the selection's readings go, so
// the mark of the selected plate moves off them.
TEST(CameraMarksInTheDrawing, TheSelectedSupportsMarkLeavesItsReadingsFree)
{
    // One floor plate with three photos, painted once unselected and once selected.
    const QList<SupportPlacement> supports{
        plate(QStringLiteral("a"), QStringLiteral("A"), MountSurface::floor, 300, 300, 0)};
    TechnicalViewState state;
    state.mode = TechnicalViewMode::top;
    state.photoCounts = {{QStringLiteral("a"), 3}};
    const TechnicalPainter unselected(pipeRoom(), supports, state, SurfacePalette(),
                                      TechnicalColors::dark(), Strings());
    state.selectedId = QStringLiteral("a");
    const TechnicalPainter selected(pipeRoom(), supports, state, SurfacePalette(),
                                    TechnicalColors::dark(), Strings());

    const ViewGeometry view = selected.viewGeometry(kCanvas);
    QList<QRectF> readings;
    for (const GuideReading &reading :
         selectionGuides(pipeRoom(), supports[0], TechnicalViewMode::top, MountSurface::yMin,
                         view.rect, view.supportPoint(supports[0]), MeasureUnit::mm)
             .readings)
        readings.append(QRectF(reading.topLeft, DrawingTextStyle::label(9).size(reading.text)));
    const auto onAReading = [&](const QRectF &mark) {
        return std::any_of(readings.begin(), readings.end(),
                           [&](const QRectF &r) { return overlaps(r, mark); });
    };
    // Without a selection the mark does land where the readings go, which shows that the last
    // check tests a real move.
    ASSERT_EQ(unselected.cameraMarks(kCanvas).size(), 1);
    EXPECT_TRUE(onAReading(unselected.cameraMarks(kCanvas).first().plate));
    const QList<PlacedCameraMark> marks = selected.cameraMarks(kCanvas);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_TRUE(marks.first().free);
    EXPECT_FALSE(onAReading(marks.first().plate));
}

// Renders the painter, antialiased, into an image the size of the canvas.
QImage picture(const TechnicalPainter &painter)
{
    QImage image(kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter.paint(p, kCanvas);
    return image;
}

// A photo added or deleted repaints the drawing: the painter with new counts asks for a new
// picture, and the picture shows the camera's colour where the mark is, in both themes. A vector
// surface (the printed drawing) gets the outline itself.
TEST(CameraMarksInTheDrawing, PaintedInTheMarkColourAndRepaintedWhenTheCountsChange)
{
    const QHash<QString, int> none;
    const QHash<QString, int> one{{QStringLiteral("s2"), 1}};
    const QHash<QString, int> two{{QStringLiteral("s2"), 2}};
    // Any change in a support's photo count, up or down, asks for a repaint.
    EXPECT_TRUE(painterWith(TechnicalViewMode::top, one)
                    .shouldRepaint(painterWith(TechnicalViewMode::top, none)));
    EXPECT_TRUE(painterWith(TechnicalViewMode::top, two)
                    .shouldRepaint(painterWith(TechnicalViewMode::top, one)));
    EXPECT_TRUE(painterWith(TechnicalViewMode::top, none)
                    .shouldRepaint(painterWith(TechnicalViewMode::top, two)));

    for (const TechnicalColors &colors : {TechnicalColors::dark(), TechnicalColors::light()}) {
        const TechnicalPainter with = painterWith(TechnicalViewMode::top, two, colors);
        const QList<PlacedCameraMark> marks = with.cameraMarks(kCanvas);
        ASSERT_EQ(marks.size(), 1);
        const QImage shown = picture(with);
        const QImage bare = picture(painterWith(TechnicalViewMode::top, none, colors));
        // The mark's plate rounded outward to whole pixels.
        const QRect area = marks.first().plate.toAlignedRect();
        int markPixels = 0;
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                changed += shown.pixel(x, y) != bare.pixel(x, y);
                // A pixel counts as mark colour when each channel is within 24 of it, which allows
                // for antialiased edges.
                markPixels += std::abs(c.red() - colors.cameraMark.red()) < 24
                              && std::abs(c.green() - colors.cameraMark.green()) < 24
                              && std::abs(c.blue() - colors.cameraMark.blue()) < 24;
            }
        }
        // More than 12 such pixels, and more than half of the area must differ from the picture
        // without photos.
        EXPECT_GT(markPixels, 12) << colors.darkBackground;
        EXPECT_GT(changed, area.width() * area.height() / 2) << colors.darkBackground;
        // Outside the mark's plate the picture is the one without photos.
        int outside = 0;
        // Every third pixel is sampled, skipping the mark's area grown by 2 pixels on each side
        // for antialiasing spill.
        for (int y = 0; y < shown.height(); y += 3) {
            for (int x = 0; x < shown.width(); x += 3)
                outside += !area.adjusted(-2, -2, 2, 2).contains(x, y)
                           && shown.pixel(x, y) != bare.pixel(x, y);
        }
        EXPECT_EQ(outside, 0) << colors.darkBackground;
    }

    // QPicture records the drawing commands; a nonzero size shows that painting onto a vector
    // surface records something.
    QPicture vector;
    QPainter p(&vector);
    painterWith(TechnicalViewMode::top, two).paint(p, kCanvas);
    p.end();
    EXPECT_GT(vector.size(), 0u);
}

} // namespace
