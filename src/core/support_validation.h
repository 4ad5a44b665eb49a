#pragma once

#include "core/room.h"
#include "core/support_placement.h"

#include <QList>
#include <QStringList>

namespace tavolune {

// A label that collides with none of the existing ones, ignoring case and surrounding spaces:
// "P1" among "p1" and "P1 2" gives "P1 3".
QString uniqueSupportLabel(const QString &label, const QStringList &existingLabels);

// Whether a plate's drilling can be made: 0 to 24 whole holes, a positive diameter, spacings of
// zero or more, and two holes only on one line. The count is a real so typed text can be checked.
bool validDrillingPattern(double holeDiameterMm, double holeCount, double spacingXmm,
                          double spacingYmm);

// The supports re-pinned to the walls of the resized room, in the same order. Throws
// FormatError("Support outside resized room") when one no longer fits.
QList<SupportPlacement> supportsForResizedRoom(const Room &room,
                                               const QList<SupportPlacement> &supports);

} // namespace tavolune
