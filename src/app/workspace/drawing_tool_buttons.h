#pragma once

#include "app/theme/tavol_theme.h"

#include <QWidget>

class QToolButton;

namespace tavolune {

class WorkspaceState;

// The drawing's tools in its toolbar: fit the room (F), fit the selection (Shift+F) and the
// measure tool (M), which stays pressed while it is on. Their tooltips name the keys.
class DrawingToolButtons final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingToolButtons)

public:
    DrawingToolButtons(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    QToolButton *fitRoomButton() const { return m_fitRoom; }
    QToolButton *fitSelectionButton() const { return m_fitSelection; }
    QToolButton *measureButton() const { return m_measure; }

    // Follows the measure tool's state.
    void refresh();

private:
    WorkspaceState *m_state;
    QToolButton *m_fitRoom;
    QToolButton *m_fitSelection;
    QToolButton *m_measure;
};

// The keys of the drawing that work wherever the focus is in the workspace: F and Shift+F fit,
// M measures, Alt+arrows nudge the selected support (Alt+Shift: ten steps), Escape cancels a
// drag or ends the measure tool. Lives as long as the screen it is given.
class DrawingKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingKeys)

public:
    DrawingKeys(QWidget *screen, WorkspaceState *state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_screen;
    WorkspaceState *m_state;
};

} // namespace tavolune
