#pragma once

#include "core/support_placement.h"

#include <QList>
#include <QPointF>

namespace tavolune {

// Hole centres in millimetres in the plate's own axes (first along the length, second along the
// width, origin at the plate centre). One layout for the drawing, the template previews and the
// exported plan.
QList<QPointF> supportHoleCenters(int holeCount, double plateLengthMm, double plateWidthMm,
                                  double spacingXmm, double spacingYmm);
QList<QPointF> supportHoleCenters(const SupportPlacement &support);

} // namespace tavolune
