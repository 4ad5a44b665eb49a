/*
 * Checks the geometry TemplatePainter works out for a support template before it paints anything.
 * plateDrawing places a scaled plate, centre lines, dimensions, holes and a footer within a given
 * size. saddleDrawing lays out a fixed pipe-saddle schematic. Templates come from plateTemplate
 * and saddleTemplate, and the returned rectangles, lines and texts are compared with values traced
 * from the 400 × 190 editor drawing. The last tests cover the static dash splitter, the repaint
 * decision, and whether paint puts the expected colours at points the geometry predicts.
 */
#include "technical_view/template_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavolune;

namespace {

// Size shared by most cases. With it the plate centre comes out at (205, 93) and the usable area
// at 308 × 86 px, as the scale cases below show.
const QSizeF kEditorDrawing(400, 190);

// Sets only the plate fields, so each test varies length, width, hole pattern and, where needed,
// hole diameter or thickness. Every other field keeps its default.
SupportTemplate plateTemplate(double length, double width, int holes, double spacingX,
                              double spacingY, double holeDiameter = 12, double thickness = 10)
{
    SupportTemplate t;
    t.id = QStringLiteral("template-1");
    t.name = QStringLiteral("Platine");
    t.lengthMm = length;
    t.widthMm = width;
    t.thicknessMm = thickness;
    t.holeCount = holes;
    t.holeDiameterMm = holeDiameter;
    t.spacingXmm = spacingX;
    t.spacingYmm = spacingY;
    return t;
}

// Starts from a 250 × 250 plate with four holes on a 180 × 180 pattern and switches it to a pipe
// saddle. Only the pipe diameter and the support height vary between cases.
SupportTemplate saddleTemplate(double pipeDiameter, double height = 900)
{
    SupportTemplate t = plateTemplate(250, 250, 4, 180, 180);
    t.kind = SupportKind::pipeSaddle;
    t.pipeDiameterMm = pipeDiameter;
    t.supportHeightMm = height;
    return t;
}

// Compares each edge and the size separately, so a failure names the coordinate that is off.
void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

} // namespace

TEST(TemplatePlateDrawing, ScalesThePlateIntoTheDrawingAroundItsCentre)
{
    struct Case
    {
        const char *name;
        double length, width;
        QSizeF size;
        double scale;
        QPointF centre;
    };
    // In a 50 × 60 drawing the usable area drops to its 1 px floor, so the scale is min(1 / 300, 1
    // / 200) = 1 / 300. The centre keeps the same (+5, −2) offset from the drawing's middle that
    // (205, 93) has in 400 × 190.
    const Case cases[] = {
        // The width limits: min(308 / 300, 86 / 200).
        {"300 x 200 in the editor's drawing", 300, 200, kEditorDrawing, 0.43, {205, 93}},
        // The length limits: min(308 / 1000, 86 / 100).
        {"long narrow plate", 1000, 100, kEditorDrawing, 0.308, {205, 93}},
        // Nothing below 1 mm and 1 px, so a blank template still draws something.
        {"zero sizes", 0, 0, kEditorDrawing, 86, {205, 93}},
        {"drawing smaller than its margins", 300, 200, QSizeF(50, 60), 1.0 / 300, {30, 28}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplatePainter painter(plateTemplate(c.length, c.width, 4, 140, 70),
                                      MeasureUnit::mm);
        const TemplatePlateDrawing d = painter.plateDrawing(c.size);
        EXPECT_NEAR(d.scale, c.scale, 1e-12);
        // Mirrors the painter's 1 mm floor. The zero case therefore expects a 1 mm square at 86
        // px/mm, which is 86 px on each side.
        const double l = std::max(c.length, 1.0) * c.scale;
        const double w = std::max(c.width, 1.0) * c.scale;
        expectRect(d.plate, QRectF(c.centre.x() - l / 2, c.centre.y() - w / 2, l, w));
    }
}

// Traced: scale 0.43 gives 300 × 0.43 = 129 by 200 × 0.43 = 86 px. Around (205, 93) the plate
// spans x 140.5 to 269.5 and y 50 to 136.
TEST(TemplatePlateDrawing, EditorPlateIs129By86Pixels)
{
    const TemplatePainter painter(plateTemplate(300, 200, 4, 140, 70), MeasureUnit::mm);
    const TemplatePlateDrawing d = painter.plateDrawing(kEditorDrawing);
    expectRect(d.plate, QRectF(205 - 64.5, 93 - 43, 129, 86));
    // Centre lines overhang the plate by 9 px; the axis letters sit beside them.
    EXPECT_EQ(d.horizontalCentreLine, QLineF(140.5 - 9, 93, 269.5 + 9, 93));
    EXPECT_EQ(d.verticalCentreLine, QLineF(205, 50 - 9, 205, 136 + 9));
    // The X letter sits 12 px right of the plate's right edge and 7 px above the horizontal line.
    // The Y letter sits 4 px right of the vertical line and 22 px above the plate top.
    EXPECT_EQ(d.xLetter, QPointF(269.5 + 12, 93 - 7));
    EXPECT_EQ(d.yLetter, QPointF(205 + 4, 50 - 22));
    // Overall dimensions first: length above the plate, width left of it.
    ASSERT_GE(d.dimensions.size(), 2);
    EXPECT_FALSE(d.dimensions[0].vertical);
    EXPECT_EQ(d.dimensions[0].text, QStringLiteral("300 mm"));
    EXPECT_DOUBLE_EQ(d.dimensions[0].from, 140.5);
    EXPECT_DOUBLE_EQ(d.dimensions[0].to, 269.5);
    EXPECT_DOUBLE_EQ(d.dimensions[0].at, 50 - 19);
    EXPECT_TRUE(d.dimensions[1].vertical);
    EXPECT_EQ(d.dimensions[1].text, QStringLiteral("200 mm"));
    EXPECT_DOUBLE_EQ(d.dimensions[1].from, 50);
    EXPECT_DOUBLE_EQ(d.dimensions[1].to, 136);
    EXPECT_DOUBLE_EQ(d.dimensions[1].at, 140.5 - 18);
    // Four holes on the 140 × 70 rectangle, the footer in the bottom-right corner.
    ASSERT_EQ(d.holes.size(), 4);
    for (const TemplateHole &hole : d.holes) {
        // Each hole lies half a spacing from the centre on both axes: 140 / 2 × 0.43 = 30.1 px
        // across and 70 / 2 × 0.43 = 15.05 px down.
        EXPECT_NEAR(std::abs(hole.center.x() - 205), 70 * 0.43, 1e-9);
        EXPECT_NEAR(std::abs(hole.center.y() - 93), 35 * 0.43, 1e-9);
    }
    EXPECT_EQ(d.footer, QStringLiteral("Ø 12 mm  ·  e 10 mm"));
    // The footer's bottom-right corner is 8 px in from the right and 7 px up from the bottom of
    // the 400 × 190 drawing.
    EXPECT_EQ(d.footerBottomRight, QPointF(392, 183));
}

// Entries from index 2 on are the hole spacings. Which ones appear depends on the hole count and
// on which spacings are non-zero.
TEST(TemplatePlateDrawing, ShowsTheSpacingsThePatternHas)
{
    struct Case
    {
        const char *name;
        int holes;
        double spacingX, spacingY;
        QStringList spacingTexts;
    };
    // A pair shows only its non-zero spacing, three or four holes show both, and fewer than two
    // holes show none, whatever the spacings hold.
    const Case cases[] = {
        {"horizontal pair", 2, 120, 0, {QStringLiteral("EH 120 mm")}},
        {"vertical pair", 2, 0, 80, {QStringLiteral("EV 80 mm")}},
        {"four holes", 4, 140, 70, {QStringLiteral("EH 140 mm"), QStringLiteral("EV 70 mm")}},
        {"three holes", 3, 140, 70, {QStringLiteral("EH 140 mm"), QStringLiteral("EV 70 mm")}},
        {"one hole", 1, 140, 70, {}},
        {"no hole", 0, 140, 70, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplatePainter painter(plateTemplate(300, 200, c.holes, c.spacingX, c.spacingY),
                                      MeasureUnit::mm);
        const TemplatePlateDrawing d = painter.plateDrawing(kEditorDrawing);
        QStringList texts;
        // Skips indices 0 and 1, the overall length and width.
        for (qsizetype i = 2; i < d.dimensions.size(); ++i) {
            const TemplateDimension &dim = d.dimensions[i];
            texts.append(dim.text);
            // Centred on the plate: EH under it, EV to its right.
            if (dim.vertical) {
                EXPECT_NEAR(dim.from, 93 - c.spacingY * 0.43 / 2, 1e-9);
                EXPECT_NEAR(dim.to, 93 + c.spacingY * 0.43 / 2, 1e-9);
                // EV sits 18 px right of the plate (x 287.5) and EH 19 px below it (y 155). These
                // are the same gaps the overall dimensions keep on the opposite sides.
                EXPECT_DOUBLE_EQ(dim.at, 269.5 + 18);
            } else {
                EXPECT_NEAR(dim.from, 205 - c.spacingX * 0.43 / 2, 1e-9);
                EXPECT_NEAR(dim.to, 205 + c.spacingX * 0.43 / 2, 1e-9);
                EXPECT_DOUBLE_EQ(dim.at, 136 + 19);
            }
        }
        EXPECT_EQ(texts, c.spacingTexts);
    }
}

// The radius is half the scaled diameter, held within 3 to 10 px.
TEST(TemplatePlateDrawing, HoleRadiusStaysBetween3And10Pixels)
{
    struct Case
    {
        const char *name;
        double holeDiameter;
        double length, width;
        double radius;
    };
    const Case cases[] = {
        // 2 mm at 0.043 px/mm would be a dot.
        {"small hole, small scale", 2, 3000, 2000, 3},
        // 60 mm at 0.86 px/mm would be 25.8 px.
        {"large hole, large scale", 60, 150, 100, 10},
        {"in between", 20, 300, 200, 20 * 0.43 / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One hole with zero spacings, so it lands on the plate centre (205, 93).
        const TemplatePainter painter(plateTemplate(c.length, c.width, 1, 0, 0, c.holeDiameter),
                                      MeasureUnit::mm);
        const TemplatePlateDrawing d = painter.plateDrawing(kEditorDrawing);
        ASSERT_EQ(d.holes.size(), 1);
        // The middle case gives 20 × 0.43 / 2 = 4.3 px, inside the limits, so it is not clamped.
        EXPECT_NEAR(d.holes[0].radius, c.radius, 1e-9);
        EXPECT_EQ(d.holes[0].center, QPointF(205, 93));
    }
}

// Only the texts follow the unit. Millimetres are divided by 25.4 and shown here to two decimals:
// 12 → 0.47, 10 → 0.39, 300 → 11.81, 70 → 2.76.
TEST(TemplatePlateDrawing, TextsFollowTheDisplayUnit)
{
    const TemplatePainter painter(plateTemplate(300, 200, 4, 140, 70), MeasureUnit::inch);
    const TemplatePlateDrawing d = painter.plateDrawing(kEditorDrawing);
    EXPECT_EQ(d.footer, QStringLiteral("Ø 0.47 in  ·  e 0.39 in"));
    EXPECT_EQ(d.dimensions[0].text, QStringLiteral("11.81 in"));
    // Index 3 is EV, because with four holes EH comes right after the two overall dimensions.
    EXPECT_EQ(d.dimensions[3].text, QStringLiteral("EV 2.76 in"));
}

// 114.3 mm gives 22.86 px, one fifth of the diameter. 50 mm and no pipe fall to the 18 px minimum,
// and 200 mm is capped at 31 px.
TEST(TemplateSaddleDrawing, CradleRadiusFollowsThePipeWithinLimits)
{
    struct Case
    {
        const char *name;
        double pipeDiameter;
        double radius;
    };
    const Case cases[] = {
        {"50 mm pipe takes the minimum", 50, 18},
        {"200 mm pipe takes the maximum", 200, 31},
        {"114.3 mm pipe in between", 114.3, 22.86},
        {"no pipe", 0, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplatePainter painter(saddleTemplate(c.pipeDiameter), MeasureUnit::mm);
        const TemplateSaddleDrawing d = painter.saddleDrawing(kEditorDrawing);
        const double g = c.radius;
        EXPECT_NEAR(d.cradleRadius, g, 1e-9);
        EXPECT_NEAR(d.cradleStart.x(), 200 - g, 1e-9);
        EXPECT_NEAR(d.cradleEnd.x(), 200 + g, 1e-9);
        EXPECT_DOUBLE_EQ(d.cradleStart.y(), 34);
        // The cradle is a quadratic curve from (200 − g, 34) to (200 + g, 34) whose control point
        // is 1.4 g lower. Its midpoint is at 0.25 × 34 + 0.5 × (34 + 1.4 g) + 0.25 × 34 = 34 + 0.7
        // g.
        EXPECT_NEAR(d.cradleControl.y(), 34 + 1.4 * g, 1e-9);
        // The pipe axis is the lowest point of the quadratic cradle.
        EXPECT_NEAR(d.pipeAxis.y(), 34 + 0.7 * g, 1e-9);
        // The diameter text starts 10 px right of the cradle's end.
        EXPECT_NEAR(d.diameterAt.x(), 200 + g + 10, 1e-9);
    }
}

TEST(TemplateSaddleDrawing, FixedSchematicWithTheTwoLengths)
{
    const TemplatePainter painter(saddleTemplate(114.3, 900), MeasureUnit::mm);
    const TemplateSaddleDrawing d = painter.saddleDrawing(kEditorDrawing);
    // min(0.48 × 400, 190) wide, 16 high, centred at (200, 162).
    expectRect(d.base, QRectF(105, 154, 190, 16));
    // The post rises from the base top at x 200 to y 68. The braces start 22 px in from each base
    // end (x 127 and 273) and meet the post at y 120.
    EXPECT_EQ(d.post, QLineF(200, 154, 200, 68));
    EXPECT_EQ(d.braceA, QLineF(127, 154, 200, 120));
    EXPECT_EQ(d.braceB, QLineF(273, 154, 200, 120));
    EXPECT_EQ(d.diameterText, QStringLiteral("Ø 114.3 mm"));
    EXPECT_EQ(d.diameterAt.y(), 42);
    EXPECT_EQ(d.heightText, QStringLiteral("H 900 mm"));
    // The height text sits at a fixed point near the left edge and does not depend on the pipe.
    EXPECT_EQ(d.heightAt, QPointF(12, 98));

    // A narrow drawing takes 48 % of its width for the base.
    expectRect(painter.saddleDrawing(QSizeF(300, 190)).base, QRectF(78, 154, 144, 16));
}

// Dashes run 4 px on and 4 px off from the start point, and the last dash is cut at the end point.
// A zero-length segment yields none. 18 px gives 0–4, 8–12 and 16–18, and 10 px gives 0–4 and
// 8–10.
TEST(TemplatePainter, DashesAreFourOnFourOffCutAtTheEnd)
{
    const QList<QLineF> dashes = TemplatePainter::dashes(QPointF(0, 5), QPointF(18, 5));
    ASSERT_EQ(dashes.size(), 3);
    EXPECT_EQ(dashes[0], QLineF(0, 5, 4, 5));
    EXPECT_EQ(dashes[1], QLineF(8, 5, 12, 5));
    EXPECT_EQ(dashes[2], QLineF(16, 5, 18, 5));
    const QList<QLineF> vertical = TemplatePainter::dashes(QPointF(3, 0), QPointF(3, 10));
    ASSERT_EQ(vertical.size(), 2);
    EXPECT_EQ(vertical[1], QLineF(3, 8, 3, 10));
    EXPECT_TRUE(TemplatePainter::dashes(QPointF(2, 2), QPointF(2, 2)).isEmpty());
}

// A new painter repaints only when its template or its unit differs from the previous painter's.
// One changed field, such as the thickness, is enough.
TEST(TemplatePainter, RepaintsOnlyForAnotherTemplateOrUnit)
{
    const SupportTemplate t = plateTemplate(300, 200, 4, 140, 70);
    const TemplatePainter before(t, MeasureUnit::mm);
    SupportTemplate thicker = t;
    thicker.thicknessMm = 12;
    EXPECT_FALSE(TemplatePainter(t, MeasureUnit::mm).shouldRepaint(before));
    EXPECT_TRUE(TemplatePainter(t, MeasureUnit::inch).shouldRepaint(before));
    EXPECT_TRUE(TemplatePainter(thicker, MeasureUnit::mm).shouldRepaint(before));
}

// Paints into a transparent 400 × 190 image and samples pixels at points the geometry tests
// predict, for the background, plate and pipe-axis colours.
TEST(TemplatePainter, PaintsWhatTheGeometrySays)
{
    QImage image(400, 190, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        // With no holes, (180, 70) lies inside the plate's span of 140.5–269.5 by 50–136 and hits
        // plain plate fill.
        TemplatePainter(plateTemplate(300, 200, 0, 0, 0), MeasureUnit::mm).paint(p, image.size());
    }
    EXPECT_EQ(image.pixel(0, 0), 0u) << "the corners are rounded off";
    EXPECT_EQ(image.pixel(20, 20), 0xFF101519u) << "background";
    EXPECT_EQ(image.pixel(180, 70), 0xFF25333Eu) << "plate";

    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        TemplatePainter(saddleTemplate(200), MeasureUnit::mm).paint(p, image.size());
    }
    // For a 200 mm pipe g = 31, so the axis lies at 34 + 0.7 × 31 = 55.7, which is pixel row 56.
    EXPECT_EQ(image.pixel(200, 34 + 22), 0xFF27B6C7u) << "pipe axis";
    // (150, 162) lies inside the base, which spans 105–295 by 154–170.
    EXPECT_EQ(image.pixel(150, 162), 0xFF25333Eu) << "base plate";
}
