/*
 * Carries out WorkspaceState's edits to single supports: typed coordinate and rotation changes,
 * duplication, deletion and the editor's save, plus label helpers for the editor. An edit that
 * goes ahead first records an undo step with rememberChange, then hands a save or delete future to
 * follow. On success, changeStored marks the state saved and emits storeChanged; where the code
 * asks for it and the workspace is still open, the room is reloaded first. Failures are logged,
 * and while the workspace is open a notice is shown and the room is reloaded or the history marked
 * clean. Rotation has its own path: beginRotationDrag keeps a baseline, previews change only the
 * in-memory list, and saveSupportRotation records that baseline as the undo state.
 */
#include "app/workspace/workspace_state.h"

#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/measure_unit.h"
#include "core/support_validation.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavolune {

namespace {

// A typed decimal number, as the rotation field reads it: "12.5", "-190", "1e2", and the
// spelled-out infinities and not-a-number, which are numbers the field then refuses.
std::optional<double> readDecimal(QString text)
{
    // The pattern accepts digits with an optional point, or a point followed by digits, then an
    // optional exponent. So "5." and ".5" pass, while a lone "." and "1.0.5" fail.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression special(QStringLiteral("^([+-]?)(inf|infinity|nan)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    text = text.trimmed();
    // A comma is read as the decimal point, so "12,5" gives 12.5. There is no thousands separator:
    // "1,000.5" becomes "1.000.5" and fails the pattern.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.match(text).hasMatch()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        // An infinite result is kept even when ok is false, so any sign it carries is not lost.
        if (ok || std::isinf(value))
            return value;
        return std::numeric_limits<double>::infinity(); // beyond the range of a double
    }
    // Only spelled-out forms get this far. For example, "-Infinity" gives negative infinity and
    // "NaN" gives a quiet NaN. A sign before nan is accepted and ignored. Any other text,
    // including empty text, gives nullopt.
    const QRegularExpressionMatch match = special.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.captured(2).compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return match.captured(1) == QLatin1String("-") ? -inf : inf;
}

} // namespace

// ---- Support operations ----------------------------------------------------------------------

bool WorkspaceState::moveSupportCoordinate(const SupportPlacement &support, CoordinateAxis axis,
                                           const QString &text)
{
    // parseToMillimeters reads the text in the workspace's unit. Refused or non-finite input
    // leaves the support unchanged and returns false without any notice.
    const std::optional<double> typed = parseToMillimeters(m_unit, text);
    if (!typed || !std::isfinite(*typed))
        return false;
    double value = *typed;
    // The value snaps to the nearest multiple of m_snapMm. With a 5 mm snap, 12.5 gives 2.5 steps,
    // which rounds to 3, so it becomes 15; -12.5 becomes -15. A snap of zero or less leaves the
    // value as typed.
    if (m_snapMm > 0)
        value = std::round(value / m_snapMm) * m_snapMm; // std::round: halves away from zero

    // The typed value is a survey coordinate, and the survey may swap X and Y relative to the
    // plan. So the current position is converted to the survey, one axis is replaced, and the
    // result is converted back.
    const QPointF survey = m_room.toSurvey(support.xMm, support.yMm);
    double sx = survey.x();
    double sy = survey.y();
    double z = support.zMm;
    switch (axis) {
    case CoordinateAxis::x:
        sx = value;
        break;
    case CoordinateAxis::y:
        sy = value;
        break;
    case CoordinateAxis::z:
        z = value;
        break;
    }
    // The bounds follow the survey axes: with swapXY set, survey X runs along the room's width.
    // Both ends are allowed, so 0 and the full length pass.
    const double surveyLength = m_room.swapXY ? m_room.widthMm : m_room.lengthMm;
    const double surveyWidth = m_room.swapXY ? m_room.lengthMm : m_room.widthMm;
    if (sx < 0 || sx > surveyLength || sy < 0 || sy > surveyWidth || z < 0 || z > m_room.heightMm) {
        emit notice(m_strings(QStringLiteral("coordinateOutsideRoom")));
        return false;
    }
    // After converting back, the coordinate belonging to the mounting surface is pinned. For
    // example, a floor support keeps z at 0 whatever was typed, and an xMax wall support keeps x
    // at the room length. Typing on a pinned axis is therefore accepted but does not move the
    // support along it.
    const QPointF plan = m_room.fromSurvey(sx, sy);
    double x = plan.x();
    double y = plan.y();
    switch (support.surface) {
    case MountSurface::floor:
        z = 0;
        break;
    case MountSurface::ceiling:
        z = m_room.heightMm;
        break;
    case MountSurface::xMin:
        x = 0;
        break;
    case MountSurface::xMax:
        x = m_room.lengthMm;
        break;
    case MountSurface::yMin:
        y = 0;
        break;
    case MountSurface::yMax:
        y = m_room.widthMm;
        break;
    }
    // The undo step is recorded with no baseline before the save starts. The save reloads
    // afterwards, so the view shows the stored position.
    rememberChange(std::nullopt, changeText("undoMove", support.label));
    storeSupport(support.copyWith(x, y, z), true);
    return true;
}

// The handlers run when the future settles. reloadAfter makes the room be read back before
// changeStored, but only while the workspace is still open.
void WorkspaceState::storeSupport(const SupportPlacement &support, bool reloadAfter)
{
    follow(
        m_store->saveSupport(support),
        [this, reloadAfter] {
            if (reloadAfter && m_open)
                reloadThen([this] { changeStored(); });
            else
                changeStored();
        },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

// Every success handler in this file ends here: the state is marked saved first, then listeners
// learn the store changed.
void WorkspaceState::changeStored()
{
    markSaved();
    emit storeChanged();
}

// The warning is logged even once the workspace is closed; the notice and the reload happen only
// while it is open.
void WorkspaceState::storeFailed(const std::exception_ptr &error)
{
    qWarning().noquote() << "Storing a support failed:" << errorMessage(error);
    if (!m_open)
        return;
    emit notice(m_strings(QStringLiteral("supportSaveError")));
    // A preview may show what never reached the store: show what is there instead, which is
    // then what is saved.
    reloadThen([this] {
        // Checked again because the workspace may close before the reload finishes. Marking the
        // history clean afterwards makes the reloaded content count as saved.
        if (m_open)
            m_history.setClean();
    });
}

void WorkspaceState::saveSupportRotationText(const SupportPlacement &support, const QString &text)
{
    // Text that is not a number at all is ignored silently. Spelled-out infinity or NaN passes
    // this point and is refused with a notice by saveSupportRotation.
    const std::optional<double> angle = readDecimal(text);
    if (angle)
        saveSupportRotation(support, *angle);
}

void WorkspaceState::beginRotationDrag()
{
    // Keeps a copy of all supports before the drag. saveSupportRotation records it as the undo
    // state, so undo returns to the angle held before the drag began rather than to the last
    // preview.
    m_rotationBaseline = m_supports;
}

void WorkspaceState::previewSupportRotation(const QString &supportId, double angleDeg)
{
    // Changes only the in-memory list, not the store. Only the first support with a matching id is
    // changed; an unknown id changes nothing and emits nothing.
    for (SupportPlacement &support : m_supports) {
        if (support.id == supportId) {
            support = support.copyWith(std::nullopt, std::nullopt, std::nullopt, angleDeg);
            emit viewChanged();
            emit supportPreviewed(supportId);
            return;
        }
    }
}

void WorkspaceState::saveSupportRotation(const SupportPlacement &support, double angleDeg)
{
    if (!std::isfinite(angleDeg)) {
        emit notice(m_strings(QStringLiteral("invalidRotationAngle")));
        return;
    }
    // Out-of-range angles are clamped, not refused: 190 is stored as 180, and -200 as -180.
    const double r = std::clamp(angleDeg, -180.0, 180.0);
    // Resetting the baseline after use means a later typed rotation, made without a drag, does not
    // pick up a stale baseline.
    rememberChange(m_rotationBaseline, changeText("undoRotation", support.label));
    m_rotationBaseline.reset();
    // The clamped angle goes into the list first so the view shows it at once. The save then runs
    // without a reload.
    previewSupportRotation(support.id, r);
    emit supportsChanged();
    storeSupport(support.copyWith(std::nullopt, std::nullopt, std::nullopt, r), false);
}

void WorkspaceState::duplicate(const SupportPlacement &support)
{
    // Collects every support's label so that uniqueSupportLabel can make the copy's label, the
    // original label plus the localized copy suffix, distinct from all of them.
    QStringList labels;
    labels.reserve(m_supports.size());
    for (const SupportPlacement &s : m_supports)
        labels.append(s.label);
    SupportPlacement copy = support;
    copy.id = id();
    copy.roomId = m_room.id;
    copy.label = uniqueSupportLabel(
        support.label + QLatin1Char(' ') + m_strings(QStringLiteral("copySuffix")), labels);
    // A pipe saddle copy gets pipeSaddleCount() + 1: with a count of 3, the copy gets route order
    // 4. Any other support gets 0.
    copy.routeOrder = support.isPipeSaddle() ? pipeSaddleCount() + 1 : 0;

    rememberChange(std::nullopt, changeText("undoDuplicate", support.label));
    follow(
        m_store->saveSupport(copy),
        [this, copyId = copy.id] {
            // Once the workspace is closed, only the saved state is recorded. Otherwise the copy
            // is selected before the reload.
            if (!m_open)
                return changeStored();
            setSelectedId(copyId);
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

void WorkspaceState::deleteSupport(const SupportPlacement &support)
{
    rememberChange(std::nullopt, changeText("undoDelete", support.label));
    follow(
        m_store->deleteSupport(support.id),
        [this, id = support.id] {
            if (!m_open)
                return changeStored();
            // Drops the deleted support's cached photo count and clears the selection before the
            // room is reloaded.
            m_photoCounts.remove(id);
            setSelectedId(QString());
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

QString WorkspaceState::suggestedLabel() const
{
    // Tries S-01, S-02 and so on, zero-padded to two digits, and returns the first one no label
    // matches, ignoring case. With S-01 and s-02 taken, it returns S-03. Past 99, the number
    // simply grows to three digits.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("S-%1").arg(n, 2, 10, QLatin1Char('0'));
        const bool taken
            = std::any_of(m_supports.cbegin(), m_supports.cend(), [&](const SupportPlacement &s) {
                  return s.label.compare(candidate, Qt::CaseInsensitive) == 0;
              });
        if (!taken)
            return candidate;
    }
}

QStringList WorkspaceState::otherLabels(const QString &editedId) const
{
    QStringList labels;
    for (const SupportPlacement &s : m_supports) {
        // An empty id keeps every label. Otherwise the edited support's own label is left out, so
        // it is not compared against itself.
        if (editedId.isEmpty() || s.id != editedId)
            labels.append(s.label);
    }
    return labels;
}

QFuture<QList<SupportTemplate>> WorkspaceState::templatesForEditor(bool creating) const
{
    // Templates are offered only when creating. Editing gets an empty list that is already
    // finished, without asking the store.
    if (!creating)
        return QtFuture::makeReadyFuture(QList<SupportTemplate>());
    return m_store->supportTemplates();
}

void WorkspaceState::storeEditedSupport(const SupportPlacement &answer)
{
    // An answer whose id is not in the current list counts as a new support, which chooses the
    // undo text.
    const bool creating
        = std::none_of(m_supports.cbegin(), m_supports.cend(),
                       [&answer](const SupportPlacement &s) { return s.id == answer.id; });
    rememberChange(std::nullopt, changeText(creating ? "undoCreate" : "undoEdit", answer.label));
    follow(
        m_store->saveSupport(answer),
        [this, answerId = answer.id] {
            if (!m_open)
                return changeStored();
            setSelectedId(answerId);
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) {
            qWarning().noquote() << "Storing a support failed:" << errorMessage(error);
            if (m_open) {
                // The answer was never shown: what is shown is still what is stored.
                m_history.setClean();
                emit notice(m_strings(QStringLiteral("supportSaveError")));
            }
        });
}

} // namespace tavolune
