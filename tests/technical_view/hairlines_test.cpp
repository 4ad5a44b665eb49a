/*
 * Compares drawHairlines, which writes thin antialiased lines straight into the image when
 * hairlinesDirect accepts the painter, with QPainter's own 0.8 px line. Ink is read from the red
 * channel between the background and line colours, and its sum and centre of mass are compared.
 * Further tests cover lines off the image, of zero length or not a number, a translated painter, a
 * clipped or scaled painter that is left to QPainter, and several colour sets in one call.
 */
#include "technical_view/hairlines.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavolune;

namespace {

const QColor kBackground = QColor::fromRgba(0xFF101519);
const QColor kLine = QColor::fromRgba(0xFFE9A35C);

QImage blank()
{
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    return image;
}

// How much of the line colour each pixel received, summed, and the centre of that ink.
struct Ink
{
    double total = 0;
    QPointF centre;
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    QPointF weighted;
    // A pixel's share is how far its red has moved from the background's red, over the whole
    // distance to the line's red: 0 for untouched and 1 for full line colour. Only red is read, so
    // this relies on the two reds differing.
    const double span = kLine.red() - kBackground.red();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double share = (qRed(image.pixel(x, y)) - kBackground.red()) / span;
            ink.total += share;
            // Each pixel weighs at its centre, so a line along the middle of a pixel row has its
            // ink centre on that line.
            weighted += QPointF(x + 0.5, y + 0.5) * share;
        }
    }
    // An image with no ink keeps its centre at the origin rather than dividing by zero.
    if (ink.total > 0)
        ink.centre = weighted / ink.total;
    return ink;
}

QImage drawnDirect(const QLineF &line)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The plain painter must take the direct path, or the comparison would only measure QPainter
    // against itself.
    EXPECT_TRUE(hairlinesDirect(painter));
    drawHairlines(painter, {{kLine, {line}}}, 0.8);
    return image;
}

QImage drawnByQt(const QLineF &line)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, 0.8));
    painter.drawLine(line);
    return image;
}

} // namespace

// The direct writing must look like the raster engine's thin line: the same amount of ink in the
// same place, in every direction, also when the line leaves the image.
TEST(Hairlines, PutTheSameInkWhereThePainterWould)
{
    const struct
    {
        const char *name;
        QLineF line;
    } cases[] = {
        {"horizontal", QLineF(10.3, 20.5, 100.7, 20.5)},
        {"vertical", QLineF(60.5, 5.2, 60.5, 70.9)},
        {"shallow, right to left", QLineF(110, 60.3, 5, 40.8)},
        {"steep, bottom to top", QLineF(30.2, 75, 50.7, 3)},
        {"diagonal", QLineF(5, 5, 75, 75)},
        {"leaving the image", QLineF(-40, 10, 90, 120)},
    };
    for (const auto &c : cases) {
        const Ink direct = inkOf(drawnDirect(c.line));
        const Ink qt = inkOf(drawnByQt(c.line));
        // Totals may differ by 8 % plus one pixel's worth of ink, and the centres by 0.6 px on
        // each axis.
        EXPECT_NEAR(direct.total, qt.total, qt.total * 0.08 + 1) << c.name;
        EXPECT_NEAR(direct.centre.x(), qt.centre.x(), 0.6) << c.name;
        EXPECT_NEAR(direct.centre.y(), qt.centre.y(), 0.6) << c.name;
    }
}

TEST(Hairlines, LeaveTheImageAloneForLinesOutsideOrOfNoLength)
{
    // Lines wholly off the image, a point, one with ends a billion pixels away on both sides of
    // it, and one holding NaN must all leave every pixel as blank() painted it.
    for (const QLineF &line :
         {QLineF(-50, -50, -10, -30), QLineF(200, 10, 300, 70), QLineF(40, 40, 40, 40),
          QLineF(0, 1e9, 10, -1e9), QLineF(qQNaN(), 0, 10, 10)}) {
        EXPECT_EQ(drawnDirect(line), blank()) << line.x1() << "," << line.y1();
    }
}

TEST(Hairlines, FollowThePaintersTranslation)
{
    QImage shifted = blank();
    QPainter painter(&shifted);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(12, -7);
    drawHairlines(painter, {{kLine, {QLineF(10, 30, 90, 50)}}}, 0.8);
    painter.end();
    // The shift (12, −7) turns (10, 30)–(90, 50) into (22, 23)–(102, 43); images are compared
    // pixel for pixel, not just by ink.
    EXPECT_EQ(shifted, drawnDirect(QLineF(22, 23, 102, 43)));
}

// Where the pixels cannot be written as they are, the painter draws the lines itself.
TEST(Hairlines, LeaveClippedOrScaledPicturesToThePainter)
{
    QImage image = blank();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip makes hairlinesDirect refuse, so the line drawn below goes through QPainter and
        // obeys the clip.
        painter.setClipRect(0, 0, 60, 80);
        EXPECT_FALSE(hairlinesDirect(painter));
        drawHairlines(painter, {{kLine, {QLineF(5, 40, 115, 40)}}}, 0.8);
    }
    // The clip holds: the right half stays blank.
    EXPECT_EQ(image.copy(62, 0, 58, 80), blank().copy(62, 0, 58, 80));
    // The left part got ink, so the line was drawn and not dropped; columns 58 to 61, around the
    // clip edge, are checked by neither comparison.
    EXPECT_NE(image.copy(0, 0, 58, 80), blank().copy(0, 0, 58, 80));

    QImage scaled = blank();
    QPainter scaling(&scaled);
    scaling.setRenderHint(QPainter::Antialiasing);
    scaling.scale(2, 2);
    // A scale of 2 refuses the direct path too; nothing is drawn with it.
    EXPECT_FALSE(hairlinesDirect(scaling));
    scaling.end();
}

TEST(Hairlines, DrawEverySetInItsColour)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawHairlines(painter,
                  {{QColor(Qt::red), {QLineF(0, 10.5, 120, 10.5)}},
                   {QColor(Qt::blue), {QLineF(0, 60.5, 120, 60.5)}}},
                  1);
    painter.end();
    // A 1 px line on the half-pixel row 10.5 covers row 10 from top to bottom, so that pixel holds
    // exactly the set's colour.
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(50, 60), QColor(Qt::blue));
}
