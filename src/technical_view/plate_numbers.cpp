#include "technical_view/plate_numbers.h"

#include "technical_view/badge_index.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavolune {

namespace {

constexpr double kInsideHeight = 18;
constexpr double kBesideHeight = 19;
constexpr double kRowStep = 22;
constexpr double kTitleBand = 34;
constexpr double kEdge = 2;
constexpr double kGap = 7;
constexpr double kScanTop = 36;
constexpr double kScanRowStep = 23;
constexpr double kScanColumnGap = 4;
// A plate carries its own number only when it is this many times the badge's size each way:
// smaller, the badge would hide the outline and with it the plate's turn.
constexpr double kCarryFactor = 3;

// The last-resort scan walks the same lattice for every badge of one width, and placed badges
// are never removed: a position found taken stays taken. Remembering where the previous scan of
// that width stopped keeps the scans linear overall while finding the same first free place.
class FallbackScan
{
public:
    FallbackScan(QSizeF canvas)
        : m_canvas(canvas)
    {}

    std::optional<QRectF> find(double width, const BadgeIndex &index)
    {
        Cursor &cursor = m_cursors[width];
        const double step = width + kScanColumnGap;
        for (; kScanTop + kScanRowStep * cursor.row + kBesideHeight < m_canvas.height() - kEdge;
             ++cursor.row, cursor.column = 0) {
            const double top = kScanTop + kScanRowStep * cursor.row;
            for (; kEdge + step * cursor.column + width < m_canvas.width() - kEdge;
                 ++cursor.column) {
                const QRectF candidate(kEdge + step * cursor.column, top, width, kBesideHeight);
                if (!index.collides(candidate))
                    return candidate;
            }
        }
        return std::nullopt;
    }

private:
    struct Cursor
    {
        int row = 0;
        int column = 0;
    };
    QSizeF m_canvas;
    QHash<double, Cursor> m_cursors;
};

std::optional<PlacedNumber> plateNumber(const PlateLabel &label, QSizeF textSize,
                                        const BadgeIndex &index)
{
    const double w = std::max(textSize.width() + 8, 19.0);
    if (label.bounds.width() < kCarryFactor * w
        || label.bounds.height() < kCarryFactor * kInsideHeight)
        return std::nullopt;
    const QRectF badge(label.point.x() - w / 2, label.point.y() - kInsideHeight / 2, w,
                       kInsideHeight);
    if (index.collides(badge))
        return std::nullopt;
    PlacedNumber placed;
    placed.inside = true;
    placed.badge = badge;
    placed.textTopLeft = label.point - QPointF(textSize.width() / 2, textSize.height() / 2);
    return placed;
}

// The leader ends on the badge's side that faces the support.
QPointF leaderEnd(QPointF support, const QRectF &badge)
{
    const QPointF centre = badge.center();
    if (badge.left() > support.x())
        return QPointF(badge.left(), centre.y());
    if (badge.right() < support.x())
        return QPointF(badge.right(), centre.y());
    return badge.bottom() <= support.y() ? QPointF(centre.x(), badge.bottom())
                                         : QPointF(centre.x(), badge.top());
}

std::optional<PlacedNumber> besideNumber(const PlateLabel &label, QSizeF textSize,
                                         const BadgeIndex &index, const BadgeIndex &plates,
                                         QSizeF canvas, FallbackScan &scan)
{
    const double w = std::max(textSize.width() + 10, 20.0);
    const int rowsEachWay = int(std::ceil(canvas.height() / kRowStep));
    const double rightLeft = label.bounds.right() + kGap;
    const double leftLeft = label.bounds.left() - w - kGap;
    auto onCanvas = [&](const QRectF &r) {
        return r.top() >= kTitleBand && r.bottom() <= canvas.height() - kEdge && r.left() >= kEdge
               && r.right() <= canvas.width() - kEdge;
    };

    std::optional<QRectF> found;
    // Right beside the plate, on no other plate, so that every outline in sight stays whole.
    const double middle = label.point.y() - kBesideHeight / 2;
    const QRectF near[]
        = {QRectF(rightLeft, middle, w, kBesideHeight), QRectF(leftLeft, middle, w, kBesideHeight),
           QRectF(label.point.x() - w / 2, label.bounds.top() - kGap - kBesideHeight, w,
                  kBesideHeight),
           QRectF(label.point.x() - w / 2, label.bounds.bottom() + kGap, w, kBesideHeight)};
    for (const QRectF &candidate : near) {
        if (onCanvas(candidate) && !index.collides(candidate) && !plates.collides(candidate)) {
            found = candidate;
            break;
        }
    }
    // A candidate must stay inside the canvas, below the title band. Plain bounds rather than a
    // rectangle for each of the many candidates refused in a crowded drawing.
    auto tryRow = [&](int offset) {
        const double top = label.point.y() - kBesideHeight / 2 + kRowStep * offset;
        const double bottom = top + kBesideHeight;
        if (top < kTitleBand || bottom > canvas.height() - kEdge)
            return false;
        for (double left : {rightLeft, leftLeft}) {
            const double right = left + w;
            if (left >= kEdge && right <= canvas.width() - kEdge
                && !index.collides(left, top, right, bottom)) {
                found = QRectF(left, top, w, kBesideHeight);
                return true;
            }
        }
        return false;
    };
    // Rows above come before rows below at each distance.
    if (!found && !tryRow(0)) {
        for (int i = 1; i <= rowsEachWay; ++i) {
            if (tryRow(-i) || tryRow(i))
                break;
        }
    }
    if (!found)
        found = scan.find(w, index);
    if (!found)
        return std::nullopt;

    PlacedNumber placed;
    placed.badge = *found;
    const QPointF centre = found->center();
    placed.leader = QLineF(label.point, leaderEnd(label.point, *found));
    placed.textTopLeft = centre - QPointF(textSize.width() / 2, textSize.height() / 2);
    return placed;
}

} // namespace

bool inView(const PlateLabel &label, QSizeF canvasSize)
{
    const QRectF canvas(QPointF(0, 0), canvasSize);
    // A plate seen edge-on has an empty outline: its position decides.
    return label.bounds.isEmpty() ? canvas.contains(label.point) : label.bounds.intersects(canvas);
}

QString plateNumberText(qsizetype listPosition)
{
    return QString::number(listPosition + 1);
}

QList<PlacedNumber> placePlateNumbers(const QList<PlateLabel> &labels,
                                      const QList<QSizeF> &textSizes, QSizeF canvasSize)
{
    QList<PlacedNumber> placed;
    placed.reserve(labels.size());
    BadgeIndex index(canvasSize);
    BadgeIndex plates(canvasSize);
    QList<int> pending;

    for (int i = 0; i < labels.size(); ++i) {
        if (!inView(labels[i], canvasSize))
            continue;
        plates.add(labels[i].bounds);
        if (labels[i].inside) {
            if (auto number = plateNumber(labels[i], textSizes[i], index)) {
                number->labelIndex = i;
                index.add(number->badge);
                placed.append(*number);
                continue;
            }
        }
        pending.append(i);
    }

    FallbackScan scan(canvasSize);
    for (int i : pending) {
        if (auto number = besideNumber(labels[i], textSizes[i], index, plates, canvasSize, scan)) {
            number->labelIndex = i;
            index.add(number->badge);
            placed.append(*number);
        }
    }
    return placed;
}

} // namespace tavolune
