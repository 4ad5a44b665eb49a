#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"

#include <QPixmap>
#include <QWidget>

class QButtonGroup;
class QFrame;
class QLabel;
class QLayout;
class QMenu;
class QToolButton;
class QVariantAnimation;

namespace tavolune {

class DrawingGestures;
class TechnicalView;
class WorkspaceState;

// The drawing at the top of the narrow layout: view chips, the wall chooser in the side view, the
// framed drawing with its reset button and hint, and the legend. A new view or wall replaces the
// old drawing over 360 ms.
class CompactDrawingArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompactDrawingArea)

public:
    static constexpr int kTransitionMs = 360;

    CompactDrawingArea(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    // The drawing box's height follows the window's width.
    static int boxHeight(int windowWidth);
    void setWindowWidth(int width);

    TechnicalView *drawing() const { return m_view; }
    DrawingGestures *gestures() const { return m_gestures; }
    QToolButton *viewChip(TechnicalViewMode mode) const;
    QToolButton *wallChooser() const { return m_wall; }
    QToolButton *resetButton() const { return m_reset; }
    QFrame *drawingBox() const { return m_box; }
    bool transitionRunning() const;

    // The drawing alone: what a new selection changes.
    void refreshDrawing();
    // The view: the drawing with its chips, wall chooser and hint.
    void refreshView();
    void refresh();

signals:
    void supportTapped(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts, top to bottom, and the picture transition between views.
    QLayout *buildViewChips();
    void buildWallChooser();
    void buildDrawingBox();
    void buildTransition();
    void placeOverlays();
    void startTransition(const QPixmap &before);
    void showWallChooser(bool shown);

    WorkspaceState *m_state;
    TavolTheme m_theme;
    QButtonGroup *m_chips;
    QWidget *m_wallRow;
    QToolButton *m_wall;
    QMenu *m_wallMenu;
    QFrame *m_box;
    TechnicalView *m_view;
    DrawingGestures *m_gestures;
    QToolButton *m_reset;
    QLabel *m_hint;
    QWidget *m_transitionLayer;
    QVariantAnimation *m_transition;
    QVariantAnimation *m_wallFade;
    bool m_wallShown = false;
    // What the drawing showed last: a change of either starts the transition.
    TechnicalViewMode m_shownMode;
    MountSurface m_shownWall;
};

} // namespace tavolune
