#pragma once

#include "core/support_placement.h"

#include <QList>

#include <optional>

namespace tavolune {

// Undo and redo of a room's supports as whole snapshots of the list. The snapshots share their
// immutable records; only the lists are copies. Plain data: writing a snapshot back to the store
// is the workspace's business.
class ChangeHistory final
{
public:
    using Snapshot = QList<SupportPlacement>;
    static constexpr int kLimit = 50;

    // Records the state before a change; the oldest entry goes beyond the limit, and a new change
    // forgets what was undone.
    void remember(const Snapshot &before);
    // The state to go back to, with current put on the redo side; nothing when there is none.
    std::optional<Snapshot> takeUndo(const Snapshot &current);
    // The mirror image of takeUndo.
    std::optional<Snapshot> takeRedo(const Snapshot &current);
    void clear();
    // Takes back the stacks of an earlier copy, when what moved them could not be written.
    void revertTo(const ChangeHistory &earlier);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    const QList<Snapshot> &undoStack() const { return m_undo; }
    const QList<Snapshot> &redoStack() const { return m_redo; }
    // Counts every change of the stacks, so a caller that kept a copy can tell whether putting the
    // copy back would drop someone else's step.
    quint64 generation() const { return m_generation; }

private:
    QList<Snapshot> m_undo; // oldest first
    QList<Snapshot> m_redo; // oldest first
    quint64 m_generation = 0;
};

} // namespace tavolune
