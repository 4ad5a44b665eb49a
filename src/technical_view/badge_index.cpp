/*
 * Records placed badge rectangles in a uniform grid of cells, each rectangle grown by kClearance
 * and stored in every cell it covers. collides looks only at the cells that a candidate covers, so
 * the cost depends on nearby badges, not on the total. Callers test a candidate with collides and
 * then add the one they keep.
 */
#include "technical_view/badge_index.h"

#include <algorithm>
#include <cmath>

namespace tavolune {

// At least one column and one row even for an empty canvas: a 100 by 50 canvas with 24-unit cells
// has 5 by 3 cells.
BadgeIndex::BadgeIndex(QSizeF canvasSize, double cellSize)
    : m_inverseCellSize(1 / cellSize)
    , m_columns(std::max(1, int(std::ceil(canvasSize.width() / cellSize))))
    , m_rows(std::max(1, int(std::ceil(canvasSize.height() / cellSize))))
    , m_cells(size_t(m_columns) * size_t(m_rows))
{}

bool BadgeIndex::collides(double left, double top, double right, double bottom) const
{
    const int c0 = column(left), c1 = column(right);
    const int r0 = row(top), r1 = row(bottom);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            for (const Box &o : m_cells[size_t(r) * m_columns + c]) {
                // Strict comparisons: rectangles that only share an edge do not collide.
                if (o.right > left && right > o.left && o.bottom > top && bottom > o.top)
                    return true;
            }
        }
    }
    return false;
}

void BadgeIndex::add(const QRectF &badge)
{
    const Box grown{badge.left() - kClearance, badge.top() - kClearance, badge.right() + kClearance,
                    badge.bottom() + kClearance};
    const int c0 = column(grown.left), c1 = column(grown.right);
    const int r0 = row(grown.top), r1 = row(grown.bottom);
    // A badge spanning several cells is stored in each of them, so any candidate reaching one of
    // those cells finds it; the copies do no harm because collides returns at its first hit.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            m_cells[size_t(r) * m_columns + c].push_back(grown);
    ++m_count;
}

} // namespace tavolune
