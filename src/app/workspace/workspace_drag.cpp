// Moving a support by hand in the drawing: dragging it with the pointer and nudging it with the
// arrow keys. Both move it in memory as the hand goes, and store it once the hand stops.
#include "app/workspace/workspace_state.h"

#include "app/workspace/support_nudge_command.h"
#include "core/database/local_store.h"
#include "technical_view/direct_manipulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavolune {

namespace {

double &planCoordinate(PlanPoint &point, int axis)
{
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

double snapped(double value, double step)
{
    return step > 0 ? std::round(value / step) * step : value;
}

} // namespace

SupportPlacement WorkspaceState::movedInView(const SupportPlacement &support, double acrossMm,
                                             double upMm, bool snap) const
{
    const PlaneAxes axes = planeAxes(m_view.mode, m_view.observedWall);
    PlanPoint at{support.xMm, support.yMm, support.zMm};
    planCoordinate(at, axes.across) += acrossMm;
    planCoordinate(at, axes.up) += upMm;

    if (snap) {
        // The grid is the one typed coordinates snap to: the survey values the user reads.
        const bool xMoves = axes.across == 0 || axes.up == 0;
        const bool yMoves = axes.across == 1 || axes.up == 1;
        QPointF survey = m_room.toSurvey(at.x, at.y);
        const bool surveyXMoves = m_room.swapXY ? yMoves : xMoves;
        const bool surveyYMoves = m_room.swapXY ? xMoves : yMoves;
        if (surveyXMoves)
            survey.setX(snapped(survey.x(), m_snapMm));
        if (surveyYMoves)
            survey.setY(snapped(survey.y(), m_snapMm));
        const QPointF plan = m_room.fromSurvey(survey.x(), survey.y());
        at.x = plan.x();
        at.y = plan.y();
        if (axes.up == 2)
            at.z = snapped(at.z, m_snapMm);
    }

    // The room's walls stop it; its own surface keeps it.
    at.x = std::clamp(at.x, 0.0, m_room.lengthMm);
    at.y = std::clamp(at.y, 0.0, m_room.widthMm);
    at.z = std::clamp(at.z, 0.0, m_room.heightMm);
    switch (support.surface) {
    case MountSurface::floor:
        at.z = 0;
        break;
    case MountSurface::ceiling:
        at.z = m_room.heightMm;
        break;
    case MountSurface::xMin:
        at.x = 0;
        break;
    case MountSurface::xMax:
        at.x = m_room.lengthMm;
        break;
    case MountSurface::yMin:
        at.y = 0;
        break;
    case MountSurface::yMax:
        at.y = m_room.widthMm;
        break;
    }
    return support.copyWith(at.x, at.y, at.z);
}

void WorkspaceState::showMoved(const SupportPlacement &moved)
{
    for (SupportPlacement &support : m_supports) {
        if (support.id == moved.id) {
            support = moved;
            break;
        }
    }
    emit viewChanged();
    emit supportPreviewed(moved.id);
}

bool WorkspaceState::beginSupportDrag(const QString &id)
{
    if (!canEditSupports() || m_view.mode == TechnicalViewMode::perspective || supportDragActive()
        || m_canvasSize.isEmpty())
        return false;
    const auto found = std::find_if(m_supports.cbegin(), m_supports.cend(),
                                    [&id](const SupportPlacement &s) { return s.id == id; });
    if (found == m_supports.cend()
        || (m_view.mode == TechnicalViewMode::side
            && !visibleInSideView(found->surface, m_view.observedWall)))
        return false;
    flushNudge();
    m_dragStart = *found;
    m_dragBaseline = m_supports;
    m_dragId = id;
    setSelectedId(id);
    emit viewChanged();
    return true;
}

void WorkspaceState::updateSupportDrag(QPointF canvasOffset)
{
    if (!supportDragActive())
        return;
    const double scale = pixelsPerMm(canvasGeometry());
    if (!(scale > 0) || !std::isfinite(canvasOffset.x()) || !std::isfinite(canvasOffset.y()))
        return;
    // Canvas y grows downwards, plan y and z upwards.
    const SupportPlacement moved
        = movedInView(m_dragStart, canvasOffset.x() / scale, -canvasOffset.y() / scale, true);
    const std::optional<SupportPlacement> shown = selected();
    if (shown && shown->id == moved.id && shown->xMm == moved.xMm && shown->yMm == moved.yMm
        && shown->zMm == moved.zMm)
        return; // within the same snap step: nothing to repaint
    showMoved(moved);
}

void WorkspaceState::endSupportDrag()
{
    if (!supportDragActive())
        return;
    const QString id = std::exchange(m_dragId, QString());
    const QList<SupportPlacement> baseline = std::exchange(m_dragBaseline, {});
    std::optional<SupportPlacement> moved;
    for (const SupportPlacement &support : m_supports) {
        if (support.id == id)
            moved = support;
    }
    if (!moved
        || (moved->xMm == m_dragStart.xMm && moved->yMm == m_dragStart.yMm
            && moved->zMm == m_dragStart.zMm)) {
        emit viewChanged(); // the guides go back to the coordinates
        return;
    }
    rememberChange(baseline, changeText("undoMove", moved->label));
    emit viewChanged();
    emit supportsChanged();
    storeSupport(*moved, false);
}

void WorkspaceState::cancelSupportDrag()
{
    if (!supportDragActive())
        return;
    m_dragId.clear();
    m_supports = std::exchange(m_dragBaseline, {});
    emit viewChanged();
    emit supportPreviewed(m_dragStart.id);
}

void WorkspaceState::nudgeSelected(int across, int up, bool tenSteps, bool repeat)
{
    if (!canEditSupports() || m_view.mode == TechnicalViewMode::perspective || supportDragActive())
        return;
    const std::optional<SupportPlacement> support = selected();
    if (!support)
        return;
    const double step = (m_snapMm > 0 ? m_snapMm : 1.0) * (tenSteps ? 10 : 1);
    const SupportPlacement moved = movedInView(*support, across * step, up * step, false);
    if (moved.xMm == support->xMm && moved.yMm == support->yMm && moved.zMm == support->zMm)
        return; // against the wall already, or across its own surface
    // Another support's nudge still waiting is written before this one starts.
    if (m_nudgeId != moved.id)
        flushNudge();

    const QList<SupportPlacement> before = m_supports;
    // A step that was stored is clean, and the stack never merges into a clean step: a held key
    // makes the shown list unsaved again, which it is until its write.
    const auto *top
        = m_history.index() > 0
              ? dynamic_cast<const SupportNudgeCommand *>(m_history.command(m_history.index() - 1))
              : nullptr;
    if (repeat && top && top->supportId() == moved.id && m_history.isClean())
        m_history.resetClean();
    ++m_historyGeneration;
    m_history.push(new SupportNudgeCommand(this, before, changeText("undoMove", moved.label),
                                           moved.id, repeat));
    showMoved(moved);
    emit supportsChanged();
    m_nudgeId = moved.id;
    m_nudgeTimer.start();
}

void WorkspaceState::flushNudge()
{
    // The id says a write is owed; the timer may have just fired.
    if (m_nudgeId.isEmpty())
        return;
    m_nudgeTimer.stop();
    const QString id = std::exchange(m_nudgeId, QString());
    for (const SupportPlacement &support : m_supports) {
        if (support.id == id) {
            storeSupport(support, false);
            return;
        }
    }
}

} // namespace tavolune
