// Looking at the room in the drawing: zooming about the pointer, fitting the room or the
// selection in view, and measuring distances with picked points.
#include "app/workspace/workspace_state.h"

#include "technical_view/direct_manipulation.h"
#include "technical_view/room_drawing.h"
#include "technical_view/selection_marks.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace tavolune {

namespace {

// Fitting a support shows at least this much of the room around it, and at least four plates.
constexpr double kFitSpanMm = 1500;
constexpr double kFitPlates = 4;
// The perspective already centres on the selected support; fitting it enlarges this much.
constexpr double kFitPerspectiveZoom = 2.2;

} // namespace

ViewGeometry WorkspaceState::canvasGeometry() const
{
    IsometricFrame frame;
    if (m_view.mode == TechnicalViewMode::perspective) {
        const std::optional<SupportPlacement> focus
            = m_view.centreOnSelection ? selected() : std::nullopt;
        frame = isometricFrame(m_room, m_canvasSize, focus ? &*focus : nullptr, m_view.pitch,
                               m_view.yaw, m_view.zoom);
    }
    return makeViewGeometry(m_room, m_view, m_canvasSize, frame);
}

void WorkspaceState::wheelZoomAt(double verticalDelta, QPointF canvasPoint)
{
    if (m_view.mode == TechnicalViewMode::perspective || !std::isfinite(canvasPoint.x())
        || !std::isfinite(canvasPoint.y())) {
        wheelZoom(verticalDelta);
        return;
    }
    beginViewInteraction();
    const double k = verticalDelta > 0 ? 0.9 : 1.1;
    const double zoom
        = std::clamp(m_view.orthographicZoom * k, kMinOrthographicZoom, kMaxOrthographicZoom);
    // A plan point drawn at c = a·zoom + pan stays at c when the pan takes up the change.
    m_view.orthographicPan
        = canvasPoint + (m_view.orthographicPan - canvasPoint) * (zoom / m_view.orthographicZoom);
    m_view.orthographicZoom = zoom;
    emit viewChanged();
    finishViewInteractionSoon();
}

void WorkspaceState::zoomAtCanvasCentre(double verticalDelta)
{
    // Before the drawing has a size there is no middle: the plain step then.
    if (m_canvasSize.isEmpty())
        wheelZoom(verticalDelta);
    else
        wheelZoomAt(verticalDelta, QRectF(QPointF(), m_canvasSize).center());
}

void WorkspaceState::fitRoom()
{
    // At zoom 1 and no pan every view fits the whole room in the canvas, once the perspective
    // stops centring on the selected support: a support near a corner would push the room out.
    m_view.centreOnSelection = false;
    if (m_view.mode == TechnicalViewMode::perspective) {
        m_view.zoom = 1.0;
    } else {
        m_view.orthographicZoom = 1.0;
        m_view.orthographicPan = QPointF();
    }
    emit viewChanged();
}

void WorkspaceState::fitSelection()
{
    const std::optional<SupportPlacement> support = selected();
    if (!support || m_canvasSize.isEmpty()) {
        fitRoom();
        return;
    }
    if (m_view.mode == TechnicalViewMode::perspective) {
        m_view.centreOnSelection = true;
        m_view.zoom = std::clamp(kFitPerspectiveZoom, kMinZoom, kMaxZoom);
        emit viewChanged();
        return;
    }
    TechnicalViewState unzoomed = m_view;
    unzoomed.orthographicZoom = 1.0;
    unzoomed.orthographicPan = QPointF();
    const ViewGeometry view = makeViewGeometry(m_room, unzoomed, m_canvasSize, IsometricFrame{});
    const double scale = pixelsPerMm(view);
    if (!(scale > 0))
        return;
    const double span = std::max(
        kFitSpanMm, kFitPlates * std::max({support->plateLengthMm, support->plateWidthMm, 1.0}));
    const double side = std::min(m_canvasSize.width(), m_canvasSize.height());
    const double zoom
        = std::clamp(side / (span * scale), kMinOrthographicZoom, kMaxOrthographicZoom);
    // Every canvas point of these views scales about the canvas origin before the pan.
    const QPointF atOne = view.supportPoint(*support);
    m_view.orthographicZoom = zoom;
    m_view.orthographicPan
        = QPointF(m_canvasSize.width() / 2, m_canvasSize.height() / 2) - atOne * zoom;
    emit viewChanged();
}

void WorkspaceState::setMeasuring(bool on)
{
    if (on == m_measuring)
        return;
    m_measuring = on;
    m_measurePoints.clear();
    emit viewChanged();
}

void WorkspaceState::measurePick(QPointF canvasPoint)
{
    if (!m_measuring || m_canvasSize.isEmpty())
        return;
    const ViewGeometry view = canvasGeometry();
    PlanPoint point;
    const int index = pickSupportIndex(view, m_supports, canvasPoint);
    if (index >= 0) {
        const SupportPlacement &s = m_supports[index];
        point = {s.xMm, s.yMm, s.zMm};
    } else if (!view.isPerspective()) {
        // The coordinate the view does not show: the floor under the top view, the observed
        // wall's plane in the side view.
        PlanPoint depth;
        if (m_view.mode == TechnicalViewMode::side) {
            if (m_view.observedWall == MountSurface::xMax)
                depth.x = m_room.lengthMm;
            else if (m_view.observedWall == MountSurface::yMax)
                depth.y = m_room.widthMm;
        }
        point = planPointAt(view, canvasPoint, depth);
    } else {
        return; // a point of the perspective's background lies nowhere in particular
    }
    if (m_measurePoints.size() >= 2)
        m_measurePoints.clear();
    m_measurePoints.append(point);
    emit viewChanged();
    // The distance is otherwise only painted: a screen reader hears it as a notice.
    if (const std::optional<double> distance = measuredDistance())
        emit notice(measureResultText(*distance));
}

QString WorkspaceState::measureResultText(double distanceMm) const
{
    return m_strings(QStringLiteral("measureResult")).arg(measurementText(m_unit, distanceMm));
}

std::optional<double> WorkspaceState::measuredDistance() const
{
    if (m_measurePoints.size() < 2)
        return std::nullopt;
    return planDistance(m_measurePoints[0], m_measurePoints[1]);
}

} // namespace tavolune
