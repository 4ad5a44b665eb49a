#pragma once

#include "app/theme/tavol_theme.h"

#include <QColor>
#include <QString>

class QMenu;
class QToolButton;

namespace tavolune {

// The workspace's own looks (chips, tonal and floating buttons, the panels) and a visible focus
// ring on every control it shows, on top of the theme's style sheet.
QString workspaceStyleSheet(const TavolTheme &theme);

// The drawing column's background: darker than the panels on a dark theme, lighter on a light one.
QColor lowestSurfaceContainer(const TavolTheme &theme);

// The grey of secondary texts in the workspace.
inline QColor workspaceGrey(const TavolTheme &theme)
{
    return theme.mutedOnSurface();
}

// A button whose click (or accessible press) opens the menu below it. Unlike a tool button's own
// menu mode, no room is kept for an arrow, so a chip is as wide as its text.
void popUpMenuOnClick(QToolButton *button, QMenu *menu);

} // namespace tavolune
