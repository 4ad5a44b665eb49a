#pragma once

#include <QList>
#include <QPointF>

#include <vector>

namespace tavolune::report {

// Where the next numbered marker of a figure goes: the first free spot on rings around its
// anchor, else on a grid over the figure, else the anchor itself pulled into the figure. A spot
// is free when it lies at least 25 away from every marker already placed in the same figure.
//
// The direct form scans every placed marker for every candidate; it is the reference.
QPointF markerPosition(const QPointF &anchor, QList<QPointF> &placed);

// The same placement with the placed markers kept in a spatial grid, so that a figure of a
// thousand supports does not test every pair.
class MarkerPlacer
{
public:
    MarkerPlacer();
    QPointF place(const QPointF &anchor);
    const QList<QPointF> &placed() const { return m_placed; }

private:
    bool isFree(const QPointF &candidate) const;

    QList<QPointF> m_placed;
    std::vector<std::vector<int>> m_cells; // placed markers' indexes, by cell
    std::vector<bool> m_takenGridPoints;
};

} // namespace tavolune::report
