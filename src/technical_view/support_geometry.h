#pragma once

#include "core/hole_layout.h"
#include "technical_view/view_geometry.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <array>

namespace tavolune {

struct SupportPlacement;

using Quad = std::array<QPointF, 4>;
inline constexpr int kHoleOutlinePoints = 28;
using HoleOutline = std::array<QPointF, kHoleOutlinePoints>;

// Closed quadrilateral of a w × h rectangle centred on c and turned by angleDeg (canvas sense).
Quad rotatedRect(QPointF c, double w, double h, double angleDeg);

// A non-zero vector shorter than 3 px lengthened to 3 px, so that no plate vanishes.
QPointF visibleVector(QPointF v);

// The plate outline as seen in the current view, around its projected position p.
Quad platePath(const ViewGeometry &view, const SupportPlacement &support, QPointF p, bool selected);
QRectF quadBounds(const Quad &quad);

// Offset of the far face of a plate and the number of layers that fill its thickness.
struct PlateThickness
{
    QPointF offset;
    int layers = 2;
};
PlateThickness plateThickness(const SurfaceBasis &basis, double thicknessMm);

// Outlines of the drilled holes of a plate drawn in the perspective.
QList<HoleOutline> plateHoleOutlines(const SurfaceBasis &basis, QPointF p,
                                     const SupportPlacement &support);

// Canvas shape of a pipe saddle between its base point and its pipe axis point.
struct PipeSaddleShape
{
    QPointF base;
    QPointF axis;
    bool hasBraces = false;
    QLineF braceA;
    QLineF braceB;
    QPointF cradleStart;
    QPointF cradleControl1;
    QPointF cradleControl2;
    QPointF cradleEnd;
};
PipeSaddleShape pipeSaddleShape(QPointF base, QPointF axis);

} // namespace tavolune
