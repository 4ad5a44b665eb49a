// Moving a support by hand in the drawing: dragging it with the pointer and nudging it with the
// arrow keys, alone or with the other selected supports. Both move in memory as the hand goes,
// and store once the hand stops.
#include "app/workspace/workspace_state.h"

#include "app/workspace/support_nudge_command.h"
#include "core/database/local_store.h"
#include "technical_view/direct_manipulation.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavolune {

namespace {

double &planCoordinate(PlanPoint &point, int axis)
{
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

// The plan axis a support's surface holds it on (the floor's z, a wall's x or y).
int pinnedAxis(MountSurface surface)
{
    switch (surface) {
    case MountSurface::floor:
    case MountSurface::ceiling:
        return 2;
    case MountSurface::xMin:
    case MountSurface::xMax:
        return 0;
    case MountSurface::yMin:
    case MountSurface::yMax:
        return 1;
    }
    return -1;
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

QPointF WorkspaceState::groupOffset(const QList<SupportPlacement> &group, double acrossMm,
                                    double upMm) const
{
    const PlaneAxes axes = planeAxes(m_view.mode, m_view.observedWall);
    const double extent[3] = {m_room.lengthMm, m_room.widthMm, m_room.heightMm};
    for (const SupportPlacement &support : group) {
        const int pinned = pinnedAxis(support.surface);
        PlanPoint at{support.xMm, support.yMm, support.zMm};
        for (auto [axis, value] : {std::pair{axes.across, &acrossMm}, std::pair{axes.up, &upMm}}) {
            if (axis == pinned)
                continue; // its surface holds it there whatever the others do
            const double c = planCoordinate(at, axis);
            if (*value > 0)
                *value = std::min(*value, std::max(0.0, extent[axis] - c));
            else if (*value < 0)
                *value = std::max(*value, -std::max(0.0, c));
        }
    }
    return {acrossMm, upMm};
}

QList<SupportPlacement> WorkspaceState::movedGroup(const QList<SupportPlacement> &group,
                                                   QPointF offset) const
{
    QList<SupportPlacement> moved;
    for (const SupportPlacement &support : group) {
        const SupportPlacement to = movedInView(support, offset.x(), offset.y(), false);
        if (to.xMm != support.xMm || to.yMm != support.yMm || to.zMm != support.zMm)
            moved.append(to);
    }
    return moved;
}

void WorkspaceState::showMoved(const QList<SupportPlacement> &moved)
{
    QHash<QString, const SupportPlacement *> byId;
    for (const SupportPlacement &support : moved)
        byId.insert(support.id, &support);
    for (SupportPlacement &support : m_supports) {
        if (const SupportPlacement *to = byId.value(support.id))
            support = *to;
    }
    emit viewChanged();
    for (const SupportPlacement &support : moved)
        emit supportPreviewed(support.id);
}

void WorkspaceState::storeMoved(const QList<SupportPlacement> &moved)
{
    if (moved.size() == 1) {
        storeSupport(moved.first(), false);
        return;
    }
    // Either the whole group is stored or none of it.
    follow(
        m_store->replaceSupports(m_room.id, m_supports), [this] { changeStored(); },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

bool WorkspaceState::beginSupportDrag(const QString &id)
{
    if (!canEditSupports() || m_view.mode == TechnicalViewMode::perspective || supportDragActive()
        || m_canvasSize.isEmpty())
        return false;
    const auto shown = [this](const SupportPlacement &s) {
        return m_view.mode != TechnicalViewMode::side
               || visibleInSideView(s.surface, m_view.observedWall);
    };
    const auto found = std::find_if(m_supports.cbegin(), m_supports.cend(),
                                    [&id](const SupportPlacement &s) { return s.id == id; });
    if (found == m_supports.cend() || !shown(*found))
        return false;
    flushNudge();
    m_dragStart = *found;
    m_dragBaseline = m_supports;
    m_dragGroup.clear();
    if (m_selectedIds.contains(id) && m_selectedIds.size() > 1) {
        // The selection stays; the support under the pointer becomes the current one.
        for (const SupportPlacement &s : selectedSupports()) {
            if (shown(s))
                m_dragGroup.append(s);
        }
        applySelection(m_selectedIds, id);
    } else {
        m_dragGroup.append(*found);
        setSelectedId(id);
    }
    m_dragId = id;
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
    // Canvas y grows downwards, plan y and z upwards. The held support snaps; the others follow
    // by the offset it took.
    const SupportPlacement held
        = movedInView(m_dragStart, canvasOffset.x() / scale, -canvasOffset.y() / scale, true);
    const PlaneAxes axes = planeAxes(m_view.mode, m_view.observedWall);
    PlanPoint from{m_dragStart.xMm, m_dragStart.yMm, m_dragStart.zMm};
    PlanPoint to{held.xMm, held.yMm, held.zMm};
    const QPointF offset = groupOffset(
        m_dragGroup, planCoordinate(to, axes.across) - planCoordinate(from, axes.across),
        planCoordinate(to, axes.up) - planCoordinate(from, axes.up));
    QHash<QString, const SupportPlacement *> current;
    for (const SupportPlacement &s : m_supports)
        current.insert(s.id, &s);
    QList<SupportPlacement> moved;
    bool changed = false;
    for (const SupportPlacement &start : m_dragGroup) {
        // The held one alone may also slide along its own surface where the others stay.
        const SupportPlacement next
            = m_dragGroup.size() == 1 ? held : movedInView(start, offset.x(), offset.y(), false);
        const SupportPlacement *now = current.value(start.id);
        if (!now)
            continue;
        if (now->xMm != next.xMm || now->yMm != next.yMm || now->zMm != next.zMm)
            changed = true;
        moved.append(next);
    }
    if (changed) // else within the same snap step: nothing to repaint
        showMoved(moved);
}

void WorkspaceState::endSupportDrag()
{
    if (!supportDragActive())
        return;
    const QString id = std::exchange(m_dragId, QString());
    const QList<SupportPlacement> baseline = std::exchange(m_dragBaseline, {});
    const QList<SupportPlacement> group = std::exchange(m_dragGroup, {});
    QHash<QString, const SupportPlacement *> start;
    for (const SupportPlacement &s : group)
        start.insert(s.id, &s);
    QList<SupportPlacement> moved;
    for (const SupportPlacement &support : m_supports) {
        const SupportPlacement *was = start.value(support.id);
        if (was && (support.xMm != was->xMm || support.yMm != was->yMm || support.zMm != was->zMm))
            moved.append(support);
    }
    if (moved.isEmpty()) {
        emit viewChanged(); // the guides go back to the coordinates
        return;
    }
    rememberChange(baseline, moved.size() == 1
                                 ? changeText("undoMove", moved.first().label)
                                 : changeText("undoMoveSeveral", QString::number(moved.size())));
    emit viewChanged();
    emit supportsChanged();
    storeMoved(moved);
}

void WorkspaceState::cancelSupportDrag()
{
    if (!supportDragActive())
        return;
    m_dragId.clear();
    m_supports = std::exchange(m_dragBaseline, {});
    const QList<SupportPlacement> group = std::exchange(m_dragGroup, {});
    emit viewChanged();
    for (const SupportPlacement &support : group)
        emit supportPreviewed(support.id);
}

void WorkspaceState::nudgeSelected(int across, int up, bool tenSteps, bool repeat)
{
    if (!canEditSupports() || m_view.mode == TechnicalViewMode::perspective || supportDragActive())
        return;
    const QList<SupportPlacement> group = selectedSupports();
    if (group.isEmpty())
        return;
    const double step = (m_snapMm > 0 ? m_snapMm : 1.0) * (tenSteps ? 10 : 1);
    const QList<SupportPlacement> moved
        = movedGroup(group, groupOffset(group, across * step, up * step));
    if (moved.isEmpty())
        return; // against the wall already, or across their own surfaces
    QStringList ids;
    for (const SupportPlacement &support : group)
        ids.append(support.id);
    ids.sort();
    // Another selection's nudge still waiting is written before this one starts.
    if (m_nudgeIds != ids)
        flushNudge();

    const QList<SupportPlacement> before = m_supports;
    // A step that was stored is clean, and the stack never merges into a clean step: a held key
    // makes the shown list unsaved again, which it is until its write.
    const auto *top
        = m_history.index() > 0
              ? dynamic_cast<const SupportNudgeCommand *>(m_history.command(m_history.index() - 1))
              : nullptr;
    if (repeat && top && top->supportIds() == ids && m_history.isClean())
        m_history.resetClean();
    ++m_historyGeneration;
    const QString text = group.size() == 1
                             ? changeText("undoMove", group.first().label)
                             : changeText("undoMoveSeveral", QString::number(group.size()));
    m_history.push(new SupportNudgeCommand(this, before, text, ids, repeat));
    showMoved(moved);
    emit supportsChanged();
    m_nudgeIds = ids;
    m_nudgeTimer.start();
}

void WorkspaceState::flushNudge()
{
    // The ids say a write is owed; the timer may have just fired.
    if (m_nudgeIds.isEmpty())
        return;
    m_nudgeTimer.stop();
    const QStringList ids = std::exchange(m_nudgeIds, {});
    QList<SupportPlacement> owed;
    for (const SupportPlacement &support : m_supports) {
        if (ids.contains(support.id))
            owed.append(support);
    }
    if (!owed.isEmpty())
        storeMoved(owed);
}

} // namespace tavolune
