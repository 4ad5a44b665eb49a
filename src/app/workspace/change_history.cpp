/*
 * Keeps two snapshot lists: remember pushes onto undo and empties redo, while takeUndo and
 * takeRedo each move one snapshot across, putting the caller's current state on the other side.
 * Every change, clear and revertTo included, bumps the generation.
 */
#include "app/workspace/change_history.h"

namespace tavolune {

void ChangeHistory::remember(const Snapshot &before)
{
    m_undo.append(before);
    // Trims from the front, the oldest end; the 51st remember drops the first entry.
    while (m_undo.size() > kLimit)
        m_undo.removeFirst();
    m_redo.clear();
    ++m_generation;
}

std::optional<ChangeHistory::Snapshot> ChangeHistory::takeUndo(const Snapshot &current)
{
    if (m_undo.isEmpty())
        return std::nullopt;
    Snapshot taken = m_undo.takeLast();
    m_redo.append(current);
    ++m_generation;
    return taken;
}

std::optional<ChangeHistory::Snapshot> ChangeHistory::takeRedo(const Snapshot &current)
{
    if (m_redo.isEmpty())
        return std::nullopt;
    Snapshot taken = m_redo.takeLast();
    // Undo took one entry before this one came back, so the bound holds without a check.
    m_undo.append(current);
    ++m_generation;
    return taken;
}

void ChangeHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    ++m_generation;
}

void ChangeHistory::revertTo(const ChangeHistory &earlier)
{
    m_undo = earlier.m_undo;
    m_redo = earlier.m_redo;
    ++m_generation;
}

} // namespace tavolune
