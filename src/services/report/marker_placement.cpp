#include "services/report/marker_placement.h"

#include <algorithm>
#include <array>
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

struct Direction
{
    double cos;
    double sin;
};

const std::array<Direction, 16> &directions()
{
    static const std::array<Direction, 16> table = [] {
        std::array<Direction, 16> t;
        for (int j = 0; j < 16; ++j) {
            const double theta = j * M_PI / 8 - M_PI / 4;
            t[j] = {std::cos(theta), std::sin(theta)};
        }
        return t;
    }();
    return table;
}

// Visits the candidates in their order of preference until one is taken: the rings around the
// anchor through acceptRing(point), then the grid through acceptGrid(index, point).
template<typename AcceptRing, typename AcceptGrid>
QPointF choose(const QPointF &anchor, AcceptRing acceptRing, AcceptGrid acceptGrid)
{
    const std::array<Direction, 16> &dirs = directions();
    for (double r : kRadii) {
        for (const Direction &d : dirs) {
            const QPointF candidate(anchor.x() + r * d.cos, anchor.y() + r * d.sin);
            if (insideArea(candidate) && acceptRing(candidate))
                return candidate;
        }
    }
    int index = 0;
    for (double y = kMinY; y <= kMaxY; y += kGridStep) {
        for (double x = kMinX; x <= kMaxX; x += kGridStep, ++index) {
            if (acceptGrid(index, QPointF(x, y)))
                return QPointF(x, y);
        }
    }
    return QPointF(std::clamp(anchor.x(), kMinX, kMaxX), std::clamp(anchor.y(), kMinY, kMaxY));
}

} // namespace

QPointF markerPosition(const QPointF &anchor, QList<QPointF> &placed)
{
    auto isFree = [&](const QPointF &candidate) {
        return std::all_of(placed.cbegin(), placed.cend(),
                           [&](const QPointF &m) { return farEnough(candidate, m); });
    };
    const QPointF chosen
        = choose(anchor, isFree, [&](int, const QPointF &candidate) { return isFree(candidate); });
    placed.append(chosen);
    return chosen;
}

namespace {

// Cells as wide as the spacing: any marker closer than that lies in the 3 × 3 block around a
// candidate's cell. Markers and the candidates tested always lie inside the allowed area, so
// a fixed grid over it, one cell of margin on each side, holds them all.
constexpr int kColumns = int(kMaxX / kSpacing) + 3;
constexpr int kRows = int(kMaxY / kSpacing) + 3;

int cellOf(const QPointF &p)
{
    const int column = std::clamp(int(std::floor(p.x() / kSpacing)), 0, kColumns - 3) + 1;
    const int row = std::clamp(int(std::floor(p.y() / kSpacing)), 0, kRows - 3) + 1;
    return row * kColumns + column;
}

} // namespace

MarkerPlacer::MarkerPlacer()
    : m_cells(std::size_t(kColumns) * kRows)
{}

bool MarkerPlacer::isFree(const QPointF &candidate) const
{
    const int centre = cellOf(candidate);
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            for (int index : m_cells[centre + dr * kColumns + dc]) {
                if (!farEnough(candidate, m_placed[index]))
                    return false;
            }
        }
    }
    return true;
}

QPointF MarkerPlacer::place(const QPointF &anchor)
{
    // Markers are only ever added, so a grid point once taken stays taken: later searches
    // skip it, and the grid is not scanned again and again once the figure is crowded.
    const QPointF chosen = choose(
        anchor, [&](const QPointF &c) { return isFree(c); },
        [&](int index, const QPointF &c) {
            if (m_takenGridPoints.size() <= size_t(index))
                m_takenGridPoints.resize(index + 1, false);
            if (m_takenGridPoints[index])
                return false;
            if (isFree(c))
                return true;
            m_takenGridPoints[index] = true;
            return false;
        });
    m_cells[cellOf(chosen)].push_back(int(m_placed.size()));
    m_placed.append(chosen);
    return chosen;
}

} // namespace tavolune::report
