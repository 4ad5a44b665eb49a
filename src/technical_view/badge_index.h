#pragma once

#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <vector>

namespace tavolune {

// The number badges already placed in one picture, indexed by a uniform grid of cells so that a
// candidate is checked only against the badges near it.
class BadgeIndex
{
public:
    static constexpr double kClearance = 3; // badges keep this gap from one another

    explicit BadgeIndex(QSizeF canvasSize, double cellSize = 24);

    // True when the candidate overlaps a placed badge grown by the clearance; touching the grown
    // rectangle is allowed.
    bool collides(const QRectF &candidate) const
    {
        return collides(candidate.left(), candidate.top(), candidate.right(), candidate.bottom());
    }
    bool collides(double left, double top, double right, double bottom) const;
    void add(const QRectF &badge);
    int count() const { return m_count; }

private:
    struct Box
    {
        double left, top, right, bottom;
    };
    // Badges outside the canvas fall into the border cells: still found, less finely sorted. A
    // position that is not a number lands in the first cell rather than outside the grid.
    // Any mapping that keeps the order of positions finds every overlap; a multiplication and a
    // truncation are cheaper than a division and a floor on this hot path.
    static int cell(double at, double inverseSize, int count)
    {
        if (!(at > 0))
            return 0;
        const double c = at * inverseSize;
        return c >= count - 1 ? count - 1 : int(c);
    }
    int column(double x) const { return cell(x, m_inverseCellSize, m_columns); }
    int row(double y) const { return cell(y, m_inverseCellSize, m_rows); }

    double m_inverseCellSize;
    int m_columns;
    int m_rows;
    int m_count = 0;
    std::vector<std::vector<Box>> m_cells;
};

} // namespace tavolune
