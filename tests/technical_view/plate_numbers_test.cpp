/*
 * Tests the numbering of plates in the drawing: plateNumberText, the BadgeIndex that finds badges
 * too close to others, and placePlateNumbers. placePlateNumbers puts each in-sight plate's number
 * inside a plate large enough to carry it, or else in a badge beside the plate with a leader line
 * back to it. referencePlacement restates those rules as a plain search over every badge placed so
 * far, and the indexed placement is held to it exactly on crowded random pictures. The other tests
 * pin single rules with boxes worked out by hand.
 */
#include "technical_view/badge_index.h"
#include "technical_view/plate_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace tavolune;

namespace {

const QSizeF kCanvas(800, 600);
// The badge sizes used below follow from this width of 14: 14 + 8 = 22 for a badge inside, and 14
// + 10 = 24 for one beside.
const QSizeF kText(14, 15); // a two-digit number

// Arguments in PlateLabel's field order: the anchor point, the plate outline on screen, a colour,
// the number text, and whether the number may go inside.
PlateLabel label(QPointF point, QRectF bounds, bool inside, QString text = QStringLiteral("12"))
{
    return PlateLabel{point, bounds, QColor(Qt::red), std::move(text), inside};
}

// A w × h rectangle centred on p; for example around((200, 200), 66, 54) is (167, 173, 66, 54).
QRectF around(QPointF p, double w, double h)
{
    return QRectF(p.x() - w / 2, p.y() - h / 2, w, h);
}

// Fills only the three fields the comparisons read; leader and textTopLeft stay at their defaults.
PlacedNumber placedAt(int index, bool inside, QRectF badge)
{
    PlacedNumber placed;
    placed.labelIndex = index;
    placed.inside = inside;
    placed.badge = badge;
    return placed;
}

// The rules spelled out with a plain list of placed badges, to hold the indexed placement to.
QList<PlacedNumber> referencePlacement(const QList<PlateLabel> &labels, const QList<QSizeF> &sizes,
                                       QSizeF canvas)
{
    // occupied holds every badge placed so far, in placement order. collides grows each one by 3
    // px on all sides and tests strict overlap, so a candidate that only touches the grown edge is
    // free.
    QList<QRectF> occupied;
    auto collides = [&](const QRectF &b) {
        for (const QRectF &o : occupied) {
            const QRectF g = o.adjusted(-3, -3, 3, 3);
            if (g.right() > b.left() && b.right() > g.left() && g.bottom() > b.top()
                && b.bottom() > g.top())
                return true;
        }
        return false;
    };
    const QRectF canvasRect(QPointF(0, 0), canvas);
    // A label is in sight if its outline meets the canvas. An empty outline, such as a plate seen
    // edge-on with zero height, instead counts as in sight if its point lies on the canvas.
    auto inSight = [&](const PlateLabel &l) {
        return l.bounds.isEmpty() ? canvasRect.contains(l.point) : l.bounds.intersects(canvasRect);
    };
    // Outlines of in-sight plates, grown by 3 px. Beside-badges from the first four candidates
    // must not cover them; plates out of sight never block.
    QList<QRectF> plates;
    for (const PlateLabel &l : labels)
        if (inSight(l))
            plates.append(l.bounds.adjusted(-3, -3, 3, 3));
    auto onPlate = [&](const QRectF &b) {
        for (const QRectF &g : plates)
            if (g.right() > b.left() && b.right() > g.left() && g.bottom() > b.top()
                && b.bottom() > g.top())
                return true;
        return false;
    };
    // The edges keep 2 px free, and the top keeps 34 px free for the title band.
    auto outside = [&](const QRectF &b) {
        return b.left() < 2 || b.right() > canvas.width() - 2 || b.top() < 34
               || b.bottom() > canvas.height() - 2;
    };
    QList<PlacedNumber> placed;
    QList<int> pending;
    // First pass, in label order. A number allowed inside gets a badge centred on its point, only
    // when the plate is at least three badges wide and three badges high and the badge clears
    // those already placed. Every other label waits for the second pass, so numbers inside are
    // placed before any number beside.
    for (int i = 0; i < labels.size(); ++i) {
        if (!inSight(labels[i]))
            continue;
        // For a 14 px text: 14 + 8 = 22, above the 19 px minimum, so the badge is 22 × 18.
        const double w = std::max(sizes[i].width() + 8, 19.0);
        const QRectF b(labels[i].point.x() - w / 2, labels[i].point.y() - 9, w, 18);
        const bool large = labels[i].bounds.width() >= 3 * w && labels[i].bounds.height() >= 3 * 18;
        if (labels[i].inside && large && !collides(b)) {
            occupied.append(b);
            placed.append(placedAt(i, true, b));
        } else {
            pending.append(i);
        }
    }
    // Second pass, in deferred order. Four candidates are tried: right, left, above, then below
    // the outline, each 7 px off it and 19 px high. The first that keeps the margins, clears every
    // badge and covers no plate wins.
    for (int i : pending) {
        const PlateLabel &l = labels[i];
        // For a 14 px text: 14 + 10 = 24, above the 20 px minimum.
        const double w = std::max(sizes[i].width() + 10, 20.0);
        std::optional<QRectF> found;
        for (const QRectF &b : {QRectF(l.bounds.right() + 7, l.point.y() - 9.5, w, 19),
                                QRectF(l.bounds.left() - w - 7, l.point.y() - 9.5, w, 19),
                                QRectF(l.point.x() - w / 2, l.bounds.top() - 7 - 19, w, 19),
                                QRectF(l.point.x() - w / 2, l.bounds.bottom() + 7, w, 19)}) {
            if (!found && !outside(b) && !collides(b) && !onPlate(b))
                found = b;
        }
        // If all four fail, rows 22 px apart are tried outward from the point's row, right of the
        // plate and then left of it. These rows obey the margins and the badges but may cover
        // plates. On a 600 px canvas, k = ceil(600 / 22) = 28 rows each way.
        const int k = int(std::ceil(canvas.height() / 22));
        for (int r = 0; r <= k && !found; ++r) {
            // Row 0 is tried once; after that, r rows up comes before r rows down.
            for (int offset : r == 0 ? QList<int>{0} : QList<int>{-r, r}) {
                const double top = l.point.y() - 9.5 + 22 * offset;
                for (double left : {l.bounds.right() + 7, l.bounds.left() - w - 7}) {
                    const QRectF b(left, top, w, 19);
                    if (outside(b) || collides(b))
                        continue;
                    found = b;
                    break;
                }
                if (found)
                    break;
            }
        }
        // Last resort: a grid from (2, 36), stepping w + 4 across and 23 down, that checks only
        // badges. The loop bounds keep it inside the margins and the title band.
        for (double top = 36; !found && top + 19 < canvas.height() - 2; top += 23) {
            for (double left = 2; left + w < canvas.width() - 2; left += w + 4) {
                if (!collides(QRectF(left, top, w, 19))) {
                    found = QRectF(left, top, w, 19);
                    break;
                }
            }
        }
        // A label that finds no place at all is dropped, so the result can be shorter than the
        // list of labels in sight.
        if (found) {
            occupied.append(*found);
            placed.append(placedAt(i, false, *found));
        }
    }
    return placed;
}

} // namespace

TEST(PlateNumberText, IsTheListPositionCountedFromOne)
{
    // Index 0 is shown as 1, and larger indices have no cap or padding.
    EXPECT_EQ(plateNumberText(0), QStringLiteral("1"));
    EXPECT_EQ(plateNumberText(9), QStringLiteral("10"));
    EXPECT_EQ(plateNumberText(1499), QStringLiteral("1500"));
}

TEST(BadgeIndex, CollidesWithinThreePixelsAndAllowsTouchingTheGrownRectangle)
{
    BadgeIndex index(kCanvas);
    // Grown by 3 px, this badge blocks x from 97 to 123 and y from 97 to 121. A candidate starting
    // at x 123 or ending at y 97 only touches it; one starting at x 122 or y 120 overlaps.
    index.add(QRectF(100, 100, 20, 18));
    const struct
    {
        const char *name;
        QRectF candidate;
        bool collides;
    } cases[] = {
        {"overlapping", QRectF(110, 105, 20, 18), true},
        {"2 px to the right", QRectF(122, 100, 20, 18), true},
        {"touching the grown edge on the right", QRectF(123, 100, 20, 18), false},
        {"touching the grown edge above", QRectF(100, 61, 20, 36), false},
        {"1 px into the grown edge below", QRectF(100, 120, 20, 18), true},
        {"far away", QRectF(600, 400, 20, 18), false},
        {"outside the canvas, far from it", QRectF(-500, -500, 20, 18), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(index.collides(c.candidate), c.collides) << c.name;

    // Badges outside the canvas are still found.
    index.add(QRectF(-300, 900, 20, 18));
    EXPECT_TRUE(index.collides(QRectF(-290, 905, 5, 5)));
    // A support at a position that is no number places nothing there, and breaks nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    index.add(QRectF(nan, nan, 20, 18));
    EXPECT_FALSE(index.collides(QRectF(nan, 10, 20, 18)));
}

TEST(PlacePlateNumbers, OnlyAPlateThreeTimesTheBadgeCarriesItsNumber)
{
    // The badge of "12" is 22 × 18: the plate must reach 66 × 54 for its outline, and so its turn,
    // to stay readable around the number.
    const struct
    {
        const char *name;
        QSizeF plate;
        bool inside;
    } cases[] = {{"large", {80, 60}, true},
                 {"exactly three times", {66, 54}, true},
                 {"too narrow", {60, 60}, false},
                 {"too low", {80, 50}, false},
                 {"smaller than the badge", {12, 40}, false}};
    // "exactly three times" checks that the limits are inclusive: 66 = 3 × 22 and 54 = 3 × 18. One
    // side short by a few pixels pushes the number outside.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF p(200, 200);
        const QList<PlacedNumber> placed = placePlateNumbers(
            {label(p, around(p, c.plate.width(), c.plate.height()), true)}, {kText}, kCanvas);
        ASSERT_EQ(placed.size(), 1);
        EXPECT_EQ(placed[0].inside, c.inside);
        if (c.inside) {
            // A 22 × 18 badge centred on (200, 200) starts at (189, 191). The 14 × 15 text is
            // centred in it, at 4 px in and 1.5 px down.
            EXPECT_EQ(placed[0].badge, QRectF(189, 191, 22, 18));
            EXPECT_EQ(placed[0].textTopLeft, QPointF(193, 192.5));
        } else {
            // Off the plate, clear of its outline, with a leader back to it.
            EXPECT_FALSE(placed[0].badge.intersects(around(p, c.plate.width(), c.plate.height())));
            EXPECT_EQ(placed[0].leader.p1(), p);
        }
    }
}

TEST(PlacePlateNumbers, SecondCloseFloorPlateGoesBesideOnTheRight)
{
    const QRectF boundsA = around(QPointF(200, 200), 100, 80);
    const QRectF boundsB = around(QPointF(215, 200), 100, 80);
    const QList<PlateLabel> labels{label(QPointF(200, 200), boundsA, true),
                                   label(QPointF(215, 200), boundsB, true)};
    // B's point is only 15 px right of A's, so B's centred badge would overlap A's. B is deferred
    // and goes right of its outline: x 265 + 7 = 272, top 200 − 9.5 = 190.5.
    const QList<PlacedNumber> placed = placePlateNumbers(labels, {kText, kText}, kCanvas);
    ASSERT_EQ(placed.size(), 2);
    EXPECT_TRUE(placed[0].inside);
    EXPECT_FALSE(placed[1].inside);
    EXPECT_EQ(placed[1].badge, QRectF(boundsB.right() + 7, 190.5, 24, 19));
    // The leader reaches the badge's near side, at its middle.
    EXPECT_EQ(placed[1].leader, QLineF(QPointF(215, 200), QPointF(boundsB.right() + 7, 200)));
}

TEST(PlacePlateNumbers, BesideCandidatesGoRoundThePlateAndCoverNoOtherPlate)
{
    const QPointF p(400, 300);
    const QRectF bounds = around(p, 20, 20);
    // The outline spans 390 to 410 in x and 290 to 310 in y, giving right 410 + 7, left 390 − 7 −
    // 24, above 290 − 7 − 19 and below 310 + 7. Side badges start at 300 − 9.5, and the badges
    // above and below at 400 − 12.
    const QRectF right(417, 290.5, 24, 19), left(359, 290.5, 24, 19), above(388, 264, 24, 19),
        below(388, 317, 24, 19);
    struct Case
    {
        const char *name;
        QList<QRectF> plates; // other plates in the way
        QRectF expected;
        QPointF leaderEnd;
    };
    const Case cases[] = {
        {"free: right", {}, right, {417, 300}},
        {"a plate on the right: left", {right}, left, {383, 300}},
        {"plates on both sides: above", {right, left}, above, {400, 283}},
        {"above too: below", {right, left, above}, below, {400, 317}},
        // With every side on a plate, the rows beside it that only avoid other numbers.
        {"all four on plates: the first row after all",
         {right, left, above, below},
         right,
         {417, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The support comes first, so the other plates' own numbers are placed after it.
        QList<PlateLabel> labels{label(p, bounds, false)};
        QList<QSizeF> sizes{kText};
        for (const QRectF &plate : c.plates) {
            // Each blocking plate's outline is exactly one candidate box, so it covers that side
            // and no other.
            labels.append(label(plate.center(), plate, false));
            sizes.append(kText);
        }
        const QList<PlacedNumber> placed = placePlateNumbers(labels, sizes, kCanvas);
        ASSERT_FALSE(placed.isEmpty());
        ASSERT_EQ(placed[0].labelIndex, 0);
        EXPECT_EQ(placed[0].badge, c.expected);
        EXPECT_EQ(placed[0].leader, QLineF(p, c.leaderEnd));
    }
}

TEST(PlacePlateNumbers, NumbersStayOutOfTheTitleBandAndInsideTheCanvas)
{
    // Near the top: places with a top under 34 are refused, so the number goes below the plate.
    const QList<PlacedNumber> top = placePlateNumbers(
        {label(QPointF(300, 30), around(QPointF(300, 30), 20, 10), false)}, {kText}, kCanvas);
    ASSERT_EQ(top.size(), 1);
    // The outline spans y 25 to 35. The right and left candidates start at 20.5 and the one above
    // at −1, all above 34, so the badge goes below at 35 + 7.
    EXPECT_DOUBLE_EQ(top[0].badge.top(), 35 + 7);
    EXPECT_EQ(top[0].leader.p2(), QPointF(300, 42));

    // At the right edge: the left side is used.
    const QRectF edgeBounds = around(QPointF(790, 300), 10, 10);
    const QList<PlacedNumber> edge
        = placePlateNumbers({label(QPointF(790, 300), edgeBounds, false)}, {kText}, kCanvas);
    ASSERT_EQ(edge.size(), 1);
    // The outline runs from 785 to 795. A badge on the right would end at 795 + 7 + 24 = 826, past
    // 798, so the left is used and ends at 785 − 7 = 778.
    EXPECT_DOUBLE_EQ(edge[0].badge.right(), edgeBounds.left() - 7);
    EXPECT_EQ(edge[0].leader.p2(), QPointF(edge[0].badge.right(), 300));
}

TEST(PlacePlateNumbers, OnlyPlatesInSightGetANumber)
{
    // A zoomed or panned view: plates beyond each edge get no number, and so no leader line
    // across the drawing and no badge piled at a corner; those in sight keep theirs as if the
    // others did not exist.
    const struct
    {
        const char *name;
        QPointF point;
        QRectF bounds;
        bool inSight;
    } cases[] = {
        {"far above and left", {-400, -400}, around({-400, -400}, 10, 10), false},
        {"beyond the right edge", {830, 300}, around({830, 300}, 40, 20), false},
        {"below the bottom edge", {400, 640}, around({400, 640}, 40, 20), false},
        {"seen edge-on, outside", {-30, 200}, QRectF(-50, 200, 40, 0), false},
        {"in the middle", {400, 300}, around({400, 300}, 20, 20), true},
        {"half over the left edge", {5, 200}, around({5, 200}, 30, 20), true},
        {"seen edge-on, inside", {600, 500}, QRectF(580, 500, 40, 0), true},
        {"near the top-left corner", {60, 60}, around({60, 60}, 20, 20), true},
    };
    QList<PlateLabel> all, shown;
    QList<QSizeF> allSizes, shownSizes;
    QList<int> shownIndex;
    for (const auto &c : cases) {
        all.append(label(c.point, c.bounds, false));
        allSizes.append(kText);
        // inView must agree with the case's own flag; for the edge-on outlines of zero height, the
        // point alone decides.
        EXPECT_EQ(inView(all.last(), kCanvas), c.inSight) << c.name;
        if (c.inSight) {
            shownIndex.append(int(all.size()) - 1);
            shown.append(all.last());
            shownSizes.append(kText);
        }
    }
    // Placing all labels and placing only the visible ones must give the same badges, so plates
    // out of sight neither block nor take space.
    const QList<PlacedNumber> placed = placePlateNumbers(all, allSizes, kCanvas);
    const QList<PlacedNumber> alone = placePlateNumbers(shown, shownSizes, kCanvas);
    ASSERT_EQ(placed.size(), shown.size());
    ASSERT_EQ(alone.size(), shown.size());
    // No label here may go inside, so every number comes from the second pass in label order, and
    // the i-th placed entry pairs with the i-th shown label.
    for (int i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(cases[placed[i].labelIndex].name);
        EXPECT_EQ(placed[i].labelIndex, shownIndex[i]);
        EXPECT_EQ(placed[i].badge, alone[i].badge);
        EXPECT_EQ(placed[i].leader, alone[i].leader);
        // Every badge sits next to its own plate.
        EXPECT_LT(placed[i].leader.length(), 40);
    }
}

TEST(PlacePlateNumbers, AFullCanvasLeavesNumbersOut)
{
    const QSizeF tiny(100, 80);
    QList<PlateLabel> labels;
    QList<QSizeF> sizes;
    // Twenty small plates on one spot in a 100 × 80 canvas. Below the 34 px band, the grid
    // fallback has only one row, from y 36, with room for three 24 px badges, so some numbers must
    // be dropped.
    for (int i = 0; i < 20; ++i) {
        labels.append(label(QPointF(50, 50), around(QPointF(50, 50), 4, 4), false));
        sizes.append(kText);
    }
    const QList<PlacedNumber> placed = placePlateNumbers(labels, sizes, tiny);
    EXPECT_LT(placed.size(), labels.size());
    EXPECT_GT(placed.size(), 0);
}

TEST(PlacePlateNumbers, IndexedPlacementMatchesTheRulesOnCrowdedPictures)
{
    // Many labels, most of them crowded, some off the canvas, mixed widths: every badge lands
    // exactly where the rules spelled out naively put it.
    std::mt19937 random(7);
    // The seed is fixed, so every run sees the same pictures. Points spill 100 px past the sides
    // and 60 px past the top and bottom, so some labels are out of sight, and the outlines range
    // from 2 to 60 px on each side.
    std::uniform_real_distribution<double> x(-100, 900), y(-60, 660), size(2, 60);
    for (int round = 0; round < 3; ++round) {
        QList<PlateLabel> labels;
        QList<QSizeF> sizes;
        for (int i = 0; i < 900; ++i) {
            const QPointF p(x(random), y(random));
            // Every third label may go inside, and every fifth text is 21 px wide, so badges of 29
            // and 31 px mix with 22 and 24 px ones.
            labels.append(label(p, around(p, size(random), size(random)), i % 3 == 0));
            sizes.append(QSizeF(i % 5 == 0 ? 21 : 14, 15));
        }
        const QList<PlacedNumber> fast = placePlateNumbers(labels, sizes, kCanvas);
        const QList<PlacedNumber> slow = referencePlacement(labels, sizes, kCanvas);
        ASSERT_EQ(fast.size(), slow.size());
        for (int i = 0; i < fast.size(); ++i) {
            // Order, inside flag and badge must agree exactly, entry by entry; the first mismatch
            // stops the round and reports its position.
            ASSERT_EQ(fast[i].labelIndex, slow[i].labelIndex) << i;
            ASSERT_EQ(fast[i].inside, slow[i].inside) << i;
            ASSERT_EQ(fast[i].badge, slow[i].badge) << i;
        }
    }
}
