#pragma once

#include "app/workspace/support_change_command.h"

#include <QStringList>

namespace tavolune {

// The step of a nudge with the arrow keys. While the key is held its repeated presses merge
// into the step of the first press, so one undo takes the supports back to where the key went
// down; a fresh press, or another selection, is a step of its own.
class SupportNudgeCommand final : public SupportChangeCommand
{
public:
    static constexpr int kId = 0x4e55; // "NU"

    SupportNudgeCommand(WorkspaceState *state, QList<SupportPlacement> before, const QString &text,
                        QStringList supportIds, bool repeat);

    int id() const override { return kId; }
    bool mergeWith(const QUndoCommand *other) override;
    void undo() override;

    // Sorted, so that the same selection compares equal whatever its order.
    const QStringList &supportIds() const { return m_supportIds; }

private:
    QStringList m_supportIds;
    bool m_repeat;
};

} // namespace tavolune
