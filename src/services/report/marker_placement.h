#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace tavolune::report {

// Where the next numbered marker of a figure goes: the first free spot on rings around its
// anchor, else on a grid over the figure, else the anchor itself pulled into the figure. A spot
// is free when it lies at least 25 away from every marker already placed in the same figure.
//
// The direct form scans every placed marker for every candidate; it is the reference.
QPointF markerPosition(const QPointF &anchor, QList<QPointF> &placed);

// The area the overview figures keep their markers in: clear of the length text above.
QRectF defaultMarkerArea();

// The same placement with the placed markers kept in a spatial grid, so that a figure of a
// thousand supports does not test every pair. A detail sheet gives its own area.
class MarkerPlacer
{
public:
    // How the last marker was placed: on a ring (and which), on the grid, or nowhere free.
    enum class How { ring, grid, crowded };

    explicit MarkerPlacer(const QRectF &area = defaultMarkerArea());
    QPointF place(const QPointF &anchor);
    const QList<QPointF> &placed() const { return m_placed; }
    How lastHow() const { return m_lastHow; }
    double lastRing() const { return m_lastRing; }

    static constexpr double kSpacing = 25;

private:
    bool isFree(const QPointF &candidate) const;
    int cellOf(const QPointF &p) const;

    QRectF m_area;
    int m_columns = 0;
    int m_rows = 0;
    QList<QPointF> m_placed;
    std::vector<std::vector<int>> m_cells; // placed markers' indexes, by cell
    std::vector<bool> m_takenGridPoints;
    How m_lastHow = How::ring;
    double m_lastRing = 0;
};

} // namespace tavolune::report
