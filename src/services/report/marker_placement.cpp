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
constexpr double kSpacing = MarkerPlacer::kSpacing;
constexpr double kGridStep = 26;
constexpr double kRadii[] = {24, 40, 64, 96, 140, 200};

struct Area
{
    double minX, maxX, minY, maxY;

    bool contains(const QPointF &p) const
    {
        return p.x() >= minX && p.x() <= maxX && p.y() >= minY && p.y() <= maxY;
    }
};

constexpr Area kDefaultArea{kMinX, kMaxX, kMinY, kMaxY};

Area areaOf(const QRectF &r)
{
    return Area{r.left(), r.right(), r.top(), r.bottom()};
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
// anchor through acceptRing(point), then the grid through acceptGrid(index, point). ring tells
// which ring took it, 0 for the grid and -1 for none.
template<typename AcceptRing, typename AcceptGrid>
QPointF choose(const Area &area, const QPointF &anchor, AcceptRing acceptRing,
               AcceptGrid acceptGrid, double &ring)
{
    const std::array<Direction, 16> &dirs = directions();
    for (double r : kRadii) {
        for (const Direction &d : dirs) {
            const QPointF candidate(anchor.x() + r * d.cos, anchor.y() + r * d.sin);
            if (area.contains(candidate) && acceptRing(candidate)) {
                ring = r;
                return candidate;
            }
        }
    }
    int index = 0;
    for (double y = area.minY; y <= area.maxY; y += kGridStep) {
        for (double x = area.minX; x <= area.maxX; x += kGridStep, ++index) {
            if (acceptGrid(index, QPointF(x, y))) {
                ring = 0;
                return QPointF(x, y);
            }
        }
    }
    ring = -1;
    return QPointF(std::clamp(anchor.x(), area.minX, area.maxX),
                   std::clamp(anchor.y(), area.minY, area.maxY));
}

} // namespace

QRectF defaultMarkerArea()
{
    return QRectF(QPointF(kMinX, kMinY), QPointF(kMaxX, kMaxY));
}

QPointF markerPosition(const QPointF &anchor, QList<QPointF> &placed)
{
    auto isFree = [&](const QPointF &candidate) {
        return std::all_of(placed.cbegin(), placed.cend(),
                           [&](const QPointF &m) { return farEnough(candidate, m); });
    };
    double ring = 0;
    const QPointF chosen = choose(
        kDefaultArea, anchor, isFree,
        [&](int, const QPointF &candidate) { return isFree(candidate); }, ring);
    placed.append(chosen);
    return chosen;
}

// Cells as wide as the spacing: any marker closer than that lies in the 3 × 3 block around a
// candidate's cell. Markers and the candidates tested always lie inside the allowed area, so
// a fixed grid over it, one cell of margin on each side, holds them all.
MarkerPlacer::MarkerPlacer(const QRectF &area)
    : m_area(area)
    , m_columns(int(std::max(area.right(), 0.0) / kSpacing) + 3)
    , m_rows(int(std::max(area.bottom(), 0.0) / kSpacing) + 3)
    , m_cells(std::size_t(m_columns) * m_rows)
{}

int MarkerPlacer::cellOf(const QPointF &p) const
{
    const int column = std::clamp(int(std::floor(p.x() / kSpacing)), 0, m_columns - 3) + 1;
    const int row = std::clamp(int(std::floor(p.y() / kSpacing)), 0, m_rows - 3) + 1;
    return row * m_columns + column;
}

bool MarkerPlacer::isFree(const QPointF &candidate) const
{
    const int centre = cellOf(candidate);
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            for (int index : m_cells[centre + dr * m_columns + dc]) {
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
        areaOf(m_area), anchor, [&](const QPointF &c) { return isFree(c); },
        [&](int index, const QPointF &c) {
            if (m_takenGridPoints.size() <= size_t(index))
                m_takenGridPoints.resize(index + 1, false);
            if (m_takenGridPoints[index])
                return false;
            if (isFree(c))
                return true;
            m_takenGridPoints[index] = true;
            return false;
        },
        m_lastRing);
    m_lastHow = m_lastRing > 0 ? How::ring : m_lastRing == 0 ? How::grid : How::crowded;
    m_cells[cellOf(chosen)].push_back(int(m_placed.size()));
    m_placed.append(chosen);
    return chosen;
}

} // namespace tavolune::report
