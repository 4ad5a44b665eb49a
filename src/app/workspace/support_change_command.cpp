#include "app/workspace/support_change_command.h"

#include "app/workspace/workspace_state.h"

namespace tavolune {

SupportChangeCommand::SupportChangeCommand(WorkspaceState *state, QList<SupportPlacement> before,
                                           const QString &text)
    : QUndoCommand(text)
    , m_state(state)
    , m_before(std::move(before))
{}

void SupportChangeCommand::undo()
{
    if (m_state->replayingHistory())
        return;
    // What redo comes back to is the list as it is now, which may hold more than the change
    // (a room edit, say), exactly as the user last saw it.
    m_after = m_state->supports();
    m_state->restoreHistoryStep(m_before, WorkspaceState::HistoryMove::undo);
}

void SupportChangeCommand::redo()
{
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    if (m_state->replayingHistory())
        return;
    m_state->restoreHistoryStep(m_after, WorkspaceState::HistoryMove::redo);
}

} // namespace tavolune
