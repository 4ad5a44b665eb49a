#pragma once

#include "core/support_placement.h"

#include <QList>
#include <QUndoCommand>

namespace tavolune {

class WorkspaceState;

// One step of a room's history: the supports as they were before a change and, once undone, as
// they were before the undo. The snapshots share their immutable records; only the lists are
// copies. The change itself is already on its way to the store when the step is pushed, so the
// stack's first redo does nothing; every later undo or redo writes its snapshot through the
// workspace, which puts the stack back when the write fails.
class SupportChangeCommand : public QUndoCommand
{
public:
    SupportChangeCommand(WorkspaceState *state, QList<SupportPlacement> before,
                         const QString &text);

    void undo() override;
    void redo() override;

protected:
    WorkspaceState *m_state;

private:
    QList<SupportPlacement> m_before;
    QList<SupportPlacement> m_after;
    bool m_pushed = false;
};

} // namespace tavolune
