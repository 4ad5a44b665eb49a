/*
 * Turns each workspace icon kind into the name of its icon resource and hands that name to the
 * shared tinting helpers. A button's icon and an icon painted straight into a widget therefore
 * come from the same file and take the same colour.
 */
#include "app/workspace/workspace_icons.h"

#include "app/widgets/icons.h"

namespace tavolune {

namespace {

// Several kinds are named for where they are used while their resource is named for what it shows:
// square is "view_top", stackedRows "view_side", squareOutline "plate", plumbing "pipe_saddle".
QString iconFile(WorkspaceIcon kind)
{
    switch (kind) {
    case WorkspaceIcon::undo:
        return QStringLiteral("undo");
    case WorkspaceIcon::redo:
        return QStringLiteral("redo");
    case WorkspaceIcon::sliders:
        return QStringLiteral("settings");
    case WorkspaceIcon::document:
        return QStringLiteral("document");
    case WorkspaceIcon::plus:
        return QStringLiteral("plus");
    case WorkspaceIcon::square:
        return QStringLiteral("view_top");
    case WorkspaceIcon::stackedRows:
        return QStringLiteral("view_side");
    case WorkspaceIcon::box3d:
        return QStringLiteral("box_3d");
    case WorkspaceIcon::layers:
        return QStringLiteral("layers");
    case WorkspaceIcon::grid:
        return QStringLiteral("grid");
    case WorkspaceIcon::route:
        return QStringLiteral("route");
    case WorkspaceIcon::setSquare:
        return QStringLiteral("set_square");
    case WorkspaceIcon::centreFocus:
        return QStringLiteral("centre_focus");
    case WorkspaceIcon::mouse:
        return QStringLiteral("mouse");
    case WorkspaceIcon::check:
        return QStringLiteral("check_circle");
    case WorkspaceIcon::location:
        return QStringLiteral("location");
    case WorkspaceIcon::expand:
        return QStringLiteral("expand");
    case WorkspaceIcon::rotate:
        return QStringLiteral("rotate");
    case WorkspaceIcon::edit:
        return QStringLiteral("edit");
    case WorkspaceIcon::squareOutline:
        return QStringLiteral("plate");
    case WorkspaceIcon::plumbing:
        return QStringLiteral("pipe_saddle");
    case WorkspaceIcon::chevronRight:
        return QStringLiteral("chevron_right");
    case WorkspaceIcon::copy:
        return QStringLiteral("copy");
    // trash breaks out to the closing return, which also answers any value outside the listed
    // kinds.
    case WorkspaceIcon::trash:
        break;
    }
    return QStringLiteral("trash");
}

} // namespace

// side is the pixel size asked of tintedIcon, 24 unless the caller gives another.
QIcon workspaceIcon(WorkspaceIcon kind, const QColor &color, int side)
{
    return tintedIcon(iconFile(kind), color, side);
}

// The square starts at (0, 0), so the caller moves the painter to place the icon.
void paintWorkspaceIcon(QPainter &painter, WorkspaceIcon kind, const QColor &color, qreal side)
{
    paintTintedIcon(painter, iconFile(kind), QRectF(0, 0, side, side), color);
}

} // namespace tavolune
