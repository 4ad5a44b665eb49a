#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

class QFrame;
class QMouseEvent;
class QNativeGestureEvent;
class QTouchEvent;
class QWheelEvent;
class QWidget;

namespace tavolune {

class WorkspaceState;

// Turns pointer input over the drawing into the state's view gestures: a mouse drag, a touch
// drag or pinch, a trackpad pinch, and (where wheel zoom is on) the wheel, each zooming about the
// pointer. A mouse drag that starts on a plate of the top or side view moves that support
// instead. A press that does not move is left to the drawing, which picks the tapped support
// itself, unless the measure tool takes it as a point.
class DrawingGestures final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingGestures)

public:
    DrawingGestures(QWidget *drawing, WorkspaceState *state, bool wheelZoom);

    bool gestureActive() const { return m_active; }
    // The keys held at the last release: a tap with Ctrl or Shift adds to the selection.
    Qt::KeyboardModifiers tapModifiers() const { return m_tapModifiers; }
    bool banding() const { return m_band != nullptr && m_bandActive; }
    bool draggingSupport() const { return m_draggingSupport; }

signals:
    // A one-finger touch that did not move: the drawing's own tap for touch screens.
    void touchTapped(QPointF point);
    // A rubber band drawn in the top or side view (Shift and a drag from empty space), in the
    // drawing's coordinates; adding when Ctrl was held too.
    void bandSelected(QRectF rect, bool adding);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One handler per kind of input; each answers whether the drawing must not see the event.
    bool keyPressed(int key);
    bool mouseEvent(QMouseEvent *mouse);
    bool wheelEvent(QWheelEvent *wheel);
    bool nativeGestureEvent(QNativeGestureEvent *gesture);
    bool touchEvent(QTouchEvent *touch);
    void begin();
    void update(QPointF focal, double scale, int pointers);
    void end();
    // The rubber band: begun by a Shift press on empty space, answered at release.
    bool bandEvent(QMouseEvent *mouse);

    QWidget *m_drawing;
    QFrame *m_focusRing;
    WorkspaceState *m_state;
    bool m_wheelZoom;
    bool m_pressed = false;
    bool m_active = false;
    QPointF m_pressPoint;
    QPointF m_lastFocal;
    // The support under the press, which moving the pointer drags instead of panning.
    QString m_grabbedId;
    bool m_draggingSupport = false;
    // Touch: the spread of the fingers when their number last changed, and the scale reached
    // before, so that a finger lifted or added does not make the zoom jump.
    double m_startSpread = 0;
    double m_scaleBase = 1;
    double m_scale = 1;
    int m_touchPoints = 0;
    bool m_touchMoved = false;
    // Trackpad pinch: the product of its steps.
    double m_nativeScale = 1;
    Qt::KeyboardModifiers m_tapModifiers;
    QFrame *m_band = nullptr;
    bool m_bandActive = false;
    QPointF m_bandStart;
};

} // namespace tavolune
