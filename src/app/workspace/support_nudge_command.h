#pragma once

#include "app/workspace/support_change_command.h"

namespace tavolune {

// The step of a nudge with the arrow keys. While the key is held its repeated presses merge
// into the step of the first press, so one undo takes the support back to where the key went
// down; a fresh press is a step of its own.
class SupportNudgeCommand final : public SupportChangeCommand
{
public:
    static constexpr int kId = 0x4e55; // "NU"

    SupportNudgeCommand(WorkspaceState *state, QList<SupportPlacement> before, const QString &text,
                        QString supportId, bool repeat);

    int id() const override { return kId; }
    bool mergeWith(const QUndoCommand *other) override;
    void undo() override;

    const QString &supportId() const { return m_supportId; }

private:
    QString m_supportId;
    bool m_repeat;
};

} // namespace tavolune
