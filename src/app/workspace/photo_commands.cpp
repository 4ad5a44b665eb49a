/*
 * Runs the undo and redo writes it was given, but skips the stack's first redo, because the change
 * is already stored when the step is pushed.
 */
#include "app/workspace/photo_commands.h"

namespace tavolune {

PhotoChangeCommand::PhotoChangeCommand(const QString &text, std::function<void()> undo,
                                       std::function<void()> redo)
    : QUndoCommand(text)
    , m_undo(std::move(undo))
    , m_redo(std::move(redo))
{}

void PhotoChangeCommand::undo()
{
    m_undo();
}

void PhotoChangeCommand::redo()
{
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_redo();
}

} // namespace tavolune
