#pragma once

#include "core/support_placement.h"

#include <QList>
#include <QRectF>
#include <QStringList>

class QWidget;

namespace tavolune {

class TechnicalView;
class WorkspaceState;

// Asks once whether to delete several supports ("deleteSupportsTitle" with their number, then
// their labels); only a yes deletes them, all in one step. Window-modal over parent, no nested
// loop, like the single support's question.
void confirmDeleteSeveral(QWidget *parent, WorkspaceState *state,
                          const QList<SupportPlacement> &supports);

// The supports whose drawn position lies in a rectangle of the drawing (a rubber band), in list
// order. Only what the drawing shows counts: in the side view, the supports of the walls seen.
QStringList supportIdsInRect(const TechnicalView &view, const QRectF &rect);

} // namespace tavolune
