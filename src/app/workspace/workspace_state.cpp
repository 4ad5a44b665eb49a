#include "app/workspace/workspace_state.h"

#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/future_watch.h"
#include "core/measure_unit.h"
#include "core/record_id.h"
#include "core/support_text.h"
#include "core/support_validation.h"
#include "l10n/surface_name.h"

#include <QDebug>
#include <QFuture>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tavolune {

namespace {

const QString kOutsideRoom = QStringLiteral("Coordonnée en dehors du local.");

// A typed decimal number, as the rotation field reads it: "12.5", "-190", "1e2", and the
// spelled-out infinities and not-a-number, which are numbers the field then refuses.
std::optional<double> readDecimal(QString text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression special(QStringLiteral("^([+-]?)(inf|infinity|nan)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    text = text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.match(text).hasMatch()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok || std::isinf(value))
            return value;
        return std::numeric_limits<double>::infinity(); // beyond the range of a double
    }
    const QRegularExpressionMatch match = special.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.captured(2).compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return match.captured(1) == QLatin1String("-") ? -inf : inf;
}

bool sameSize(const Room &a, const Room &b)
{
    return a.lengthMm == b.lengthMm && a.widthMm == b.widthMm && a.heightMm == b.heightMm;
}

} // namespace

WorkspaceState::WorkspaceState(Project project, Room room, std::shared_ptr<LocalStore> store,
                               MeasureUnit unit, SurfacePalette palette, Strings strings,
                               QObject *parent)
    : QObject(parent)
    , m_project(std::move(project))
    , m_room(std::move(room))
    , m_store(std::move(store))
    , m_unit(unit)
    , m_palette(palette)
    , m_strings(std::move(strings))
{
    m_interactionTimer.setSingleShot(true);
    m_interactionTimer.setInterval(kInteractionSettleMs);
    connect(&m_interactionTimer, &QTimer::timeout, this, [this] {
        if (m_open)
            endViewInteraction();
    });
}

WorkspaceState::~WorkspaceState()
{
    close();
}

template<typename T, typename OnValue, typename OnError>
void WorkspaceState::follow(const QFuture<T> &future, OnValue onValue, OnError onError)
{
    ++m_pending;
    onResultReady(
        future, this,
        [this, onValue = std::move(onValue)](auto &&...value) mutable {
            onValue(std::forward<decltype(value)>(value)...);
            finishPending();
        },
        [this, onError = std::move(onError)](const std::exception_ptr &error) mutable {
            onError(error);
            finishPending();
        });
}

void WorkspaceState::finishPending()
{
    if (--m_pending == 0)
        emit settled();
}

void WorkspaceState::start()
{
    reload();
    loadWorkspacePreferences();
    recordWorkspaceSession();
}

void WorkspaceState::close()
{
    m_interactionTimer.stop();
    m_open = false;
}

void WorkspaceState::setStrings(const Strings &strings)
{
    m_strings = strings;
    emit changed();
}

void WorkspaceState::setProject(const Project &project)
{
    m_project = project;
    emit changed();
}

void WorkspaceState::setRoom(const Room &room)
{
    // Snapshots of another size could put supports outside the room or off their walls.
    if (!sameSize(room, m_room)) {
        m_history.clear();
        m_rotationBaseline.reset();
    }
    m_room = room;
    emit changed();
}

QString WorkspaceState::saveStatusText() const
{
    if (!m_lastSavedAt)
        return QStringLiteral("Sauvegarde automatique");
    return QStringLiteral("Enregistré à ") + m_lastSavedAt->toString(QStringLiteral("HH:mm"));
}

int WorkspaceState::pipeSaddleCount() const
{
    return static_cast<int>(
        std::count_if(m_supports.cbegin(), m_supports.cend(),
                      [](const SupportPlacement &s) { return s.isPipeSaddle(); }));
}

std::optional<SupportPlacement> WorkspaceState::selected() const
{
    if (m_selectedId.isEmpty())
        return std::nullopt;
    for (const SupportPlacement &support : m_supports) {
        if (support.id == m_selectedId)
            return support;
    }
    return std::nullopt;
}

void WorkspaceState::select(const QString &id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    emit changed();
}

// ---- View ------------------------------------------------------------------------------------

TechnicalViewState WorkspaceState::viewState() const
{
    TechnicalViewState state = m_view;
    state.unit = m_unit;
    state.selectedId = m_selectedId;
    state.showDetails = !m_interacting;
    return state;
}

void WorkspaceState::setViewMode(TechnicalViewMode mode)
{
    if (mode == m_view.mode)
        return;
    resetDrawingView();
    m_view.mode = mode;
    emit changed();
}

void WorkspaceState::setObservedWall(MountSurface wall)
{
    m_view.observedWall = wall;
    resetDrawingView();
    emit changed();
}

void WorkspaceState::resetDrawingView()
{
    m_view.orthographicZoom = 1.0;
    m_view.orthographicPan = QPointF();
    m_view.yaw = kDefaultYaw;
    m_view.pitch = kDefaultPitch;
    m_view.zoom = 1.0;
    emit viewChanged();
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
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    if (m_view.mode == TechnicalViewMode::perspective) {
        if (pointerCount == 1) {
            m_view.yaw += delta.x() * 0.012;
            m_view.pitch = std::clamp(m_view.pitch - delta.y() * 0.008, kMinPitch, kMaxPitch);
        }
        m_view.zoom = std::clamp(m_zoomAtGestureStart * scale, kMinZoom, kMaxZoom);
    } else {
        const double zoom = std::clamp(m_orthographicZoomAtGestureStart * scale,
                                       kMinOrthographicZoom, kMaxOrthographicZoom);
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
    const double k = verticalDelta > 0 ? 0.9 : 1.1;
    if (m_view.mode == TechnicalViewMode::perspective)
        m_view.zoom = std::clamp(m_view.zoom * k, kMinZoom, kMaxZoom);
    else
        m_view.orthographicZoom
            = std::clamp(m_view.orthographicZoom * k, kMinOrthographicZoom, kMaxOrthographicZoom);
    emit viewChanged();
    finishViewInteractionSoon();
}

QString WorkspaceState::settingKey(const char *prefix) const
{
    return QString::fromLatin1(prefix) + m_room.id;
}

void WorkspaceState::setSnapMm(double step)
{
    // Only the chooser's three steps exist; anything else would round typed values oddly.
    if (step != 1 && step != 5 && step != 10)
        return;
    m_snapMm = step;
    emit changed();
    follow(
        m_store->setSetting(settingKey("workspace_snap_mm_"), QString::number(step, 'f', 1)), [] {},
        [](const std::exception_ptr &) {});
}

void WorkspaceState::setPipeRouteMode(PipeRouteMode mode)
{
    m_view.pipeRouteMode = mode;
    m_view.showPipeRoute = true;
    emit changed();
    follow(
        m_store->setSetting(settingKey("pipe_route_mode_"), storedName(mode)), [] {},
        [](const std::exception_ptr &) {});
}

void WorkspaceState::setShowPipeRoute(bool show)
{
    if (show == m_view.showPipeRoute)
        return;
    m_view.showPipeRoute = show;
    emit changed();
}

// ---- Shared texts ----------------------------------------------------------------------------

QString WorkspaceState::n(double value)
{
    return numberText(value);
}

QString WorkspaceState::measureValue(double mm) const
{
    return measureValueText(m_unit, mm);
}

QString WorkspaceState::measure(double mm) const
{
    return measureText(m_unit, mm);
}

QString WorkspaceState::id()
{
    return newSupportId();
}

QString WorkspaceState::surfaceName(MountSurface surface) const
{
    return tavolune::surfaceName(surface, m_room, m_strings);
}

// ---- Loading, preferences, session, report ---------------------------------------------------

void WorkspaceState::reload()
{
    reloadThen([] {});
}

void WorkspaceState::reloadThen(std::function<void()> after)
{
    follow(
        m_store->supports(m_room.id),
        [this, after](const QList<SupportPlacement> &supports) {
            if (m_open) {
                m_supports = supports;
                m_loading = false;
                m_loadFailed = false;
                if (!m_lastSavedAt)
                    m_lastSavedAt = QDateTime::currentDateTime();
                emit changed();
            }
            after();
        },
        [this, after](const std::exception_ptr &error) {
            qWarning().noquote() << "Reading the supports failed:" << errorMessage(error);
            if (m_open) {
                m_loading = false;
                m_loadFailed = true;
                emit changed();
            }
            after();
        });
}

void WorkspaceState::loadWorkspacePreferences()
{
    QList<QFuture<std::optional<QString>>> reads{m_store->setting(settingKey("workspace_snap_mm_")),
                                                 m_store->setting(settingKey("pipe_route_mode_"))};
    follow(
        QtFuture::whenAll(reads.begin(), reads.end()),
        [this](const QList<QFuture<std::optional<QString>>> &done) {
            if (!m_open)
                return;
            const auto text = [](QFuture<std::optional<QString>> future) -> QString {
                try {
                    return future.result().value_or(QString());
                } catch (...) {
                    return QString(); // unreadable: the default
                }
            };
            const std::optional<double> snap = readDecimal(text(done.at(0)));
            m_snapMm = snap && (*snap == 1 || *snap == 5 || *snap == 10) ? *snap : 1.0;
            m_view.pipeRouteMode = text(done.at(1)) == QLatin1String("fortyFive")
                                       ? PipeRouteMode::fortyFive
                                       : PipeRouteMode::ninety;
            emit changed();
        },
        [](const std::exception_ptr &) {});
}

void WorkspaceState::recordWorkspaceSession()
{
    QList<QFuture<void>> writes{
        m_store->setSetting(QStringLiteral("last_project_id"), m_project.id),
        m_store->setSetting(QStringLiteral("last_room_id"), m_room.id),
        m_store->setSetting(QStringLiteral("last_workspace_at"), isoTimestampNow())};
    // A session that could not be noted only costs the resume shortcut: nothing to show.
    follow(
        QtFuture::whenAll(writes.begin(), writes.end()), [](const QList<QFuture<void>> &) {},
        [](const std::exception_ptr &) {});
}

void WorkspaceState::markSaved()
{
    if (m_open) {
        m_lastSavedAt = QDateTime::currentDateTime();
        emit changed();
    }
    recordWorkspaceSession();
}

void WorkspaceState::report(ReportAction action)
{
    if (m_loading || m_loadFailed || m_generatingReport)
        return;
    m_generatingReport = true;
    emit changed();

    const QString name = action == ReportAction::save    ? QStringLiteral("save")
                         : action == ReportAction::share ? QStringLiteral("share")
                                                         : QStringLiteral("print");
    const auto finish = [this] {
        if (m_open) {
            m_generatingReport = false;
            emit changed();
        }
    };
    const auto fail = [this, action, name, finish](const std::exception_ptr &error) {
        qWarning().noquote() << QStringLiteral("Report action ") + name
                                    + QStringLiteral(" failed: ") + errorMessage(error);
        if (m_open) {
            emit notice(m_strings(action == ReportAction::save    ? QStringLiteral("pdfSaveError")
                                  : action == ReportAction::print ? QStringLiteral("pdfPrintError")
                                                                  : QStringLiteral("pdfError")));
        }
        finish();
    };
    const QList<SupportPlacement> supports = m_supports;
    const PipeRouteMode mode = m_view.pipeRouteMode;
    switch (action) {
    case ReportAction::save:
        follow(
            m_reportService.save(m_palette, mode, m_project, m_room, supports),
            [this, finish](const std::optional<QString> &path) {
                if (path && m_open)
                    emit notice(m_strings(QStringLiteral("pdfSaved")) + QLatin1Char(' ') + *path);
                finish();
            },
            fail);
        break;
    case ReportAction::share:
        follow(m_reportService.share(m_palette, mode, m_project, m_room, supports), finish, fail);
        break;
    case ReportAction::print:
        follow(m_reportService.printReport(m_palette, mode, m_project, m_room, supports), finish,
               fail);
        break;
    }
}

// ---- Support operations ----------------------------------------------------------------------

void WorkspaceState::moveSupportCoordinate(const SupportPlacement &support, CoordinateAxis axis,
                                           const QString &text)
{
    const std::optional<double> typed = parseToMillimeters(m_unit, text);
    if (!typed || !std::isfinite(*typed))
        return;
    double value = *typed;
    if (m_snapMm > 0)
        value = std::round(value / m_snapMm) * m_snapMm; // std::round: halves away from zero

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
    const double surveyLength = m_room.swapXY ? m_room.widthMm : m_room.lengthMm;
    const double surveyWidth = m_room.swapXY ? m_room.lengthMm : m_room.widthMm;
    if (sx < 0 || sx > surveyLength || sy < 0 || sy > surveyWidth || z < 0 || z > m_room.heightMm) {
        emit notice(kOutsideRoom);
        return;
    }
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
    rememberChange();
    storeSupport(support.copyWith(x, y, z), true);
}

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

void WorkspaceState::changeStored()
{
    markSaved();
    emit storeChanged();
}

void WorkspaceState::storeFailed(const std::exception_ptr &error)
{
    qWarning().noquote() << "Storing a support failed:" << errorMessage(error);
    if (!m_open)
        return;
    emit notice(m_strings(QStringLiteral("supportSaveError")));
    // A preview may show what never reached the store: show what is there instead.
    reload();
}

void WorkspaceState::saveSupportRotationText(const SupportPlacement &support, const QString &text)
{
    const std::optional<double> angle = readDecimal(text);
    if (angle)
        saveSupportRotation(support, *angle);
}

void WorkspaceState::beginRotationDrag()
{
    m_rotationBaseline = m_supports;
}

void WorkspaceState::previewSupportRotation(const QString &supportId, double angleDeg)
{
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
        emit notice(m_strings.pick("Enter a valid rotation angle.",
                                   "Saisissez un angle de rotation valide."));
        return;
    }
    const double r = std::clamp(angleDeg, -180.0, 180.0);
    rememberChange(m_rotationBaseline);
    m_rotationBaseline.reset();
    previewSupportRotation(support.id, r);
    emit changed();
    storeSupport(support.copyWith(std::nullopt, std::nullopt, std::nullopt, r), false);
}

void WorkspaceState::duplicate(const SupportPlacement &support)
{
    QStringList labels;
    labels.reserve(m_supports.size());
    for (const SupportPlacement &s : m_supports)
        labels.append(s.label);
    SupportPlacement copy = support;
    copy.id = id();
    copy.roomId = m_room.id;
    copy.label = uniqueSupportLabel(
        support.label + QLatin1Char(' ') + m_strings(QStringLiteral("copySuffix")), labels);
    copy.routeOrder = support.isPipeSaddle() ? pipeSaddleCount() + 1 : 0;

    rememberChange();
    follow(
        m_store->saveSupport(copy),
        [this, copyId = copy.id] {
            if (!m_open)
                return changeStored();
            m_selectedId = copyId;
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

void WorkspaceState::deleteSupport(const SupportPlacement &support)
{
    rememberChange();
    follow(
        m_store->deleteSupport(support.id),
        [this] {
            if (!m_open)
                return changeStored();
            m_selectedId.clear();
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) { storeFailed(error); });
}

QString WorkspaceState::suggestedLabel() const
{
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
        if (editedId.isEmpty() || s.id != editedId)
            labels.append(s.label);
    }
    return labels;
}

QFuture<QList<SupportTemplate>> WorkspaceState::templatesForEditor(bool creating) const
{
    if (!creating)
        return QtFuture::makeReadyFuture(QList<SupportTemplate>());
    return m_store->supportTemplates();
}

void WorkspaceState::storeEditedSupport(const SupportPlacement &answer)
{
    rememberChange();
    follow(
        m_store->saveSupport(answer),
        [this, answerId = answer.id] {
            if (!m_open)
                return changeStored();
            m_selectedId = answerId;
            reloadThen([this] { changeStored(); });
        },
        [this](const std::exception_ptr &error) {
            qWarning().noquote() << "Storing a support failed:" << errorMessage(error);
            if (m_open)
                emit notice(m_strings(QStringLiteral("supportSaveError")));
        });
}

// ---- History ---------------------------------------------------------------------------------

void WorkspaceState::rememberChange(const std::optional<QList<SupportPlacement>> &snapshot)
{
    m_history.remember(snapshot.value_or(m_supports));
    emit changed();
}

void WorkspaceState::undo()
{
    const ChangeHistory before = m_history;
    const std::optional<QList<SupportPlacement>> snapshot = m_history.takeUndo(m_supports);
    if (snapshot)
        restoreMovedHistory(*snapshot, before);
}

void WorkspaceState::redo()
{
    const ChangeHistory before = m_history;
    const std::optional<QList<SupportPlacement>> snapshot = m_history.takeRedo(m_supports);
    if (snapshot)
        restoreMovedHistory(*snapshot, before);
}

void WorkspaceState::restoreMovedHistory(const QList<SupportPlacement> &snapshot,
                                         const ChangeHistory &before)
{
    emit changed();
    // When the snapshot cannot be written, the store and the list keep the state the history
    // was just moved away from: put the stacks back, unless another step moved them meanwhile.
    restoreThen(snapshot, [this, before, moved = m_history.generation()] {
        if (!m_open)
            return;
        if (m_history.generation() == moved)
            m_history.revertTo(before);
        emit notice(m_strings(QStringLiteral("supportSaveError")));
        emit changed();
    });
}

void WorkspaceState::restoreSupports(const QList<SupportPlacement> &snapshot)
{
    restoreThen(snapshot, [] {});
}

void WorkspaceState::restoreThen(const QList<SupportPlacement> &snapshot,
                                 std::function<void()> onFailure)
{
    follow(
        m_store->replaceSupports(m_room.id, snapshot),
        [this, snapshot] {
            if (!m_open)
                return;
            m_supports = snapshot;
            if (!m_selectedId.isEmpty()
                && std::none_of(m_supports.cbegin(), m_supports.cend(),
                                [this](const SupportPlacement &s) { return s.id == m_selectedId; }))
                m_selectedId.clear();
            changeStored();
        },
        [onFailure = std::move(onFailure)](const std::exception_ptr &error) {
            qWarning().noquote() << "Restoring the supports failed:" << errorMessage(error);
            onFailure();
        });
}

void WorkspaceState::clearHistory()
{
    m_history.clear();
    m_rotationBaseline.reset();
    emit changed();
}

} // namespace tavolune
