#include "app/workspace/workspace_state.h"

#include "app/workspace/report_preview.h"
#include "app/workspace/support_change_command.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/record_id.h"
#include "core/support_text.h"
#include "l10n/surface_name.h"
#include "platform/share_not_opened_error.h"

#include <QDebug>
#include <QFuture>
#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace tavolune {

namespace {

bool sameSize(const Room &a, const Room &b)
{
    return a.lengthMm == b.lengthMm && a.widthMm == b.widthMm && a.heightMm == b.heightMm;
}

// Where the shared PDF was written, when sharing failed only because nothing would open it.
std::optional<QString> notOpenedPath(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ShareNotOpenedError &notOpened) {
        return notOpened.path();
    } catch (...) {
    }
    return std::nullopt;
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
    m_nudgeTimer.setSingleShot(true);
    m_nudgeTimer.setInterval(kNudgeSettleMs);
    connect(&m_nudgeTimer, &QTimer::timeout, this, &WorkspaceState::flushNudge);
    m_history.setUndoLimit(kUndoLimit);
    // First of all the listeners: the filter's cache and the selection follow the new list
    // before any panel reads them.
    connect(this, &WorkspaceState::supportsChanged, this, [this] {
        m_dimmedIds.reset();
        m_searchTexts.clear();
        pruneSelection();
    });
    // Surface names follow the room and the language.
    connect(this, &WorkspaceState::roomChanged, this, [this] {
        m_dimmedIds.reset();
        m_searchTexts.clear();
    });
    // An undo or redo while a support is held in the drawing: the hand lets go of it, or its
    // release would store the drag over the step just restored.
    connect(&m_history, &QUndoStack::indexChanged, this, [this] { cancelSupportDrag(); });
    // The save status reads the clean index.
    connect(&m_history, &QUndoStack::cleanChanged, this, [this] {
        if (m_open)
            emit changed();
    });
}

WorkspaceState::~WorkspaceState()
{
    close();
}

void WorkspaceState::finishPending()
{
    if (--m_pending == 0)
        emit settled();
}

void WorkspaceState::bind(Project project, Room room, std::shared_ptr<LocalStore> store)
{
    Q_ASSERT(!m_started);
    m_project = std::move(project);
    m_room = std::move(room);
    m_store = std::move(store);
}

void WorkspaceState::start()
{
    m_started = true;
    reload();
    refreshPhotoCounts();
    loadWorkspacePreferences();
    loadReportLanguage();
    loadReportPhotos();
    recordWorkspaceSession();
}

void WorkspaceState::close()
{
    // A nudge still waiting for the keys to rest is written now: closing loses nothing.
    flushNudge();
    m_interactionTimer.stop();
    // The undo history goes with the workspace, so nothing can bring back the photos of the
    // supports it deleted.
    if (m_open && m_store)
        m_store->forgetDeletedPhotos();
    m_open = false;
}

void WorkspaceState::setStrings(const Strings &strings)
{
    m_strings = strings;
    emit roomChanged();
}

void WorkspaceState::setProject(const Project &project)
{
    m_project = project;
    emit roomChanged();
}

void WorkspaceState::setRoom(const Room &room)
{
    // Snapshots of another size could put supports outside the room or off their walls.
    if (!sameSize(room, m_room)) {
        ++m_historyGeneration;
        m_history.clear();
        m_rotationBaseline.reset();
    }
    m_room = room;
    emit roomChanged();
}

void WorkspaceState::applyRoomEdit(const Project &project, const Room &room,
                                   const QList<SupportPlacement> &supports)
{
    m_project = project;
    setRoom(room);
    m_supports = supports;
    emit supportsChanged();
    changeStored();
}

QString WorkspaceState::saveStatusText() const
{
    // Between a change and its write (the stack is past its clean index), or before anything was
    // read, the work is still being saved.
    if (!m_lastSavedAt || !m_history.isClean())
        return m_strings(QStringLiteral("autoSave"));
    return m_strings(QStringLiteral("savedAt"))
        .arg(m_lastSavedAt->toString(QStringLiteral("HH:mm")));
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
    setSelectedId(id);
}

void WorkspaceState::setSelectedId(const QString &id)
{
    applySelection(id.isEmpty() ? QSet<QString>() : QSet<QString>{id}, id);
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
    return tavolune::surfaceName(surface, m_room, m_strings, m_unit);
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
                const bool flagsMove = m_loading || m_loadFailed || !m_lastSavedAt;
                m_supports = supports;
                m_loading = false;
                m_loadFailed = false;
                if (!m_lastSavedAt)
                    m_lastSavedAt = QDateTime::currentDateTime();
                emit supportsChanged();
                if (flagsMove)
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
    QList<QFuture<std::optional<QString>>> reads{
        m_store->setting(settingKeys::workspaceSnapMm, m_room.id),
        m_store->setting(settingKeys::pipeRouteMode, m_room.id)};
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
            bool read = false;
            const double snap = text(done.at(0)).trimmed().toDouble(&read);
            const double snapMm = read && (snap == 1 || snap == 5 || snap == 10) ? snap : 1.0;
            const PipeRouteMode mode = text(done.at(1)) == QLatin1String("fortyFive")
                                           ? PipeRouteMode::fortyFive
                                           : PipeRouteMode::ninety;
            // Most rooms keep the defaults: no second refresh while the screen opens.
            if (snapMm == m_snapMm && mode == m_view.pipeRouteMode)
                return;
            m_snapMm = snapMm;
            m_view.pipeRouteMode = mode;
            emit preferencesChanged();
        },
        [](const std::exception_ptr &) {});
}

void WorkspaceState::recordWorkspaceSession()
{
    QList<QFuture<void>> writes{
        m_store->setSetting(settingKeys::lastProjectId, m_project.id),
        m_store->setSetting(settingKeys::lastRoomId, m_room.id),
        m_store->setSetting(settingKeys::lastWorkspaceAt, isoTimestampNow())};
    // A session that could not be noted only costs the resume shortcut: nothing to show.
    follow(
        QtFuture::whenAll(writes.begin(), writes.end()), [](const QList<QFuture<void>> &) {},
        [](const std::exception_ptr &) {});
}

void WorkspaceState::markSaved()
{
    if (m_open) {
        m_lastSavedAt = QDateTime::currentDateTime();
        m_history.setClean();
        emit changed();
    }
    recordWorkspaceSession();
}

void WorkspaceState::report(ReportAction action, QWidget *dialogParent)
{
    if (m_loading || m_loadFailed || m_generatingReport)
        return;
    m_generatingReport = true;
    emit changed();

    static const QHash<ReportAction, QString> names{
        {ReportAction::save, QStringLiteral("save")},
        {ReportAction::share, QStringLiteral("share")},
        {ReportAction::print, QStringLiteral("print")},
        {ReportAction::preview, QStringLiteral("preview")},
        {ReportAction::coordinates, QStringLiteral("coordinates")},
        {ReportAction::plan, QStringLiteral("plan")}};
    const QString name = names.value(action);
    // The files the office asks for are saved like the PDF, with the same error notice.
    const bool savesAFile = action == ReportAction::save || action == ReportAction::coordinates
                            || action == ReportAction::plan;
    const auto finish = [this] {
        if (m_open) {
            m_generatingReport = false;
            emit changed();
        }
    };
    const auto fail = [this, action, name, savesAFile, finish](const std::exception_ptr &error) {
        qWarning().noquote() << QStringLiteral("Report action ") + name
                                    + QStringLiteral(" failed: ") + errorMessage(error);
        if (m_open) {
            if (const std::optional<QString> written = notOpenedPath(error)) {
                // The PDF exists but nothing showed it: say where it is, or it stays lost in
                // the cache folder.
                emit notice(m_strings(QStringLiteral("pdfNotOpened")) + QLatin1Char(' ')
                            + *written);
            } else {
                emit notice(m_strings(savesAFile ? QStringLiteral("pdfSaveError")
                                      : action == ReportAction::print
                                          ? QStringLiteral("pdfPrintError")
                                          : QStringLiteral("pdfError")));
            }
        }
        finish();
    };
    const QList<SupportPlacement> supports = m_supports;
    const PipeRouteMode mode = m_view.pipeRouteMode;
    // Each saved file says what it holds: a report, the coordinates or the plan.
    const QString savedKey = action == ReportAction::coordinates
                                 ? QStringLiteral("coordinatesSaved")
                             : action == ReportAction::plan ? QStringLiteral("planSaved")
                                                            : QStringLiteral("pdfSaved");
    const auto saved = [this, finish, savedKey](const std::optional<QString> &path) {
        if (path && m_open)
            emit fileSaved(m_strings(savedKey), *path);
        finish();
    };
    // The choosers' titles follow the interface language, the report its own.
    m_reportService.setStrings(m_strings);
    m_reportService.setLanguage(m_reportLanguage);
    m_reportService.setPhotoSource(reportWithPhotos() ? reportPhotoSource()
                                                      : report::ReportPhotoSource());
    m_exportService.setStrings(m_strings);
    switch (action) {
    case ReportAction::save:
        follow(m_reportService.save(m_palette, mode, m_project, m_room, supports), saved, fail);
        break;
    case ReportAction::coordinates:
        follow(m_exportService.saveCoordinates(m_room, supports), saved, fail);
        break;
    case ReportAction::plan:
        follow(m_exportService.savePlan(m_palette, mode, m_room, supports), saved, fail);
        break;
    case ReportAction::preview:
        follow(previewReport(m_reportService, m_strings, m_palette, mode, m_project, m_room,
                             supports, dialogParent),
               finish, fail);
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

void WorkspaceState::setReportLanguage(report::ReportLanguage language)
{
    m_reportLanguageChosen = true;
    if (language != m_reportLanguage) {
        m_reportLanguage = language;
        emit reportLanguageChanged();
    }
    follow(
        m_store->setSetting(settingKeys::reportLanguage.key(m_project.id),
                            report::languageCode(language)),
        [] {},
        [](const std::exception_ptr &error) {
            // The choice still holds for this session's reports.
            qWarning().noquote() << "Storing the report language failed:" << errorMessage(error);
        });
}

void WorkspaceState::setReportWithPhotos(bool with)
{
    m_reportWithPhotos = with;
    follow(
        m_store->setSetting(settingKeys::reportPhotos.key(m_project.id),
                            report::reportPhotosCode(with)),
        [] {},
        [](const std::exception_ptr &error) {
            // The choice still holds for this session's reports.
            qWarning().noquote() << "Storing the report's photo choice failed:"
                                 << errorMessage(error);
        });
}

void WorkspaceState::loadReportPhotos()
{
    follow(
        m_store->setting(settingKeys::reportPhotos.key(m_project.id)),
        [this](const std::optional<QString> &stored) {
            if (!m_open || m_reportWithPhotos)
                return;
            m_reportWithPhotos = report::reportPhotosChoice(stored);
        },
        [](const std::exception_ptr &error) {
            qWarning().noquote() << "Reading the report's photo choice failed:"
                                 << errorMessage(error);
        });
}

void WorkspaceState::loadReportLanguage()
{
    follow(
        m_store->setting(settingKeys::reportLanguage.key(m_project.id)),
        [this](const std::optional<QString> &stored) {
            if (!m_open || m_reportLanguageChosen)
                return;
            // Nothing stored, or a value this version does not know: French.
            const report::ReportLanguage language
                = report::reportLanguageFromCode(
                      stored.value_or(settingKeys::reportLanguage.fallbackText()))
                      .value_or(report::ReportLanguage::french);
            if (language != m_reportLanguage) {
                m_reportLanguage = language;
                emit reportLanguageChanged();
            }
        },
        [](const std::exception_ptr &error) {
            qWarning().noquote() << "Reading the report language failed:" << errorMessage(error);
        });
}

// ---- History ---------------------------------------------------------------------------------

void WorkspaceState::rememberChange(const std::optional<QList<SupportPlacement>> &snapshot,
                                    const QString &what)
{
    ++m_historyGeneration;
    m_history.push(
        new SupportChangeCommand(this, snapshot.value_or(m_supports),
                                 what.isEmpty() ? m_strings(QStringLiteral("undoChange")) : what));
}

QString WorkspaceState::changeText(const char *key, const QString &label) const
{
    return m_strings(QLatin1String(key)).arg(label);
}

void WorkspaceState::undo()
{
    m_history.undo();
}

void WorkspaceState::redo()
{
    m_history.redo();
}

void WorkspaceState::restoreHistoryStep(const QList<SupportPlacement> &snapshot, HistoryMove move)
{
    // When the snapshot cannot be written, the store and the list keep the state the stack was
    // just moved away from: move it back, unless another step moved it meanwhile.
    restoreThen(snapshot, [this, move, moved = ++m_historyGeneration] {
        if (!m_open)
            return;
        if (m_historyGeneration == moved) {
            const QScopedValueRollback replaying(m_replayingHistory, true);
            if (move == HistoryMove::undo)
                m_history.redo();
            else
                m_history.undo();
        }
        emit notice(m_strings(QStringLiteral("supportSaveError")));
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
            // A support put back got its photos back from the database itself; one taken away
            // took them along. The marks follow.
            refreshPhotoCounts();
            // Supports the snapshot does not hold leave the selection as the list changes
            // (pruneSelection); with one selected and gone, nothing is selected.
            emit supportsChanged();
            changeStored();
        },
        [onFailure = std::move(onFailure)](const std::exception_ptr &error) {
            qWarning().noquote() << "Restoring the supports failed:" << errorMessage(error);
            onFailure();
        });
}

void WorkspaceState::clearHistory()
{
    ++m_historyGeneration;
    m_history.clear();
    m_rotationBaseline.reset();
}

} // namespace tavolune
