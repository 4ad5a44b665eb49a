/*
 * Turns input on the drawing widget into calls on the workspace state, through an event filter on
 * that widget. Mouse drags, arrow keys, trackpad pinches and touch all go through the same
 * begin(), update(focal, scale, pointers), end() sequence, which opens one gesture on the state,
 * feeds it the focal point and its move since the last call, then closes it. begin() and end()
 * check m_active, so each gesture opens and closes once. A press on a plate drags that support
 * instead, Shift with a press on empty ground draws a selection band, and a click while measuring
 * picks a point.
 */
#include "app/workspace/drawing_gestures.h"

#include "app/workspace/workspace_state.h"
#include "technical_view/technical_view.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace tavolune {

DrawingGestures::DrawingGestures(QWidget *drawing, WorkspaceState *state, bool wheelZoom)
    : QObject(drawing)
    , m_drawing(drawing)
    , m_focusRing(new QFrame(drawing))
    , m_state(state)
    , m_wheelZoom(wheelZoom)
{
    // Touch events reach the filter only with this attribute set.
    drawing->setAttribute(Qt::WA_AcceptTouchEvents);
    // Tab only: a click on the drawing is a tap or a gesture, not a request for the keyboard.
    drawing->setFocusPolicy(Qt::TabFocus);
    drawing->setAccessibleDescription(state->strings()(QStringLiteral("drawingKeysHelp")));
    // Every event on the drawing passes through eventFilter() before the drawing sees it.
    drawing->installEventFilter(this);
    // The state gets the current size now; later sizes come with each Resize.
    state->setCanvasSize(drawing->size());
    m_focusRing->setObjectName(QStringLiteral("drawingFocusRing"));
    m_focusRing->setProperty("tavRole", QStringLiteral("focusRing"));
    // The ring lets clicks through to the drawing and stays hidden until the drawing has focus.
    m_focusRing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_focusRing->hide();
}

// An arrow is a one-step pan, begun and ended at once; Plus or Equal zooms in, Minus zooms out, 0
// resets the view, and any other key returns false so the drawing gets it.
bool DrawingGestures::keyPressed(int key)
{
    constexpr double kStep = 24; // pixels of drag per arrow press
    QPointF delta;
    switch (key) {
    case Qt::Key_Left:
        delta = {-kStep, 0};
        break;
    case Qt::Key_Right:
        delta = {kStep, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -kStep};
        break;
    case Qt::Key_Down:
        delta = {0, kStep};
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // -1 zooms in and 1 zooms out, the same sign rule as the wheel's down value.
        m_state->zoomAtCanvasCentre(-1);
        return true;
    case Qt::Key_Minus:
        m_state->zoomAtCanvasCentre(1);
        return true;
    case Qt::Key_0:
        m_state->resetDrawingView();
        return true;
    default:
        return false;
    }
    // m_lastFocal is set to the centre first, so update() sees a move of exactly one step, such as
    // (24, 0) for Right.
    const QPointF centre = QRectF(m_drawing->rect()).center();
    m_lastFocal = centre;
    begin();
    update(centre + delta, 1.0, 1);
    end();
    return true;
}

void DrawingGestures::begin()
{
    // A begin while a gesture runs is ignored, so the state sees one beginGesture() per gesture.
    if (m_active)
        return;
    m_active = true;
    m_state->beginGesture();
}

void DrawingGestures::update(QPointF focal, double scale, int pointers)
{
    // The move is measured from the last focal point, so each caller sets m_lastFocal when a
    // gesture starts; without that the first step would jump.
    const QPointF delta = focal - m_lastFocal;
    m_lastFocal = focal;
    // The focal point in the drawing's own coordinates, where the picture is scaled: what lies
    // under the fingers stays under them.
    m_state->updateGesture(focal, delta, scale, pointers);
}

void DrawingGestures::end()
{
    // An end with no gesture open does nothing, so releases after a plain click don't reach
    // endGesture().
    if (!m_active)
        return;
    m_active = false;
    m_state->endGesture();
}

bool DrawingGestures::eventFilter(QObject *watched, QEvent *event)
{
    // Only the drawing's own events are handled; the rest pass on.
    if (watched != m_drawing)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // On each focus change the ring is resized to the drawing and raised above its other
        // children.
        m_focusRing->setGeometry(m_drawing->rect());
        m_focusRing->setVisible(event->type() == QEvent::FocusIn);
        m_focusRing->raise();
        return false;
    case QEvent::Resize:
        m_focusRing->setGeometry(m_drawing->rect());
        m_state->setCanvasSize(m_drawing->size());
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape during a band cancels it: the band hides and no bandSelected is sent.
        if (m_bandActive && key->key() == Qt::Key_Escape) {
            m_bandActive = false;
            m_band->hide();
            return true;
        }
        // Keys with Ctrl, Alt or Meta go on to the drawing; Shift and the keypad flag are allowed,
        // so a keypad arrow or Shift with a key still acts.
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return false;
        return keyPressed(key->key());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouseEvent(static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        return wheelEvent(static_cast<QWheelEvent *>(event));
    case QEvent::NativeGesture:
        return nativeGestureEvent(static_cast<QNativeGestureEvent *>(event));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touchEvent(static_cast<QTouchEvent *>(event));
    default:
        return false;
    }
}

// Returns true when the event belongs to a rubber band, and mouseEvent() then stops there. A band
// starts only on a left press with Shift, on a TechnicalView, outside the perspective view and not
// on a support; its frame is made once and reused.
bool DrawingGestures::bandEvent(QMouseEvent *mouse)
{
    if (mouse->type() == QEvent::MouseButtonPress) {
        const auto *view = qobject_cast<TechnicalView *>(m_drawing);
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ShiftModifier) || !view
            || m_state->viewMode() == TechnicalViewMode::perspective
            || view->supportAt(mouse->position()))
            return false;
        if (!m_band) {
            m_band = new QFrame(m_drawing);
            m_band->setObjectName(QStringLiteral("selectionBand"));
            m_band->setProperty("tavRole", QStringLiteral("selectionBand"));
            m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The selection target's blue, which reads on the dark and the light drawing alike.
            m_band->setStyleSheet(QStringLiteral(
                "QFrame { border: 1px solid #78B9ED; background: rgba(120, 185, 237, 46); }"));
        }
        m_bandActive = true;
        m_bandStart = mouse->position();
        m_band->setGeometry(QRect(m_bandStart.toPoint(), QSize(1, 1)));
        m_band->show();
        m_band->raise();
        return true;
    }
    if (!m_bandActive)
        return false;
    // normalized() lets the band be dragged in any direction: start (100, 80) with the pointer at
    // (40, 20) gives a 60 by 60 rectangle at (40, 20).
    const QRectF rect = QRectF(m_bandStart, mouse->position()).normalized();
    if (mouse->type() == QEvent::MouseMove) {
        m_band->setGeometry(rect.toRect());
        return true;
    }
    if (mouse->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        m_bandActive = false;
        m_band->hide();
        // A band whose width plus height is under the drag distance counts as a click and selects
        // nothing; with a drag distance of 10, a 4 by 5 band is dropped.
        if (rect.width() + rect.height() >= QApplication::startDragDistance())
            emit bandSelected(rect, mouse->modifiers() & Qt::ControlModifier);
    }
    // A release of another button during a band is consumed, and the band stays open.
    return true;
}

bool DrawingGestures::mouseEvent(QMouseEvent *mouse)
{
    if (bandEvent(mouse))
        return true;
    // Each release outside a band records its modifiers for the tap that the drawing may report
    // next.
    if (mouse->type() == QEvent::MouseButtonRelease)
        m_tapModifiers = mouse->modifiers();
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        // Only a real left press starts a pan or a drag; presses synthesized from touch are left
        // to touchEvent().
        if (mouse->button() == Qt::LeftButton && mouse->source() == Qt::MouseEventNotSynthesized) {
            m_pressed = true;
            m_pressPoint = mouse->position();
            m_lastFocal = mouse->position();
            m_grabbedId.clear();
            // A press on a plate of the top or side view grabs it; anywhere else it pans.
            if (m_state->viewMode() != TechnicalViewMode::perspective && !m_state->measuring()) {
                if (auto *view = qobject_cast<TechnicalView *>(m_drawing)) {
                    if (const SupportPlacement *support
                        = view->grabbableSupportAt(mouse->position()))
                        m_grabbedId = support->id;
                }
            }
        }
        return false; // the drawing keeps its tap
    case QEvent::MouseMove:
        // Moves without the left button down, or with no tracked press, go on to the drawing.
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // The support drag is always measured from the press point, not from the last move.
        if (m_draggingSupport) {
            // After Escape the drag is over: the pointer moves nothing until it is released.
            m_state->updateSupportDrag(mouse->position() - m_pressPoint);
            return true;
        }
        if (!m_active) {
            // Until the pointer has moved the drag distance from the press, moves are consumed, so
            // a small jitter stays a tap.
            if ((mouse->position() - m_pressPoint).manhattanLength()
                < QApplication::startDragDistance())
                return true;
            // Past that threshold, a grabbed plate starts a support drag if the state accepts it;
            // otherwise, or on empty ground, a pan begins.
            if (!m_grabbedId.isEmpty() && m_state->beginSupportDrag(m_grabbedId)) {
                m_draggingSupport = true;
                m_state->updateSupportDrag(mouse->position() - m_pressPoint);
                return true;
            }
            begin();
        }
        // The first pan step is measured from the press point held in m_lastFocal, so the distance
        // held back below the threshold is not lost.
        update(mouse->position(), 1.0, 1);
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = false;
        // Ending a support drag consumes the release, so the drawing does not see it.
        if (m_draggingSupport) {
            m_draggingSupport = false;
            m_state->endSupportDrag();
            return true;
        }
        if (!m_active && m_state->measuring()) {
            // A click of the measure tool picks a point instead of a support to select.
            m_state->measurePick(mouse->position());
            return true;
        }
        // end() does nothing after a still click; returning false lets the drawing have the
        // release.
        end();
        return false;
    default:
        return false;
    }
}

bool DrawingGestures::wheelEvent(QWheelEvent *wheel)
{
    if (!m_wheelZoom)
        return false; // the page around the compact drawing scrolls instead
    const QPoint angle = wheel->angleDelta();
    // Qt counts a turn away from the user as positive; that is scrolling up, a zoom in.
    const double down = angle.y() != 0 ? -angle.y() : -wheel->pixelDelta().y();
    m_state->wheelZoomAt(down, wheel->position());
    // Accepting the wheel keeps it from scrolling anything around the drawing.
    wheel->accept();
    return true;
}

bool DrawingGestures::nativeGestureEvent(QNativeGestureEvent *gesture)
{
    switch (gesture->gestureType()) {
    // Begin is consumed; the gesture starts at the first zoom step, which carries a position.
    case Qt::BeginNativeGesture:
        return true;
    case Qt::ZoomNativeGesture:
        if (!m_active) {
            // Each step is a relative change that multiplies into one scale starting at 1: steps
            // of 0.1 and 0.1 give 1.1 × 1.1 = 1.21.
            m_nativeScale = 1;
            m_lastFocal = gesture->position();
            begin();
        }
        m_nativeScale *= 1.0 + gesture->value();
        update(gesture->position(), m_nativeScale, 2);
        return true;
    case Qt::EndNativeGesture:
        // While a mouse press is held the gesture stays open, and that press's release ends it.
        if (!m_pressed)
            end();
        return true;
    default:
        return false;
    }
}

bool DrawingGestures::touchEvent(QTouchEvent *touch)
{
    // The fingers down: their centre is the focal point, their mean distance to it the spread.
    QPointF centre;
    int down = 0;
    for (const QEventPoint &point : touch->points()) {
        if (point.state() == QEventPoint::Released)
            continue;
        centre += point.position();
        ++down;
    }
    if (down > 0)
        centre /= down;
    // Two fingers at (0, 0) and (100, 0) give centre (50, 0) and spread 50.
    double spread = 0;
    for (const QEventPoint &point : touch->points()) {
        if (point.state() != QEventPoint::Released)
            spread += QLineF(point.position(), centre).length();
    }
    if (down > 0)
        spread /= down;

    // A first touch only records where it starts; nothing moves until the fingers travel.
    if (touch->type() == QEvent::TouchBegin) {
        m_touchPoints = down;
        m_touchMoved = false;
        m_scale = m_scaleBase = 1;
        m_startSpread = spread;
        m_lastFocal = centre;
        m_pressPoint = centre;
        // Accepting TouchBegin is what makes Qt send the later touch events to the drawing.
        touch->accept();
        return true;
    }
    // The last finger up, or a cancel, ends the gesture; a touch that ends normally without having
    // moved or begun a gesture is a tap at its starting centre.
    if (touch->type() == QEvent::TouchEnd || touch->type() == QEvent::TouchCancel || down == 0) {
        const bool tap = !m_touchMoved && !m_active && touch->type() == QEvent::TouchEnd;
        end();
        m_touchPoints = 0;
        if (tap)
            emit touchTapped(m_pressPoint);
        return true;
    }
    if (down != m_touchPoints) {
        // A finger came or went: carry the zoom over and measure the new spread from here.
        m_scaleBase = m_scale;
        m_startSpread = spread;
        m_lastFocal = centre;
        m_touchPoints = down;
    }
    // One finger must travel the drag distance before it pans; two or more start at once, since a
    // pinch can change the spread without moving the centre.
    if (!m_active) {
        if ((centre - m_pressPoint).manhattanLength() < QApplication::startDragDistance()
            && down == 1)
            return true;
        m_touchMoved = true;
        begin();
    }
    // The scale is the current spread over the spread when the finger count last changed, times
    // the scale carried from before: 50 to 75 on base 1 gives 1.5, and lifting to one finger keeps
    // 1.5. A zero start spread keeps the base.
    m_scale = down > 1 && m_startSpread > 0 ? m_scaleBase * spread / m_startSpread : m_scaleBase;
    update(centre, m_scale, down);
    return true;
}

} // namespace tavolune
