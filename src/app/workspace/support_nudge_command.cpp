#include "app/workspace/support_nudge_command.h"

#include "app/workspace/workspace_state.h"

namespace tavolune {

SupportNudgeCommand::SupportNudgeCommand(WorkspaceState *state, QList<SupportPlacement> before,
                                         const QString &text, QStringList supportIds, bool repeat)
    : SupportChangeCommand(state, std::move(before), text)
    , m_supportIds(std::move(supportIds))
    , m_repeat(repeat)
{}

bool SupportNudgeCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const SupportNudgeCommand *>(other);
    // This step keeps its list from before the first press; the list after it is taken when
    // it is undone.
    return next && next->m_repeat && next->m_supportIds == m_supportIds;
}

void SupportNudgeCommand::undo()
{
    // The nudge not yet written goes first, so the older list written by the undo is the last.
    m_state->flushNudge();
    SupportChangeCommand::undo();
}

} // namespace tavolune
