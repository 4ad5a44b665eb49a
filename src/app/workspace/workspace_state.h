#pragma once

#include "async/async.h"
#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
#include "core/support_photo.h"
#include "core/support_placement.h"
#include "core/support_template.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"
#include "services/exports/export_service.h"
#include "services/report/report_service.h"
#include "technical_view/technical_view_state.h"
#include "technical_view/view_geometry.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavolune {

class LocalStore;

// Everything the workspace of one room knows and does, without a single widget: the working
// copies of the project and room, the room's supports, the selection, the view of the drawing,
// the per-room preferences, the history and every support operation. The widgets show it and
// forward input to it; tests drive it directly.
//
// Names: each operation keeps the name it has in the screen's design, without the leading
// underscore (reload, markSaved, moveSupportCoordinate, rememberChange, …); deleteSupport is the
// store side of _delete, storeEditedSupport that of _editSupport, and n, measure, id,
// surfaceName and surfaceColorFor are the shared text helpers.
//
// Operations that wait on the store return at once and finish later on this object's thread;
// pendingOperations() counts the chains still running and settled() fires when it drops to zero.
// After close() (or once the object is gone) a chain still finishes its store work but no longer
// touches the state. Confirmation dialogs and the support editor are the widgets' part: they
// ask, then call the store-side operation here.
class WorkspaceState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceState)

public:
    enum class CoordinateAxis { x, y, z };
    // The report menu: the PDF saved, shared, printed or previewed, and the room's coordinates
    // (CSV) and plan (DXF) saved for the site and design offices.
    enum class ReportAction { save, share, print, preview, coordinates, plan };

    static constexpr double kMinOrthographicZoom = 0.6;
    static constexpr double kMaxOrthographicZoom = 5.0;
    static constexpr double kMinZoom = 0.65;
    static constexpr double kMaxZoom = 3.5;
    static constexpr double kMinPitch = 0.18;
    static constexpr double kMaxPitch = 1.25;
    static constexpr int kInteractionSettleMs = 140;

    // Nothing is read or written until start().
    WorkspaceState(Project project, Room room, std::shared_ptr<LocalStore> store, MeasureUnit unit,
                   SurfacePalette palette, Strings strings, QObject *parent = nullptr);
    ~WorkspaceState() override;

    // A state made before its room was known (a screen built ahead, while the shell was idle)
    // takes the project, the room and the store here, once and before start(). Nothing is
    // signalled: the screen refreshes everything it shows right after.
    void bind(Project project, Room room, std::shared_ptr<LocalStore> store);
    bool started() const { return m_started; }

    // Reads the supports, reads the room's preferences and records the session, without waiting
    // for any of them.
    void start();
    // The screen is gone: the settle timer stops and pending chains leave the state alone.
    void close();
    bool isOpen() const { return m_open; }

    // ---- Inputs and working copies -------------------------------------------------------
    const Project &project() const { return m_project; }
    const Room &room() const { return m_room; }
    LocalStore &store() const { return *m_store; }
    MeasureUnit unit() const { return m_unit; }
    const SurfacePalette &palette() const { return m_palette; }
    const Strings &strings() const { return m_strings; }
    void setStrings(const Strings &strings);
    // The room editor's results. A changed size forgets the history and the slider baseline.
    void setProject(const Project &project);
    void setRoom(const Room &room);
    // A room edit that reached the store: the new project, room and supports are shown as they
    // are (no re-read), and the change counts as saved.
    void applyRoomEdit(const Project &project, const Room &room,
                       const QList<SupportPlacement> &supports);
    // The report is made through this service; tests may give one with a fixed date.
    void setReportService(const ReportService &service) { m_reportService = service; }

    // ---- Loaded state --------------------------------------------------------------------
    const QList<SupportPlacement> &supports() const { return m_supports; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool generatingReport() const { return m_generatingReport; }
    std::optional<QDateTime> lastSavedAt() const { return m_lastSavedAt; }
    // "Enregistré à HH:MM", or "Sauvegarde automatique" before anything was read or stored.
    QString saveStatusText() const;
    int pipeSaddleCount() const;
    int pendingOperations() const { return m_pending; }

    // ---- Selection -----------------------------------------------------------------------
    const QString &selectedId() const { return m_selectedId; } // empty: none
    // The first support with selectedId, or nothing.
    std::optional<SupportPlacement> selected() const;
    void select(const QString &id);

    // ---- Several supports selected, and the find filter ---------------------------------
    // The selected supports; selectedId is the current one among them (the anchor of a Shift
    // range, the one the inspector and the perspective centre on) and is always in this set.
    const QSet<QString> &selectedIds() const { return m_selectedIds; }
    bool isSelected(const QString &id) const { return m_selectedIds.contains(id); }
    // The selected supports in list order.
    QList<SupportPlacement> selectedSupports() const;
    // Replaces the selection; current becomes selectedId when it is one of ids, otherwise the
    // first of them in list order.
    void setSelection(const QStringList &ids, const QString &current = {});
    // Ctrl-click: adds the support (it becomes the current one) or takes it out.
    void toggleSelected(const QString &id);
    // Adds to the selection (a Shift rubber band), the current support unchanged when it has one.
    void addToSelection(const QStringList &ids);
    // Every support the filter lets through (every support without a filter).
    void selectAll();
    // Several at once: one store transaction and one undo step each; a single support goes the
    // way of duplicate and deleteSupport. The copies are selected afterwards.
    void duplicateSupports(const QList<SupportPlacement> &originals);
    void deleteSupports(const QList<SupportPlacement> &doomed);

    // Find: words matched in the label, the surface name and the model, ignoring case and
    // accents; every word has to match. A narrower filter lets go of the selected supports it
    // hides, so that what is selected is always what can be seen in the list.
    const QString &filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    bool filterActive() const { return !m_filterWords.isEmpty(); }
    bool matchesFilter(const SupportPlacement &support) const;
    int matchingCount() const;
    // Supports the filter hides, drawn faded; empty without a filter.
    const QSet<QString> &dimmedIds() const;
    // Lower case, accents and ligatures taken off: what the filter compares.
    static QString foldForSearch(const QString &text);

    // ---- View of the drawing -------------------------------------------------------------
    TechnicalViewMode viewMode() const { return m_view.mode; }
    MountSurface observedWall() const { return m_view.observedWall; }
    double orthographicZoom() const { return m_view.orthographicZoom; }
    QPointF orthographicPan() const { return m_view.orthographicPan; }
    double orthographicZoomAtGestureStart() const { return m_orthographicZoomAtGestureStart; }
    double yaw() const { return m_view.yaw; }
    double pitch() const { return m_view.pitch; }
    double zoom() const { return m_view.zoom; }
    double zoomAtGestureStart() const { return m_zoomAtGestureStart; }
    bool interacting() const { return m_interacting; }
    bool interactionTimerPending() const { return m_interactionTimer.isActive(); }
    double snapMm() const { return m_snapMm; }
    bool showPipeRoute() const { return m_view.showPipeRoute; }
    PipeRouteMode pipeRouteMode() const { return m_view.pipeRouteMode; }
    // What the drawing is given: the view fields, the unit, the selection, and showDetails off
    // while the view moves.
    TechnicalViewState viewState() const;

    // Another view starts from the reset view; choosing the current one changes nothing.
    void setViewMode(TechnicalViewMode mode);
    // The new wall first, then the reset view.
    void setObservedWall(MountSurface wall);
    void resetDrawingView();
    void beginViewInteraction();
    void endViewInteraction();
    void finishViewInteractionSoon();
    // One gesture on the drawing: start, any number of updates, end. delta is the focal point's
    // movement since the previous update, scale the pinch factor since the start (1 for a drag).
    void beginGesture();
    void updateGesture(QPointF focalPoint, QPointF delta, double scale, int pointerCount);
    void endGesture();
    // One wheel step; a positive vertical delta (scrolling down) zooms out.
    void wheelZoom(double verticalDelta);
    // Stored per room, without waiting and without reporting a failure.
    void setSnapMm(double step);
    void setPipeRouteMode(PipeRouteMode mode);
    void setShowPipeRoute(bool show);

    // ---- Shared texts --------------------------------------------------------------------
    static QString n(double value);        // numberText
    QString measureValue(double mm) const; // in the display unit, without symbol
    QString measure(double mm) const;      // with the unit's symbol
    static QString id();                   // a new support identifier
    QString surfaceName(MountSurface surface) const;
    quint32 surfaceColorFor(MountSurface surface) const { return m_palette.colorFor(surface); }

    // ---- Loading, preferences, session, report -------------------------------------------
    void reload();
    void loadWorkspacePreferences();
    void recordWorkspaceSession();
    void markSaved();
    // Ignored while loading, after a failed load, or while a report runs.
    // dialogParent: where the print preview opens (the other actions need none).
    void report(ReportAction action, QWidget *dialogParent = nullptr);
    // The language of the project's reports, whatever the interface's: French until the project
    // stores another. Read by start(); a choice is kept for the project without waiting, and a
    // choice made before the read answers wins over it.
    report::ReportLanguage reportLanguage() const { return m_reportLanguage; }
    void setReportLanguage(report::ReportLanguage language);
    void loadReportLanguage();
    void loadReportPhotos();
    // The report menu's "Rapport du projet": every room of the project in one PDF, the rooms
    // read from the store and this room as shown. Ignored like report().
    void saveProjectReport();

    // ---- Support operations --------------------------------------------------------------
    // Enter in a coordinate field, or leaving one whose text was changed. Unreadable text does
    // nothing; a point outside the room shows the notice and changes nothing. True when the
    // support was written (even with its value unchanged).
    bool moveSupportCoordinate(const SupportPlacement &support, CoordinateAxis axis,
                               const QString &text);
    // Enter in the rotation field: "12,5" reads as 12.5; text that is no number does nothing.
    void saveSupportRotationText(const SupportPlacement &support, const QString &text);
    // Slider: begin keeps the list as the undo step of the whole drag; previews only change the
    // list in memory; the drag ends with saveSupportRotation.
    void beginRotationDrag();
    void previewSupportRotation(const QString &supportId, double angleDeg);
    void saveSupportRotation(const SupportPlacement &support, double angleDeg);
    bool rotationDragActive() const { return m_rotationBaseline.has_value(); }
    void duplicate(const SupportPlacement &support);
    // After the user confirmed.
    void deleteSupport(const SupportPlacement &support);

    // What the support editor is given, and the store side of its answer.
    bool canEditSupports() const { return !m_loading && !m_loadFailed; }
    QString suggestedLabel() const;
    int nextRouteOrder() const { return pipeSaddleCount() + 1; }
    // The labels of every support but the one being edited (all of them when creating).
    QStringList otherLabels(const QString &editedId = {}) const;
    // The library's templates when creating; an empty list when editing.
    QFuture<QList<SupportTemplate>> templatesForEditor(bool creating) const;
    void storeEditedSupport(const SupportPlacement &answer);

    // ---- Photos of the supports ----------------------------------------------------------
    // How many photos each support has (supports without photos are left out), read at start.
    const QHash<QString, int> &photoCounts() const { return m_photoCounts; }
    int photoCount(const QString &supportId) const;
    void refreshPhotoCounts();
    // The support's photos with their thumbnails, and one photo's full image.
    QFuture<QList<SupportPhoto>> photos(const QString &supportId) const;
    QFuture<QByteArray> photoImage(const QString &photoId) const;
    // Pictures taken in on the pool, stored together once decoded; each refused file gets its
    // notice and stores nothing.
    void addPhotoFiles(const QString &supportId, const QStringList &paths);
    void addPhotoImage(const QString &supportId, const QImage &image);
    bool addingPhotos() const { return m_photoImports > 0; }
    void setPhotoCaption(const QString &supportId, const QString &photoId, const QString &caption);
    void reorderPhotos(const QString &supportId, const QStringList &orderedIds);
    void deletePhoto(const QString &supportId, const QString &photoId);
    // "With photos" in the report menu: on by default when the room has photos, until the user
    // chooses.
    bool reportWithPhotos() const { return m_reportWithPhotos.value_or(!m_photoCounts.isEmpty()); }
    // Kept for the project: its next reports, here and from its card, follow it.
    void setReportWithPhotos(bool with);
    // The photos of the room's supports in report order, read on the report's worker.
    report::ReportPhotoSource reportPhotoSource() const;

    // ---- History ----------------------------------------------------------------------------
    // At most this many steps back; the oldest goes first.
    static constexpr int kUndoLimit = 50;
    enum class HistoryMove { undo, redo };

    // Records the state before a change: the given list, or the current supports. what names
    // the change in the undo and redo texts ("le déplacement de S-03"); a plain "modification"
    // when empty.
    void rememberChange(const std::optional<QList<SupportPlacement>> &snapshot = std::nullopt,
                        const QString &what = {});
    void undo();
    void redo();
    // Writes the snapshot to the store, then shows it.
    void restoreSupports(const QList<SupportPlacement> &snapshot);
    void clearHistory();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // The room's history: its actions, texts, limit and clean index come from here. Its clean
    // index is where the shown supports are the stored ones.
    QUndoStack *history() { return &m_history; }
    const QUndoStack *history() const { return &m_history; }
    int undoSteps() const { return m_history.index(); }
    int redoSteps() const { return m_history.count() - m_history.index(); }

    // For the history's steps: writes the snapshot an undo or redo goes to, and when it cannot be
    // written moves the stack back, unless another step moved it meanwhile.
    void restoreHistoryStep(const QList<SupportPlacement> &snapshot, HistoryMove move);
    // True while the stack is moved back after a failed write: the steps then write nothing.
    bool replayingHistory() const { return m_replayingHistory; }

    // ---- Direct manipulation in the drawing ----------------------------------------------------
    // The drawing's size on screen, given by the drawing area: the canvas that zooming about a
    // point, fitting, dragging and measuring work in.
    void setCanvasSize(QSizeF size) { m_canvasSize = size; }
    QSizeF canvasSize() const { return m_canvasSize; }
    // One wheel step about a canvas point: in the top and side views what lies under the point
    // stays there.
    void wheelZoomAt(double verticalDelta, QPointF canvasPoint);
    // The + and − keys: one wheel step about the middle of the canvas, so what is in the middle
    // of the drawing stays in view.
    void zoomAtCanvasCentre(double verticalDelta);
    // The whole room in view (F); the selected support centred and enlarged (Shift+F), or the
    // whole room when nothing is selected.
    void fitRoom();
    void fitSelection();
    // Dragging a support in the top and side views. begin selects it and keeps the list as it
    // was; each update moves it by the pointer's offset from the press, snapped, stopped at the
    // walls and kept on its surface, in memory only; end stores it as one undo step (nothing when
    // it did not move); cancel puts it back and stores nothing. Pressed on one of several
    // selected supports, the selected ones the view shows move with it by the same offset, as a
    // rigid group: the offset stops where the first of them meets a wall.
    bool beginSupportDrag(const QString &id);
    void updateSupportDrag(QPointF canvasOffset);
    void endSupportDrag();
    void cancelSupportDrag();
    bool supportDragActive() const { return !m_dragId.isEmpty(); }
    // Alt+arrows: the selected supports by one snap step (ten with Shift) across or up the top or
    // side view, together as a rigid group: near a wall the group moves as far as all of them
    // can. The presses of a held key (repeat) merge into the step of the first press. The store
    // is written once the keys rest, and at close, in one transaction.
    static constexpr int kNudgeSettleMs = 300;
    void nudgeSelected(int across, int up, bool tenSteps, bool repeat);
    void flushNudge();
    bool nudgePending() const { return !m_nudgeIds.isEmpty(); }
    // The measure tool: each pick takes the support near the point or, in the top and side
    // views, the point itself; a third pick starts a new pair.
    bool measuring() const { return m_measuring; }
    void setMeasuring(bool on);
    void measurePick(QPointF canvasPoint);
    const QList<PlanPoint> &measurePoints() const { return m_measurePoints; }
    std::optional<double> measuredDistance() const;
    // "Measured distance: 3843 mm", in the display unit and the interface language.
    QString measureResultText(double distanceMm) const;

signals:
    // Each signal names what moved, so that a panel refreshes only for what it shows: a click
    // that selects another support must not rebuild the list of ten thousand rows.
    //
    // The screen's flags: loading, a failed read, a report being made, the save status.
    void changed();
    // The project, the room or the interface texts: everything shown by name.
    void roomChanged();
    // The room's supports: their values, their number or their order.
    void supportsChanged();
    // Another support is selected, or none (an empty id). previousId is the one shown until now.
    void selectionChanged(const QString &previousId, const QString &selectedId);
    // Only the drawing and its toolbar need repainting (view, interaction flag, a rotation
    // preview).
    void viewChanged();
    // The room's preferences: the snap step, the pipe route and its corner angle.
    void preferencesChanged();
    // A support's rotation was previewed (the drawing also gets viewChanged).
    void supportPreviewed(const QString &supportId);
    // The photos of a support changed (an empty id: the counts of several).
    void photosChanged(const QString &supportId);
    // A photo import started or ended.
    void photoImportChanged();
    // A brief message for the notice bar.
    void notice(const QString &text);
    // A file the user chose was written: what it holds ("Rapport enregistré :") and where.
    void fileSaved(const QString &what, const QString &path);
    // The find filter's text, and so the matching supports, changed.
    void filterChanged();
    // A change reached the store; the home shell refreshes its cards.
    void storeChanged();
    // The project's report language was read or chosen.
    void reportLanguageChanged();
    // No chain of store work is running any more.
    void settled();

private:
    // Runs a continuation of a store future on this object's thread and keeps the pending count.
    template<typename T, typename OnValue, typename OnError>
    void follow(const QFuture<T> &future, OnValue onValue, OnError onError);
    void finishPending();
    void reloadThen(std::function<void()> after);
    void storeSupport(const SupportPlacement &support, bool reloadAfter);
    // The end of every stored change: time noted, session recorded, the shell told.
    void changeStored();
    void storeFailed(const std::exception_ptr &error);
    // The undo text of a change to the support with this label.
    QString changeText(const char *key, const QString &label) const;
    // Selects id (empty: none) and says so when it is another one.
    void setSelectedId(const QString &id);
    // The reset view's fields, without a signal.
    void resetViewFields();
    void restoreThen(const QList<SupportPlacement> &snapshot, std::function<void()> onFailure);
    // Several selected and find: the selection set given whole, the filter's cache dropped and
    // the selection kept to supports that still exist and can be seen.
    void applySelection(QSet<QString> ids, QString current);
    void pruneSelection();
    QStringList idsInListOrder(const QSet<QString> &ids) const;

    // refusals: the reasons of the files of the batch that were not taken in, told in the same
    // notice as the count of those added.
    void storeTakenPhotos(const QString &supportId, const QList<SupportPhoto> &photos,
                          const QStringList &refusals = {});
    QString photoBatchNotice(int added, const QStringList &refusals) const;
    // The history steps of the photo changes, pushed once the store has taken the change.
    QString photoStepText(const char *key, const QString &supportId) const;
    void pushPhotoStep(const QString &text, std::function<void()> undo, std::function<void()> redo);
    void pushPhotoAddition(const QString &supportId, const QList<SupportPhoto> &photos);
    void putBackPhotos(const QString &supportId, const QList<SupportPhoto> &photos);
    void removePhotos(const QString &supportId, const QStringList &photoIds);
    void photoWriteFailed(const QString &supportId, const std::exception_ptr &error);
    void photoChangeStored(const QString &supportId, QFuture<void> write);
    QString photoRefusal(const std::exception_ptr &error, const QString &name) const;

    Project m_project;
    Room m_room;
    std::shared_ptr<LocalStore> m_store;
    MeasureUnit m_unit;
    SurfacePalette m_palette;
    Strings m_strings;
    ReportService m_reportService;
    ExportService m_exportService;

    QList<SupportPlacement> m_supports;
    QString m_selectedId;
    QSet<QString> m_selectedIds;
    QString m_filterText;
    QStringList m_filterWords;                        // folded
    mutable std::optional<QSet<QString>> m_dimmedIds; // worked out once per filter and list
    // Each support's folded label, surface name and model, by id: folded once per list, not
    // at every key typed into the filter.
    mutable QHash<QString, QString> m_searchTexts;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_generatingReport = false;
    std::optional<QDateTime> m_lastSavedAt;
    report::ReportLanguage m_reportLanguage = report::ReportLanguage::french;
    bool m_reportLanguageChosen = false;

    TechnicalViewState m_view;
    double m_orthographicZoomAtGestureStart = 1.0;
    double m_zoomAtGestureStart = 1.0;
    bool m_interacting = false;
    QTimer m_interactionTimer;
    double m_snapMm = 1.0;

    QUndoStack m_history;
    quint64 m_historyGeneration = 0; // counts every move of the stack
    bool m_replayingHistory = false;
    std::optional<QList<SupportPlacement>> m_rotationBaseline;

    // Direct manipulation (workspace_drag.cpp, workspace_measure.cpp).
    ViewGeometry canvasGeometry() const;
    SupportPlacement movedInView(const SupportPlacement &support, double acrossMm, double upMm,
                                 bool snap) const;
    // The part of an offset across and up the view that every support of the group can take
    // without leaving the room (a support held on its surface along an axis does not limit it).
    QPointF groupOffset(const QList<SupportPlacement> &group, double acrossMm, double upMm) const;
    // The group moved by the offset; only those whose position changes.
    QList<SupportPlacement> movedGroup(const QList<SupportPlacement> &group, QPointF offset) const;
    void showMoved(const QList<SupportPlacement> &moved);
    // One support through saveSupport, several in one transaction.
    void storeMoved(const QList<SupportPlacement> &moved);
    QSizeF m_canvasSize;
    QString m_dragId;
    QList<SupportPlacement> m_dragBaseline;
    SupportPlacement m_dragStart;
    QList<SupportPlacement> m_dragGroup; // what the drag moves, as at the press
    QTimer m_nudgeTimer;
    QStringList m_nudgeIds; // the supports whose nudge is not written yet, sorted
    bool m_measuring = false;
    QList<PlanPoint> m_measurePoints;
    QHash<QString, int> m_photoCounts;
    int m_photoImports = 0;
    std::optional<bool> m_reportWithPhotos;

    bool m_open = true;
    bool m_started = false;
    int m_pending = 0;
};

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

} // namespace tavolune
