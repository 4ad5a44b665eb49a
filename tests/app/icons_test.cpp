/*
 * Renders the kinds of three icon families into images and checks their pixels. Each kind must
 * draw a distinct picture whose fully opaque pixels are only the asked colour. Painting must stay
 * inside its box and leave the painter's pen and transform as they were. Disabled icons must stay
 * faded yet legible in both themes. iconSets() adapts each family's paint call to one signature,
 * so the tests loop over the kinds as integers from 0 to count − 1.
 */
#include "app/shell/projects/project_icons.h"
#include "app/theme/tavol_theme.h"
#include "app/widgets/icons.h"
#include "app/workspace/workspace_icons.h"
#include "technical_view/technical_colors.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <vector>

using namespace tavolune;

namespace {

struct IconSet
{
    const char *name;
    // The last enumerator plus one; each integer below it is cast back to the family's enum.
    int count;
    std::function<void(QPainter &, int kind, qreal side, const QColor &)> paint;
};

std::vector<IconSet> iconSets()
{
    return {
        {"project", int(ProjectIcon::more) + 1,
         [](QPainter &p, int kind, qreal side, const QColor &color) {
             paintProjectIcon(p, ProjectIcon(kind), QRectF(0, 0, side, side), color);
         }},
        {"workspace", int(WorkspaceIcon::trash) + 1,
         [](QPainter &p, int kind, qreal side, const QColor &color) {
             paintWorkspaceIcon(p, WorkspaceIcon(kind), color, side);
         }},
        {"frame", int(IconKind::back) + 1,
         [](QPainter &p, int kind, qreal side, const QColor &color) {
             // The 24 px icon is asked for at a device pixel ratio of side / 24, so it is drawn at
             // full resolution, 48 px by default.
             p.drawPixmap(QRectF(0, 0, side, side),
                          lineIcon(IconKind(kind), color).pixmap(QSize(24, 24), side / 24.0),
                          QRectF());
         }},
    };
}

QImage render(const IconSet &set, int kind, const QColor &color, int side = 48)
{
    // Starts transparent, so pixels left untouched keep alpha 0 and only drawn ones count.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    set.paint(painter, kind, side, color);
    return image;
}

double contrast(const QColor &a, const QColor &b)
{
    // Values, not std::minmax: it answers references to its arguments, here temporaries.
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The contrast ratio of two relative luminances, from 1 for equal colours up to 21 for black
    // on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the icon's most covered pixel against the background it sits on.
double strokeContrast(const QPixmap &icon, const QColor &background)
{
    // Composited onto the opaque background so edges blend as on screen. The loop starts from 1.0,
    // the lowest possible ratio, and keeps the highest.
    QImage image(icon.size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.drawPixmap(QPointF(0, 0), icon);
    painter.end();
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    }
    return best;
}

} // namespace

// A drawing missing from the resources, a kind mapped to another kind's file, or a stroke the
// tint does not reach would all pass unnoticed on screen until someone looked.
TEST(LineIconsTest, EveryKindHasItsOwnDrawingInTheAskedColourOnly)
{
    const QColor color(0xC0, 0x40, 0x20);
    for (const IconSet &set : iconSets()) {
        std::vector<QImage> images;
        for (int kind = 0; kind < set.count; ++kind) {
            SCOPED_TRACE(testing::Message() << set.name << " icon " << kind);
            const QImage image = render(set, kind, color);
            int covered = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Antialiased edge pixels are skipped; only fully opaque pixels must match the
                    // colour exactly.
                    if (pixel.alpha() < 255)
                        continue;
                    ++covered;
                    ASSERT_EQ(pixel.rgb(), color.rgb()) << "at " << x << "," << y;
                }
            }
            // More than 40 opaque pixels are required, so an empty or near-empty drawing fails.
            EXPECT_GT(covered, 40);
            // Compared with every earlier kind of the same family, to catch two kinds sharing one
            // drawing.
            for (std::size_t other = 0; other < images.size(); ++other)
                EXPECT_NE(image, images[other]) << "same drawing as icon " << other;
            images.push_back(image);
        }
    }
}

TEST(LineIconsTest, PaintingStaysInItsBoxKeepsTheColoursAlphaAndLeavesThePainterAsItWas)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QPen pen(Qt::green, 3);
    painter.setPen(pen);
    painter.translate(10, 20);
    const QRectF box(0, 0, 30, 30);
    paintProjectIcon(painter, ProjectIcon::plus, box, QColor(0, 0, 255, 128));
    // The transform and pen set before the call must come back unchanged.
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(10, 20));
    EXPECT_EQ(painter.pen(), pen);
    painter.end();

    int maxAlpha = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha > 0) {
                // Pixel centres are tested, so every touched pixel must lie inside the box shifted
                // by the painter's 10, 20 offset.
                EXPECT_TRUE(box.translated(10, 20).contains(x + 0.5, y + 0.5)) << x << "," << y;
            }
            maxAlpha = std::max(maxAlpha, alpha);
        }
    }
    // With a colour of alpha 128, the most opaque pixel stays within rounding of 128.
    EXPECT_NEAR(maxAlpha, 128, 2);
}

// Undo and redo sit disabled on the title bar until there is something to undo: the faded icon
// must read as disabled next to an enabled one, and still be seen, in both themes.
TEST(LineIconsTest, DisabledIconsAreFadedButLegibleInBothThemes)
{
    for (const TavolTheme &theme : {TavolTheme::anthracite(), TavolTheme::beige()}) {
        struct Case
        {
            QIcon icon;
            QColor background;
        };
        const std::vector<Case> cases{
            {workspaceIcon(WorkspaceIcon::undo, theme.titleBarText), theme.titleBarBackground},
            {projectIcon(ProjectIcon::openFolder, theme.onSurface), theme.surface},
            {lineIcon(IconKind::back, theme.titleBarText), theme.titleBarBackground},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(theme.dark ? "anthracite" : "beige");
            for (qreal ratio : {1.0, 2.0}) {
                const double normal = strokeContrast(
                    c.icon.pixmap(QSize(24, 24), ratio, QIcon::Normal), c.background);
                const double disabled = strokeContrast(
                    c.icon.pixmap(QSize(24, 24), ratio, QIcon::Disabled), c.background);
                // Checked at ratios 1 and 2: the disabled stroke must reach at least 3:1 against
                // its background, and the normal one more than 1.5 times the disabled ratio.
                EXPECT_GE(disabled, 3.0) << "ratio " << ratio;
                EXPECT_GT(normal, disabled * 1.5) << "ratio " << ratio;
            }
        }
    }
}
