#pragma once

#include "app/theme/tavol_theme.h"

#include <QWidget>

class QLabel;

namespace tavolune {

class DrawingGestures;
class DrawingToolbar;
class Legend;
class TechnicalView;
class WorkspaceState;

// Gives the drawing what the state holds now, and names it for the accessibility interface
// ("Vue de dessus — Local 01, 3 supports").
void showStateInDrawing(TechnicalView *view, const WorkspaceState &state, const TavolTheme &theme);
QString drawingAccessibleName(const WorkspaceState &state);
// The supports with photos, by number with their count; empty when none has any.
QString drawingAccessibleDescription(const WorkspaceState &state);

// The three surface legend entries, in a row with gaps of 18.
QWidget *legendRow(const WorkspaceState &state, const TavolTheme &theme, QWidget *parent);

// The middle column of the wide layout: toolbar, the drawing with its gestures and wheel zoom,
// and the status bar (hint, save time, legend). During a gesture only the drawing repaints.
class DesktopDrawingArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopDrawingArea)

public:
    DesktopDrawingArea(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    TechnicalView *drawing() const { return m_view; }
    DrawingToolbar *toolbar() const { return m_toolbar; }
    DrawingGestures *gestures() const { return m_gestures; }
    QLabel *hintText() const { return m_hint; }
    QLabel *saveStatusText() const { return m_saveStatus; }

    // The drawing alone: what a new selection changes.
    void refreshDrawing();
    // The view: the drawing, and the toolbar's cheap check of what it shows.
    void refreshView();
    // The save time under the drawing.
    void refreshSaveStatus();
    // Everything: supports, selection, counts, save time.
    void refresh();

signals:
    void supportTapped(const QString &id);
    // Ctrl or Shift and a tap: the support joins the selection or leaves it.
    void supportToggled(const QString &id);
    // A rubber band's supports, in list order; adding to the selection or replacing it.
    void supportsBanded(const QStringList &ids, bool adding);

private:
    WorkspaceState *m_state;
    TavolTheme m_theme;
    DrawingToolbar *m_toolbar;
    TechnicalView *m_view;
    DrawingGestures *m_gestures;
    QLabel *m_hint;
    QLabel *m_saveStatus;
};

} // namespace tavolune
