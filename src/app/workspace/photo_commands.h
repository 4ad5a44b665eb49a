#pragma once

#include <QUndoCommand>

#include <functional>

namespace tavolune {

// One photo change in a room's history: adding a batch, deleting, a caption, an order. The
// change is already in the store when the step is pushed, so the stack's first redo does
// nothing; later undos and redos run the writes given, which go through the workspace (its
// notice tells when one fails).
class PhotoChangeCommand final : public QUndoCommand
{
public:
    PhotoChangeCommand(const QString &text, std::function<void()> undo, std::function<void()> redo);

    void undo() override;
    void redo() override;

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    bool m_pushed = false;
};

} // namespace tavolune
