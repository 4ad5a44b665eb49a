#include "technical_view/plate_3d_painter.h"
#include "technical_view/template_3d_preview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace tavolune;

namespace {

SupportTemplate plate(double length, double width, double thickness, int holes = 4)
{
    SupportTemplate t;
    t.id = QStringLiteral("t-plate");
    t.name = QStringLiteral("Platine");
    t.lengthMm = length;
    t.widthMm = width;
    t.thicknessMm = thickness;
    t.holeCount = holes;
    t.holeDiameterMm = 14;
    t.spacingXmm = length * 0.7;
    t.spacingYmm = width * 0.6;
    return t;
}

SupportTemplate saddle(double pipeDiameter)
{
    SupportTemplate t = plate(200, 120, 8, 2);
    t.id = QStringLiteral("t-saddle");
    t.kind = SupportKind::pipeSaddle;
    t.supportHeightMm = 300;
    t.pipeDiameterMm = pipeDiameter;
    return t;
}

QRectF boundsOf(const Plate3DScene &scene)
{
    QRectF bounds;
    for (const Plate3DScene::Face &face : scene.faces)
        bounds = bounds.united(face.polygon.boundingRect());
    return bounds;
}

} // namespace

TEST(Plate3DPainter, ModelSizesFollowTheTemplate)
{
    struct Case
    {
        const char *name;
        SupportTemplate t;
        double thickness;
        double distance;
    };
    const QList<Case> cases{
        {"thin plate drawn at 3.5 % of its smaller side", plate(200, 100, 2), 3.5, 430},
        {"thick plate keeps its thickness", plate(200, 100, 12), 12, 430},
        {"zero sizes drawn as 1 mm", plate(0, 0, 0), 0.035, 2.15},
        {"saddle distance from height and pipe", saddle(60), 8, 2.15 * 360},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Plate3DPainter painter(c.t, -0.56, 0.24);
        EXPECT_DOUBLE_EQ(painter.drawnThickness(), c.thickness);
        EXPECT_DOUBLE_EQ(painter.cameraDistance(), c.distance);
    }
}

TEST(Plate3DPainter, RotationAndProjectionFollowTheCameraRules)
{
    const Plate3DPainter still(plate(200, 100, 2), 0, 0, 0);
    const Point3 p = still.rotate({10, 20, 30});
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.y, 20);
    EXPECT_DOUBLE_EQ(p.z, 30);
    // At zero rotation a point at depth 0 lands scale·x from the centre, 4 px above it.
    EXPECT_EQ(still.project({10, 20, 0}, QSizeF(600, 360), 2, 430), QPointF(320, 216));

    // A quarter turn about x sends +y to +z.
    const Plate3DPainter turned(plate(200, 100, 2), M_PI / 2, 0, 0);
    const Point3 q = turned.rotate({0, 1, 0});
    EXPECT_NEAR(q.y, 0, 1e-12);
    EXPECT_NEAR(q.z, 1, 1e-12);

    // Behind the camera plane the depth is held at a quarter of the distance, never flipped.
    const QPointF behind = still.project({10, 0, -1000}, QSizeF(600, 360), 1, 400);
    EXPECT_DOUBLE_EQ(behind.x(), 300 + 10 * 400 / 100.0);
}

TEST(Plate3DPainter, TheFittingKeepsTwentyPixelsOfMarginWhateverTheRotation)
{
    const QSizeF size(600, 360);
    for (const double alpha : {-0.56, 0.0, 1.2, 2.5, 4.0}) {
        for (const double beta : {0.24, 0.9, 3.0, 5.5}) {
            SCOPED_TRACE(QStringLiteral("alpha %1 beta %2").arg(alpha).arg(beta).toStdString());
            const Plate3DPainter painter(plate(300, 200, 10), alpha, beta);
            const QRectF bounds = boundsOf(painter.scene(size));
            EXPECT_GE(bounds.left(), 20 - 1e-6);
            EXPECT_LE(bounds.right(), size.width() - 20 + 1e-6);
            // The picture is lifted 4 px: the margin holds from the lifted centre.
            EXPECT_GE(bounds.top(), 16 - 1e-6);
            EXPECT_LE(bounds.bottom(), size.height() - 24 + 1e-6);
        }
    }
    EXPECT_DOUBLE_EQ(Plate3DPainter(plate(300, 200, 10), 0, 0).fittingScale(QSizeF(30, 30)), 0);
}

TEST(Plate3DPainter, FacesAreSortedFarthestFirstAndHolesSitOnTheFaceThatLooksAtTheViewer)
{
    const QSizeF size(600, 360);
    const Plate3DPainter front(plate(200, 100, 2), -0.56, 0.24);
    const Plate3DScene a = front.scene(size);
    ASSERT_EQ(a.faces.size(), 6);
    for (int i = 1; i < a.faces.size(); ++i)
        EXPECT_GE(a.faces[i - 1].depth, a.faces[i].depth);
    // The brushed +t face is the only one with five stops, the -t face starts with 0xFF353A3C.
    const auto order = [](const Plate3DScene &scene, int stops, QRgb first) {
        for (int i = 0; i < scene.faces.size(); ++i) {
            if (scene.faces[i].colors.size() == stops && scene.faces[i].colors[0].rgba() == first)
                return i;
        }
        return -1;
    };
    const int plusT = order(a, 5, 0xFF737879);
    const int minusT = order(a, 2, 0xFF353A3C);
    EXPECT_LT(plusT, minusT); // at the initial angles the +t face is away: drawn before the -t face
    EXPECT_EQ(a.holeSide, -1);
    EXPECT_EQ(a.holes.size(), 4);
    EXPECT_EQ(a.holes[0].rim.size(), 28);

    // Turned half-way about y, the +t face looks at the viewer and carries the holes.
    const Plate3DPainter back(plate(200, 100, 2), -0.56, 0.24 + M_PI);
    const Plate3DScene b = back.scene(size);
    EXPECT_EQ(b.holeSide, 1);
    EXPECT_GT(order(b, 5, 0xFF737879), order(b, 2, 0xFF353A3C));
}

TEST(Plate3DPainter, HoleCountsAndTheSaddle)
{
    const QSizeF size(600, 360);
    EXPECT_TRUE(Plate3DPainter(plate(200, 100, 2, 0), 0.3, 0.2).scene(size).holes.isEmpty());

    const Plate3DScene one = Plate3DPainter(plate(200, 100, 2, 1), 0, 0, 0).scene(size);
    ASSERT_EQ(one.holes.size(), 1);
    const QPointF centre = one.holes[0].rim.boundingRect().center();
    EXPECT_NEAR(centre.x(), 300, 0.5);
    EXPECT_NEAR(centre.y(), 176, 0.5);

    const Plate3DPainter small(saddle(10), 0, 0, 0);
    const Plate3DScene s = small.scene(size);
    ASSERT_TRUE(s.saddle.has_value());
    EXPECT_EQ(s.saddle->members.size(), 3);
    EXPECT_EQ(s.saddle->cradle.size(), 29);
    // The cradle's ends are one cradle radius either side of the axis: 12 mm for a 10 mm pipe.
    const double radiusPx = QLineF(s.saddle->cradle.first(), s.saddle->cradle.last()).length() / 2;
    const QPointF axisEnds = (s.saddle->cradle.first() + s.saddle->cradle.last()) / 2;
    EXPECT_NEAR(axisEnds.x(), s.saddle->axis.x(), 1e-6);
    const Plate3DPainter wide(saddle(10), 0, 0, 0);
    EXPECT_NEAR(radiusPx,
                12 * wide.fittingScale(size) * wide.cameraDistance()
                    / (wide.cameraDistance() + (300 + 12 - 155)),
                1e-6);
}

TEST(Plate3DPainter, RepaintsOnlyForWhatItDraws)
{
    const SupportTemplate base = plate(200, 100, 2);
    const Plate3DPainter a(base, 0.1, 0.2);
    SupportTemplate renamed = base;
    renamed.name = QStringLiteral("Autre nom");
    EXPECT_FALSE(Plate3DPainter(renamed, 0.1, 0.2).shouldRepaint(a));
    SupportTemplate longer = base;
    longer.lengthMm = 201;
    EXPECT_TRUE(Plate3DPainter(longer, 0.1, 0.2).shouldRepaint(a));
    EXPECT_TRUE(Plate3DPainter(base, 0.1, 0.3).shouldRepaint(a));
}

TEST(Plate3DPainter, TheShadowIsBlurredOnceAndDoesNotMoveWithTheRotation)
{
    const QSizeF size(600, 360);
    const Plate3DScene a = Plate3DPainter(plate(200, 100, 2), -0.56, 0.24).scene(size);
    const Plate3DScene b = Plate3DPainter(plate(200, 100, 2), 1.0, 2.0).scene(size);
    EXPECT_EQ(a.shadow.center().y(), b.shadow.center().y());
    EXPECT_EQ(a.shadow.height(), std::floor(a.shadow.height()));
    const QImage first = Plate3DPainter::shadowImage(QSize(160, 20));
    const QImage again = Plate3DPainter::shadowImage(QSize(160, 20));
    EXPECT_EQ(first.constBits(), again.constBits()); // the same cached pixels
    // Soft edges: the centre is darker than the oval's rim, and the blur reaches past it.
    const int margin = int(std::ceil(3 * Plate3DPainter::kShadowSigma));
    EXPECT_GT(qAlpha(first.pixel(margin + 80, margin + 10)), qAlpha(first.pixel(margin, margin)));
    EXPECT_GT(qAlpha(first.pixel(margin - 8, margin + 10)), 0);
}

TEST(Template3DPreview, DragKeepsAnglesInAFullTurnAndANewTemplateResetsThem)
{
    Template3DPreview preview(plate(200, 100, 2), 220);
    preview.resize(600, 280);
    preview.dragBy(QPointF(0, 1000)); // ten radians up
    EXPECT_GE(preview.alpha(), 0);
    EXPECT_LT(preview.alpha(), 2 * M_PI);
    EXPECT_NEAR(preview.alpha(), std::fmod(-0.56 - 10 + 4 * M_PI, 2 * M_PI), 1e-9);
    preview.dragBy(QPointF(-700, 0));
    EXPECT_GE(preview.beta(), 0);
    EXPECT_LT(preview.beta(), 2 * M_PI);

    const double alpha = preview.alpha();
    SupportTemplate edited = plate(250, 100, 2);
    preview.setTemplate(edited); // same id: the user's rotation stays
    EXPECT_EQ(preview.alpha(), alpha);
    SupportTemplate other = edited;
    other.id = QStringLiteral("t-other");
    preview.setTemplate(other);
    EXPECT_EQ(preview.alpha(), Template3DPreview::kInitialAlpha);
    EXPECT_EQ(preview.beta(), Template3DPreview::kInitialBeta);

    preview.dragBy(QPointF(30, 30));
    preview.resetButton()->click();
    EXPECT_EQ(preview.alpha(), Template3DPreview::kInitialAlpha);
    EXPECT_EQ(preview.resetButton()->toolTip(), QStringLiteral("Réinitialiser la vue 3D"));
    EXPECT_FALSE(preview.resetButton()->accessibleName().isEmpty());
}

TEST(Template3DPreview, AMouseDragOverTheBoxTurnsTheModel)
{
    Template3DPreview preview(saddle(60), 220);
    preview.resize(600, 280);
    preview.show();
    QWidget *box = preview.drawingBox();
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 80), box->mapToGlobal(QPointF(150, 80)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_NEAR(preview.beta(), 0.24 + 0.5, 1e-9);
    EXPECT_NEAR(preview.alpha(), -0.56 + 0.2 + 2 * M_PI, 1e-9);
}

// On a light page the model sits on a light board, and a theme switched while it is shown is
// followed at the next paint: a dark box in the beige theme read as a hole in the page.
TEST(Template3DPreview, TheBoardFollowsThePagesPalette)
{
    Template3DPreview preview(plate(200, 100, 2), 220);
    preview.resize(600, 280);
    const auto boardOn = [&](QColor page) {
        QPalette palette = preview.palette();
        palette.setColor(QPalette::Window, page);
        preview.setPalette(palette);
        preview.show();
        QImage image(preview.drawingBox()->size(), QImage::Format_ARGB32);
        preview.drawingBox()->render(&image);
        // A pixel of the board beside the model, inside the rounded frame.
        return image.pixelColor(12, image.height() - 12);
    };
    const QColor beigeBoard = boardOn(QColor(0xF1, 0xEC, 0xE2));
    EXPECT_GT(beigeBoard.lightnessF(), 0.5);
    EXPECT_EQ(beigeBoard.rgb(), preview.boxColors().background.rgb());
    const QColor darkBoard = boardOn(QColor(0x0E, 0x11, 0x14));
    EXPECT_EQ(darkBoard.rgb(), QColor(0x10, 0x15, 0x19).rgb());
}
