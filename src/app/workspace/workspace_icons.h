#pragma once

#include <QColor>
#include <QIcon>

class QPainter;

namespace tavolune {

// The line icons of the workspace, drawn in one colour so they follow the theme.
enum class WorkspaceIcon {
    undo,
    redo,
    sliders,
    document,
    plus,
    square,      // top view
    stackedRows, // side view
    box3d,       // perspective
    layers,
    grid,
    route,
    setSquare,
    centreFocus,
    mouse,
    check,
    location,
    expand,
    rotate,
    edit,
    squareOutline, // a plate
    plumbing,      // a pipe saddle
    chevronRight,
    copy,
    trash,
};

QIcon workspaceIcon(WorkspaceIcon kind, const QColor &color, int side = 24);
// Draws the icon in a box of the given side at the painter's origin.
void paintWorkspaceIcon(QPainter &painter, WorkspaceIcon kind, const QColor &color, qreal side);

} // namespace tavolune
