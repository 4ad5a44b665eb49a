#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"

#include <QWidget>

class QActionGroup;
class QMenu;
class QToolButton;

namespace tavolune {

class DrawingToolButtons;
class SegmentedSelector;
class WorkspaceState;

// The bar above the desktop drawing: view selector, wall chooser (side view), snap step, pipe
// route and its corner angle, the axis keys and the view reset. It shows the state and hands
// every choice to it.
class DrawingToolbar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingToolbar)

public:
    DrawingToolbar(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    // Follows the state; cheap when nothing it shows changed.
    void refresh();

    SegmentedSelector *viewSelector() const { return m_views; }
    QToolButton *wallChooser() const { return m_wall; }
    QToolButton *snapChooser() const { return m_snap; }
    QToolButton *routeButton() const { return m_route; }
    QToolButton *angleChooser() const { return m_angle; }
    QToolButton *resetButton() const { return m_reset; }
    DrawingToolButtons *tools() const { return m_tools; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bar's parts, left to right.
    QWidget *buildViewSelector();
    QWidget *buildWallChooser();
    QWidget *buildSnapChooser();
    QWidget *buildRouteButton();
    QWidget *buildAngleChooser();
    QWidget *buildAxisKeys();
    QWidget *buildResetButton();
    void fitViewSelector();
    void refreshRouteIcon(int count, bool shown, bool enabled);

    WorkspaceState *m_state;
    TavolTheme m_theme;
    SegmentedSelector *m_views;
    QToolButton *m_wall;
    QMenu *m_wallMenu;
    QToolButton *m_snap;
    QActionGroup *m_snapActions;
    QToolButton *m_route;
    QToolButton *m_angle;
    QActionGroup *m_angleActions;
    QToolButton *m_reset;
    DrawingToolButtons *m_tools;
    // What the route icon was last drawn for.
    int m_routeCount = -1;
    int m_routeLook = -1;
    int m_selectorFullWidth = 0;
};

// The pipe route icon with its badge; the accent colour while the route is shown.
QIcon pipeRouteIcon(int saddleCount, bool shown, bool darkTheme, const QColor &plainColor);

} // namespace tavolune
