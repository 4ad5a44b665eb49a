/*
 * Implements the drawing-view side of WorkspaceState: it builds the TechnicalViewState snapshot
 * handed to the view, switches mode or observed wall with zoom, pan and angles reset, tracks
 * whether the user is mid-interaction, and applies pinch, drag and wheel zoom. Gestures need
 * beginGesture first, since updateGesture scales from the zoom saved there. Snap step and pipe
 * route mode are also set here and written to the store under the room's id.
 */
#include "app/workspace/workspace_state.h"

#include "core/database/local_store.h"

#include <algorithm>
#include <cmath>

namespace tavolune {

// ---- View ------------------------------------------------------------------------------------

TechnicalViewState WorkspaceState::viewState() const
{
    TechnicalViewState state = m_view;
    state.unit = m_unit;
    state.selectedId = m_selectedId;
    // A single selection travels only in selectedId; the list is filled just for multi-selection.
    if (m_selectedIds.size() > 1)
        state.selectedIds = m_selectedIds;
    state.dimmedIds = dimmedIds();
    // Details are hidden while the user is dragging or zooming.
    state.showDetails = !m_interacting;
    state.draggedId = m_dragId;
    state.measuring = m_measuring;
    state.measurePoints = m_measurePoints;
    return state;
}

void WorkspaceState::setViewMode(TechnicalViewMode mode)
{
    // Reselecting the current mode keeps the present zoom and pan.
    if (mode == m_view.mode)
        return;
    resetViewFields();
    m_view.mode = mode;
    emit viewChanged();
}

void WorkspaceState::setObservedWall(MountSurface wall)
{
    // Unlike setViewMode, picking the same wall again still resets the view.
    m_view.observedWall = wall;
    resetViewFields();
    emit viewChanged();
}

void WorkspaceState::resetDrawingView()
{
    resetViewFields();
    // The reset view shows the whole room, whatever is selected.
    m_view.centreOnSelection = false;
    emit viewChanged();
}

void WorkspaceState::resetViewFields()
{
    m_view.orthographicZoom = 1.0;
    m_view.orthographicPan = QPointF();
    m_view.yaw = kDefaultYaw;
    m_view.pitch = kDefaultPitch;
    m_view.zoom = 1.0;
}

void WorkspaceState::beginViewInteraction()
{
    m_interactionTimer.stop();
    if (!m_interacting) {
        m_interacting = true;
        emit viewChanged();
    }
}

void WorkspaceState::endViewInteraction()
{
    m_interactionTimer.stop();
    if (m_interacting) {
        m_interacting = false;
        emit viewChanged();
    }
}

void WorkspaceState::finishViewInteractionSoon()
{
    m_interactionTimer.start();
}

void WorkspaceState::beginGesture()
{
    beginViewInteraction();
    m_zoomAtGestureStart = m_view.zoom;
    m_orthographicZoomAtGestureStart = m_view.orthographicZoom;
}

void WorkspaceState::updateGesture(QPointF focalPoint, QPointF delta, double scale,
                                   int pointerCount)
{
    // A non-finite or non-positive scale counts as 1, keeping the zoom saved at gesture start.
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    if (m_view.mode == TechnicalViewMode::perspective) {
        if (pointerCount == 1) {
            m_view.yaw += delta.x() * 0.012;
            m_view.pitch = std::clamp(m_view.pitch - delta.y() * 0.008, kMinPitch, kMaxPitch);
        }
        // Scale is relative to the gesture's start: a start zoom of 1.2 and scale 1.5 give 1.8,
        // then clamped.
        m_view.zoom = std::clamp(m_zoomAtGestureStart * scale, kMinZoom, kMaxZoom);
    } else {
        const double zoom = std::clamp(m_orthographicZoomAtGestureStart * scale,
                                       kMinOrthographicZoom, kMaxOrthographicZoom);
        // Keeps the focal point fixed on screen: pan 0, delta 0, focal x 100, zoom from 1 to 2
        // gives pan x 100 + (0 − 100) × 2 = −100.
        m_view.orthographicPan
            = focalPoint
              + (m_view.orthographicPan + delta - focalPoint) * (zoom / m_view.orthographicZoom);
        m_view.orthographicZoom = zoom;
    }
    emit viewChanged();
}

void WorkspaceState::endGesture()
{
    endViewInteraction();
}

void WorkspaceState::wheelZoom(double verticalDelta)
{
    beginViewInteraction();
    // A positive delta zooms out by 10%; zero or negative zooms in by 10%.
    const double k = verticalDelta > 0 ? 0.9 : 1.1;
    if (m_view.mode == TechnicalViewMode::perspective)
        m_view.zoom = std::clamp(m_view.zoom * k, kMinZoom, kMaxZoom);
    else
        m_view.orthographicZoom
            = std::clamp(m_view.orthographicZoom * k, kMinOrthographicZoom, kMaxOrthographicZoom);
    emit viewChanged();
    // The interaction ends later, so successive wheel steps form one interaction.
    finishViewInteractionSoon();
}

void WorkspaceState::setSnapMm(double step)
{
    // Only the chooser's three steps exist; anything else would round typed values oddly.
    if (step != 1 && step != 5 && step != 10)
        return;
    m_snapMm = step;
    emit preferencesChanged();
    // The setting is saved per room as "5.0" and the like; a failed save is ignored, and the value
    // already in use stays.
    follow(
        m_store->setSetting(settingKeys::workspaceSnapMm, m_room.id, QString::number(step, 'f', 1)),
        [] {}, [](const std::exception_ptr &) {});
}

void WorkspaceState::setPipeRouteMode(PipeRouteMode mode)
{
    m_view.pipeRouteMode = mode;
    // Choosing a route mode also turns the route's display on.
    m_view.showPipeRoute = true;
    emit preferencesChanged();
    follow(
        m_store->setSetting(settingKeys::pipeRouteMode, m_room.id, storedName(mode)), [] {},
        [](const std::exception_ptr &) {});
}

void WorkspaceState::setShowPipeRoute(bool show)
{
    if (show == m_view.showPipeRoute)
        return;
    m_view.showPipeRoute = show;
    emit preferencesChanged();
}

} // namespace tavolune
