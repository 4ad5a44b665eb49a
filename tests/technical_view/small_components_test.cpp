/*
 * Checks the small pieces around the technical view. Those are the easing curve and the axes
 * illustration it animates, AxesPainter's repaint rule, and the origin-corner selector. The
 * legend, the axis key and the small heading are checked too. The selector tests show that it only
 * reports corner taps and switch flips. What it shows changes only when its owner calls
 * setOriginCorner or setSwapXY back. Colours are checked against TechnicalColors for the page
 * background the widget sits on.
 */
#include "technical_view/axes_painter.h"
#include "technical_view/axis_key.h"
#include "technical_view/legend.h"
#include "technical_view/room_axes_selector.h"
#include "technical_view/small_heading.h"
#include "technical_view/technical_colors.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavolune;

TEST(EaseOutCubic, RunsFromZeroToOneAndStartsFast)
{
    // Both ends are exact; at t = 0.1 more than a quarter of the way is already covered, which is
    // what starting fast means here.
    EXPECT_DOUBLE_EQ(easeOutCubic(0), 0);
    EXPECT_DOUBLE_EQ(easeOutCubic(1), 1);
    EXPECT_NEAR(easeOutCubic(0.5), 0.8761, 2e-3);
    EXPECT_GT(easeOutCubic(0.1), 0.25);
}

TEST(AxesIllustration, AxesGrowOneAfterTheOther)
{
    const QSizeF size(300, 200);
    // Nothing is drawn yet but the 14 grid lines and the origin dot. The origin (129, 114) is 0.43
    // of 300 and 0.57 of 200, and the first grid line spans x 25 to 275, 66 px above it.
    const AxesIllustration start = axesIllustration(size, 0);
    EXPECT_EQ(start.gridLines.size(), 14);
    EXPECT_TRUE(start.axes.isEmpty());
    EXPECT_DOUBLE_EQ(start.dotRadius, 5);
    EXPECT_EQ(start.origin, QPointF(129, 114));
    EXPECT_EQ(start.gridLines.first(), QLineF(25, 114 - 66, 275, 114 - 66));

    // Each axis takes a third of t, so at 1/3 X alone is drawn and complete, ending at x 258,
    // which is 0.86 of 300.
    const AxesIllustration third = axesIllustration(size, 1.0 / 3);
    ASSERT_EQ(third.axes.size(), 1);
    EXPECT_EQ(third.axes[0].letter, QStringLiteral("X"));
    EXPECT_TRUE(third.axes[0].complete);
    EXPECT_NEAR(third.axes[0].line.p2().x(), 258, 1e-9);

    const AxesIllustration end = axesIllustration(size, 1);
    ASSERT_EQ(end.axes.size(), 3);
    for (const auto &axis : end.axes)
        EXPECT_TRUE(axis.complete);
    // Z's letter sits 8 px higher than the rule for the others.
    EXPECT_NEAR(end.axes[2].letterTopLeft.y(), 0.12 * 200 - 9 - 8, 1e-9);
}

TEST(AxesIllustration, ArrowheadShowsBeforeTheLineReachesItsEnd)
{
    // Y's own progress is 0.9 at t = (1 + 0.9) / 3.
    const AxesIllustration art = axesIllustration(QSizeF(300, 200), 1.9 / 3);
    // Y is flagged complete and its arrowhead already sits at the final end (36, 152), while its
    // line still stops short of it. Complete here follows the arrowhead, not the line.
    ASSERT_EQ(art.axes.size(), 2);
    const auto &y = art.axes[1];
    EXPECT_TRUE(y.complete);
    const QPointF end(0.12 * 300, 0.76 * 200);
    EXPECT_EQ(y.headA.p1(), end);
    EXPECT_GT(QLineF(y.line.p2(), end).length(), 0.01);
}

TEST(AxesPainter, RepaintsOnlyWhenTheProgressChanges)
{
    // Equal progress means no repaint.
    EXPECT_FALSE(AxesPainter(0.5).shouldRepaint(AxesPainter(0.5)));
    EXPECT_TRUE(AxesPainter(0.5).shouldRepaint(AxesPainter(0.4)));
}

TEST(RoomAxesSelector, ReportsEveryCornerTapAndLeavesTheValueToItsOwner)
{
    // The only text given is the heading; any other key shows as the key itself.
    const Strings texts(QStringLiteral("fr"),
                        {{QStringLiteral("coordinateSystem"), QStringLiteral("Repère")}});
    RoomAxesSelector selector(texts);
    selector.setOriginCorner(OriginCorner::topRight);
    QList<OriginCorner> reported;
    QObject::connect(&selector, &RoomAxesSelector::originChanged,
                     [&](OriginCorner c) { reported.append(c); });
    selector.show();

    OriginCornerButton *topRight = selector.cornerButton(OriginCorner::topRight);
    ASSERT_NE(topRight, nullptr);
    EXPECT_EQ(topRight->text(), QStringLiteral("Haut droite"));
    EXPECT_TRUE(topRight->isSelectedCorner());
    // Tapping the corner that is already selected still emits originChanged, and no tap moves the
    // selection by itself.
    QTest::mouseClick(topRight, Qt::LeftButton);
    QTest::mouseClick(selector.cornerButton(OriginCorner::bottomLeft), Qt::LeftButton);
    EXPECT_EQ(reported, (QList<OriginCorner>{OriginCorner::topRight, OriginCorner::bottomLeft}));
    EXPECT_TRUE(topRight->isSelectedCorner()); // until the owner sets the new corner
    selector.setOriginCorner(OriginCorner::bottomLeft);
    EXPECT_FALSE(topRight->isSelectedCorner());
    EXPECT_TRUE(selector.cornerButton(OriginCorner::bottomLeft)->isSelectedCorner());

    QStringList labels;
    for (const QLabel *label : selector.findChildren<QLabel *>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Repère")));
    EXPECT_TRUE(labels.contains(QStringLiteral("originHelp"))); // a missing key shows as itself
}

TEST(RoomAxesSelector, SwapSwitchReportsTheNewValue)
{
    RoomAxesSelector selector(Strings(QStringLiteral("en"), {}));
    QList<bool> reported;
    // The handler writes the value back, which is what keeps the switch checked afterwards.
    QObject::connect(&selector, &RoomAxesSelector::swapChanged, [&](bool swap) {
        reported.append(swap);
        selector.setSwapXY(swap);
    });
    selector.swapSwitch()->click();
    EXPECT_EQ(reported, QList<bool>{true});
    EXPECT_TRUE(selector.swapSwitch()->isChecked());
    // The corner labels do not change with the swap.
    EXPECT_EQ(selector.cornerButton(OriginCorner::bottomRight)->text(),
              QStringLiteral("Bottom right"));

    RoomAxesSelector ignoring(Strings(QStringLiteral("en"), {}));
    // Without a listener that calls setSwapXY, the click is undone and the switch shows the held
    // value again.
    ignoring.swapSwitch()->click(); // nobody listens: the shown value stays the held one
    EXPECT_FALSE(ignoring.swapSwitch()->isChecked());
}

TEST(RoomAxesSelector, FocusedCornerShowsARing)
{
    RoomAxesSelector selector(Strings(QStringLiteral("en"), {}));
    selector.show();
    selector.activateWindow();
    // The window must be active for setFocus to take effect, so the test stops here if it never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selector));
    OriginCornerButton *corner = selector.cornerButton(OriginCorner::topLeft);
    selector.swapSwitch()->setFocus();
    ASSERT_FALSE(corner->hasFocus());
    // The same pixel is grabbed before and after focus: x 1, halfway down the button.
    const QImage plain = corner->grab().toImage();
    corner->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(corner->hasFocus());
    const QImage focused = corner->grab().toImage();
    // The ring's colour along the left edge, halfway down, in the variant of the page it is on.
    const QRgb ring = TechnicalColors::forBackground(selector.palette().color(QPalette::Window))
                          .focusRing.rgba();
    EXPECT_NE(plain.pixel(1, plain.height() / 2), ring);
    EXPECT_EQ(focused.pixel(1, focused.height() / 2), ring);
}

TEST(SmallComponents, KeepTheirInputs)
{
    const Legend legend(QColor::fromRgba(0xFFE9A35C), QStringLiteral("Sol"), Qt::white);
    EXPECT_EQ(legend.text(), QStringLiteral("Sol"));
    // The legend's size hint must exceed 14 px, so the text adds width.
    EXPECT_GT(legend.sizeHint().width(), 14);
    const AxisKey key(QStringLiteral("Y"), QColor::fromRgba(0xFFD56767));
    EXPECT_EQ(key.size(), QSize(24, 24));
    // The heading's grey is the drawing's help text of the page it is on: darker on a light page.
    for (const QColor &page : {QColor::fromRgba(0xFF0E1114), QColor::fromRgba(0xFFF1ECE2)}) {
        QWidget parent;
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, page);
        parent.setPalette(palette);
        const SmallHeading heading(QStringLiteral("SUPPORTS"), &parent);
        const QColor grey = heading.palette().color(QPalette::WindowText);
        EXPECT_EQ(grey, TechnicalColors::forBackground(page).helpText);
        // The heading's grey must also keep at least kTextContrast against the page.
        EXPECT_GE(contrastRatio(grey, page), kTextContrast);
    }
    // Without a parent, only the letter spacing, about 1.2, is checked.
    const SmallHeading heading(QStringLiteral("SUPPORTS"));
    EXPECT_NEAR(heading.font().letterSpacing(), 1.2, 0.02);
}
