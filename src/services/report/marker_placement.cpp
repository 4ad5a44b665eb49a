#include "marker_placement.h"

#include <algorithm>
#include <cmath>

namespace tavolune::report {

namespace {

constexpr double kMinX = 14;
constexpr double kMaxX = 486;
constexpr double kMinY = 40;
constexpr double kMaxY = 260;
constexpr double kSpacing = 25;
constexpr double kGridStep = 26;
constexpr double kRadii[] = {24, 40, 64, 96, 140, 200};

bool insideArea(const QPointF &p)
{
    return p.x() >= kMinX && p.x() <= kMaxX && p.y() >= kMinY && p.y() <= kMaxY;
}

bool farEnough(const QPointF &a, const QPointF &b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy) >= kSpacing;
}

// Visits the candidates in their order of preference until accept() takes one.
template<typename Accept>
QPointF choose(const QPointF &anchor, Accept accept)
{
    for (double r : kRadii) {
        for (int j = 0; j < 16; ++j) {
            const double theta = j * M_PI / 8 - M_PI / 4;
            const QPointF candidate(anchor.x() + r * std::cos(theta),
                                    anchor.y() + r * std::sin(theta));
            if (insideArea(candidate) && accept(candidate))
                return candidate;
        }
    }
    for (double y = kMinY; y <= kMaxY; y += kGridStep) {
        for (double x = kMinX; x <= kMaxX; x += kGridStep) {
            if (accept(QPointF(x, y)))
                return QPointF(x, y);
        }
    }
    return QPointF(std::clamp(anchor.x(), kMinX, kMaxX), std::clamp(anchor.y(), kMinY, kMaxY));
}

} // namespace

QPointF markerPosition(const QPointF &anchor, QList<QPointF> &placed)
{
    const QPointF chosen = choose(anchor, [&](const QPointF &candidate) {
        return std::all_of(placed.cbegin(), placed.cend(),
                           [&](const QPointF &m) { return farEnough(candidate, m); });
    });
    placed.append(chosen);
    return chosen;
}

quint64 MarkerPlacer::cellKey(qint64 column, qint64 row)
{
    return (quint64(quint32(qint32(column))) << 32) | quint32(qint32(row));
}

bool MarkerPlacer::isFree(const QPointF &candidate) const
{
    // Cells as wide as the spacing: any marker closer than that lies in the 3 × 3 block.
    const qint64 column = qint64(std::floor(candidate.x() / kSpacing));
    const qint64 row = qint64(std::floor(candidate.y() / kSpacing));
    for (qint64 c = column - 1; c <= column + 1; ++c) {
        for (qint64 r = row - 1; r <= row + 1; ++r) {
            const auto it = m_cells.constFind(cellKey(c, r));
            if (it == m_cells.constEnd())
                continue;
            for (int index : *it) {
                if (!farEnough(candidate, m_placed[index]))
                    return false;
            }
        }
    }
    return true;
}

QPointF MarkerPlacer::place(const QPointF &anchor)
{
    const QPointF chosen = choose(anchor, [&](const QPointF &c) { return isFree(c); });
    const qint64 column = qint64(std::floor(chosen.x() / kSpacing));
    const qint64 row = qint64(std::floor(chosen.y() / kSpacing));
    m_cells[cellKey(column, row)].append(int(m_placed.size()));
    m_placed.append(chosen);
    return chosen;
}

} // namespace tavolune::report
