#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QStackedLayout;
class QToolButton;

namespace tavolune {

class LocalStore;
class WorkspaceState;
class WorkspaceTitleBar;
class DesktopDrawingArea;
class CompactDrawingArea;
class SupportListModel;
class SupportListPanel;
class Inspector;
class DetailsSheet;

// What the home shell hands to the workspace when it opens one room. The screen never changes
// these; onChanged is called after every change that reached the store.
struct WorkspaceInputs
{
    Project project;
    Room room = Room(QString(), QString(), QString(), 1, 1, 1);
    std::shared_ptr<LocalStore> store;
    MeasureUnit unit = MeasureUnit::mm;
    SurfacePalette palette;
    std::function<void()> onChanged;
    Strings strings;
    TavolThemeStyle themeStyle = TavolThemeStyle::anthracite;
};

// The editing screen of one room, pushed over the shell. It only shows its WorkspaceState and
// forwards what the user does to it; every operation and every rule lives in the state.
class WorkspaceScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceScreen)

public:
    // From this width the list, the drawing and the inspector stand side by side.
    static constexpr int kWideFrom = 1050;

    // initialWidth: the width the page will be shown at, so that it is built once in the right
    // layout.
    explicit WorkspaceScreen(const WorkspaceInputs &inputs, int initialWidth = 1280,
                             QWidget *parent = nullptr);
    ~WorkspaceScreen() override;

    // A hidden screen with every widget built, polished and laid out for size, but no room yet:
    // made while the interface is idle, so that opening a room only binds it, shows it and
    // paints. The project, room, store and onChanged of inputs are not used; nothing is read.
    static WorkspaceScreen *makeUnbound(const WorkspaceInputs &inputs, QSize size, QWidget *parent);
    // An unbound screen takes its room: the project, room, store and onChanged of inputs, whose
    // other fields must be those it was made with (sameLook). Once only.
    void bind(const WorkspaceInputs &inputs);
    bool isBound() const { return m_bound; }
    // Whether a screen made with a can show a room opened with b: everything but the room agrees.
    static bool sameLook(const WorkspaceInputs &a, const WorkspaceInputs &b);

    WorkspaceState *state() const { return m_state; }
    const WorkspaceInputs &inputs() const { return m_inputs; }
    const Strings &strings() const { return m_inputs.strings; }
    const TavolTheme &theme() const { return m_theme; }
    bool isWide() const { return m_wide; }

    // The parts, for tests and tools.
    WorkspaceTitleBar *titleBar() const { return m_titleBar; }
    QToolButton *addButton() const { return m_addButton; }
    // Undo and redo, bound to the standard keys and to the Command (Meta) variants; enabled and
    // named by the room's history ("Annuler le déplacement de S-03").
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    DesktopDrawingArea *desktopDrawing() const { return m_desktopDrawing; }
    CompactDrawingArea *compactDrawing() const { return m_compactDrawing; }
    SupportListModel *supportModel() const { return m_model; }
    SupportListPanel *supportList() const { return m_list; }
    // The inspector on screen: the right column, or the one in the open details sheet.
    Inspector *inspector() const;
    DetailsSheet *detailsSheet() const;

    // The user's requests that need a dialog before the state acts.
    void requestNewSupport();
    void requestEditSupport();
    // The project-and-room dialog, then one store transaction for what it answers.
    void requestEditRoom();
    void requestDuplicate();
    void requestDelete();

signals:
    // Back was pressed on a screen that no page stack holds.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Puts the keys on a named control when the room opens.
    void focusOnOpen();
    WorkspaceScreen(const WorkspaceInputs &inputs, int initialWidth, QWidget *parent, bool bound);
    // What showing the content page would do first, done ahead on the hidden screen.
    void prepareHidden(QSize size);
    void buildShortcuts();
    void buildHistoryActions();
    void rebuildBody();
    // Everything, for a new room, project or language, and for a body just built.
    void refreshBody();
    // Each of the state's finer changes refreshes only what shows it.
    void showRows();
    void showSelection();
    void showView();
    void showStatus();
    // The window shows the title of the workspace on top, else the shell's own. going: this
    // screen is being destroyed, shown or not.
    void refreshWindowTitle();
    void restoreWindowTitle(bool going = false);
    void placeAddButton();
    void raiseAddButton();
    void openDetailsSheet();
    void moveSelection(int step);

    WorkspaceInputs m_inputs;
    TavolTheme m_theme;
    WorkspaceState *m_state;
    bool m_bound = false;
    bool m_wide = true;
    WorkspaceTitleBar *m_titleBar = nullptr;
    QStackedLayout *m_body;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QWidget *m_contentPage = nullptr;
    SupportListModel *m_model;
    DesktopDrawingArea *m_desktopDrawing = nullptr;
    CompactDrawingArea *m_compactDrawing = nullptr;
    SupportListPanel *m_list = nullptr;
    Inspector *m_inspector = nullptr;
    QPointer<DetailsSheet> m_sheet;
    QToolButton *m_addButton = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QPointer<QWidget> m_titledWindow;
};

} // namespace tavolune
