#pragma once

#include "core/enums.h"
#include "technical_view/view_geometry.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace tavolune {

struct Room;
struct SupportPlacement;

struct GuideReading
{
    QPointF topLeft;
    QString text;
};

// Dashed lines from the selected support to the edges carrying its survey coordinates, with the
// readings of those coordinates. Empty lines when the view shows no guides for it.
struct SelectionGuides
{
    QList<QLineF> lines; // each drawn dashed, from its first point
    QList<GuideReading> readings;
};
SelectionGuides selectionGuides(const Room &room, const SupportPlacement &support,
                                TechnicalViewMode mode, MountSurface observedWall,
                                const QRectF &rect, QPointF p, MeasureUnit unit);

// The cross that marks the selected support in the perspective, lying in its surface's plane.
struct SelectionTarget
{
    QLineF armA;
    QLineF armB;
    std::array<QPointF, 4> square;
    QPointF centre;
};
std::optional<SelectionTarget> selectionTarget(const SurfaceBasis &basis, double rotationDeg,
                                               QPointF p);

// The support a tap at `tap` picks: the nearest projected position closer than 26 px, the
// earlier in the list on a tie; -1 when none.
int pickSupportIndex(const ViewGeometry &view, const QList<SupportPlacement> &supports,
                     QPointF tap);

} // namespace tavolune
