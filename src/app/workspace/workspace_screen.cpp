#include "app/workspace/workspace_screen.h"

#include "app/editors/room_editor.h"
#include "async/async.h"

#include "app/editors/support_editor.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/progress_indicator.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/compact_drawing_area.h"
#include "app/workspace/details_sheet.h"
#include "app/workspace/drawing_area.h"
#include "app/workspace/drawing_tool_buttons.h"
#include "app/workspace/inspector.h"
#include "app/workspace/photo_strip.h"
#include "app/workspace/selection_dialogs.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_list_panel.h"
#include "app/workspace/workspace_dialogs.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "app/workspace/workspace_title_bar.h"
#include "l10n/room_label.h"
#include "technical_view/technical_view.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavolune {

namespace {

QFrame *divider(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    setStyleRole(line, "divider");
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

// The add button's square and the room kept free around it at the bottom of the inspector column.
constexpr int kAddButtonSide = 56;
constexpr int kAddButtonMargin = 16;
constexpr int kInspectorWidth = 310;

// The list widens with the window, within bounds, so long wall names are not cut on a large
// screen while a 1050 px window keeps room for the drawing.
int listWidthFor(int windowWidth)
{
    return qBound(250, windowWidth / 5, 380);
}

} // namespace

WorkspaceScreen::WorkspaceScreen(const WorkspaceInputs &inputs, int initialWidth, QWidget *parent)
    : WorkspaceScreen(inputs, initialWidth, parent, true)
{}

WorkspaceScreen::WorkspaceScreen(const WorkspaceInputs &inputs, int initialWidth, QWidget *parent,
                                 bool bound)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_theme(TavolTheme::forStyle(inputs.themeStyle))
    , m_state(bound
                  ? new WorkspaceState(inputs.project, inputs.room, inputs.store, inputs.unit,
                                       inputs.palette, inputs.strings, this)
                  : new WorkspaceState(Project(), Room(QString(), QString(), QString(), 1, 1, 1),
                                       nullptr, inputs.unit, inputs.palette, inputs.strings, this))
    , m_bound(bound)
    , m_wide(initialWidth >= kWideFrom)
    , m_body(new QStackedLayout)
    , m_model(new SupportListModel(this))
{
    setObjectName(QStringLiteral("workspaceScreen"));
    setProperty("tavRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // A click on the background still keeps the keys here, but Tab never stops on the whole
    // page: it has no name to say and no ring to show.
    setFocusPolicy(Qt::ClickFocus);
    Strings::attach(this, inputs.strings);
    if (bound) {
        // The supports are read while the widgets are built: their answer comes through the
        // event loop, after this constructor, to the connections made below.
        m_state->start();
    } else {
        // Nothing of another room may show in a screen made ahead: it holds no room at all.
        m_inputs.project = Project();
        m_inputs.room = m_state->room();
        m_inputs.store = nullptr;
        m_inputs.onChanged = nullptr;
    }
    // The sheet goes on before any child exists: set later, it re-styled every child built so far.
    setStyleSheet(workspaceStyleSheet(m_theme));
    m_titleBar = new WorkspaceTitleBar(m_state, m_theme, this);
    m_loadingPage = new QWidget(this);
    m_errorPage = new QWidget(this);
    m_addButton = new QToolButton(this);
    resize(initialWidth, height());
    const Strings &strings = inputs.strings;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    column->addWidget(divider(Qt::Horizontal, this));
    column->addLayout(m_body, 1);

    auto *loadingColumn = new QVBoxLayout(m_loadingPage);
    auto *progress = new ProgressIndicator(36, 4, m_loadingPage);
    progress->setAccessibleName(strings(QStringLiteral("loading")));
    loadingColumn->addWidget(progress, 0, Qt::AlignCenter);
    m_body->addWidget(m_loadingPage);

    auto *errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->addStretch();
    auto *errorText = new QLabel(strings(QStringLiteral("error")), m_errorPage);
    errorText->setObjectName(QStringLiteral("loadErrorText"));
    errorText->setAlignment(Qt::AlignCenter);
    errorText->setWordWrap(true);
    errorColumn->addWidget(errorText);
    auto *retry = new QPushButton(strings(QStringLiteral("retry")), m_errorPage);
    retry->setObjectName(QStringLiteral("retryButton"));
    setStyleRole(retry, "text");
    retry->setCursor(Qt::PointingHandCursor);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_body->addWidget(m_errorPage);
    connect(retry, &QPushButton::clicked, this, [this] { m_state->reload(); });

    m_addButton->setObjectName(QStringLiteral("addSupportButton"));
    m_addButton->setIcon(workspaceIcon(WorkspaceIcon::plus, m_theme.fabForeground, 24));
    m_addButton->setIconSize(QSize(24, 24));
    m_addButton->setToolTip(strings(QStringLiteral("addSupport")));
    m_addButton->setAccessibleName(m_addButton->toolTip());
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setFocusPolicy(Qt::StrongFocus);
    setStyleRole(m_addButton, "fab");
    connect(m_addButton, &QToolButton::clicked, this, &WorkspaceScreen::requestNewSupport);

    connect(m_titleBar, &WorkspaceTitleBar::roomEditRequested, this,
            &WorkspaceScreen::requestEditRoom);
    connect(m_titleBar, &WorkspaceTitleBar::backRequested, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->pop();
        else
            emit closeRequested();
    });
    connect(m_state, &WorkspaceState::roomChanged, this, &WorkspaceScreen::refreshBody);
    connect(m_state, &WorkspaceState::changed, this, &WorkspaceScreen::showStatus);
    connect(m_state, &WorkspaceState::supportsChanged, this, [this] {
        showRows();
        showSelection();
        showView();
    });
    // A click on another support: its two rows, the drawing and the inspector, nothing else.
    connect(m_state, &WorkspaceState::selectionChanged, this, [this] {
        showSelection();
        if (m_desktopDrawing)
            m_desktopDrawing->refreshDrawing();
        if (m_compactDrawing)
            m_compactDrawing->refreshDrawing();
    });
    connect(m_state, &WorkspaceState::filterChanged, this, [this] {
        showRows();
        showSelection();
    });
    connect(m_state, &WorkspaceState::photosChanged, this, &WorkspaceScreen::showRows);
    connect(m_state, &WorkspaceState::viewChanged, this, &WorkspaceScreen::showView);
    connect(m_state, &WorkspaceState::preferencesChanged, this, &WorkspaceScreen::showView);
    connect(m_state, &WorkspaceState::notice, this,
            [this](const QString &text) { showNotice(this, text); });
    connect(m_state, &WorkspaceState::fileSaved, this,
            [this](const QString &what, const QString &path) {
                showSavedNotice(this, what, path, m_state->strings()(QStringLiteral("openFolder")));
            });
    connect(m_state, &WorkspaceState::storeChanged, this, [this] {
        if (m_inputs.onChanged)
            m_inputs.onChanged();
    });

    buildShortcuts();
    buildHistoryActions();
    rebuildBody(); // ends with a refresh of everything it built
}

WorkspaceScreen *WorkspaceScreen::makeUnbound(const WorkspaceInputs &inputs, QSize size,
                                              QWidget *parent)
{
    auto *screen = new WorkspaceScreen(inputs, size.width(), parent, false);
    // Hidden by choice, so that a layout taking the screen in does not show it.
    screen->hide();
    screen->prepareHidden(size);
    return screen;
}

void WorkspaceScreen::prepareHidden(QSize size)
{
    resize(size);
    if (QLayout *column = layout())
        column->activate();
    // One paint of every page off screen, thrown away: it polishes and lays out every widget,
    // and fills what a first paint builds and keeps (the drawing's picture, the style's and the
    // texts' caches), so that the open only paints. The content page is not the current one
    // until the room is read: it gets the body's rectangle now.
    QImage scratch(size, QImage::Format_ARGB32_Premultiplied);
    render(&scratch);
    m_contentPage->setGeometry(m_loadingPage->geometry());
    if (QLayout *content = m_contentPage->layout())
        content->activate();
    m_contentPage->render(&scratch);
}

bool WorkspaceScreen::sameLook(const WorkspaceInputs &a, const WorkspaceInputs &b)
{
    return a.strings.languageCode() == b.strings.languageCode()
           && a.strings.size() == b.strings.size() && a.unit == b.unit
           && a.palette.floor == b.palette.floor && a.palette.wall == b.palette.wall
           && a.palette.ceiling == b.palette.ceiling && a.themeStyle == b.themeStyle;
}

void WorkspaceScreen::bind(const WorkspaceInputs &inputs)
{
    Q_ASSERT(!m_bound && sameLook(m_inputs, inputs));
    if (m_bound)
        return;
    m_bound = true;
    m_inputs.project = inputs.project;
    m_inputs.room = inputs.room;
    m_inputs.store = inputs.store;
    m_inputs.onChanged = inputs.onChanged;
    m_state->bind(inputs.project, inputs.room, inputs.store);
    m_state->start();
    refreshBody();
}

WorkspaceScreen::~WorkspaceScreen()
{
    m_state->close();
    restoreWindowTitle(true);
    // The widgets hold the state: they go first, while it still exists.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

DetailsSheet *WorkspaceScreen::detailsSheet() const
{
    return m_sheet;
}

Inspector *WorkspaceScreen::inspector() const
{
    if (m_sheet && !m_sheet->isClosing())
        return m_sheet->inspector();
    return m_inspector;
}

void WorkspaceScreen::buildShortcuts()
{
    auto bind = [this](QKeyCombination keys, auto action) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // "Command" is the Meta key here; both it and Control work.
    for (auto keys : {Qt::META | Qt::Key_N, Qt::CTRL | Qt::Key_N})
        bind(keys, [this] { requestNewSupport(); });
    bind(Qt::CTRL | Qt::Key_D, [this] { requestDuplicate(); });
    // Find, and select every support the filter shows. A text field keeps its own Ctrl+A.
    bind(Qt::CTRL | Qt::Key_F, [this] {
        if (m_list)
            m_list->focusFilter();
    });
    bind(Qt::CTRL | Qt::Key_A, [this] { m_state->selectAll(); });
    bind(QKeyCombination(Qt::Key_Delete), [this] { requestDelete(); });
    new DrawingKeys(this, m_state);
    // A picture on the clipboard goes to the selected support; a text field keeps its own paste
    // (it takes the keys before any shortcut).
    auto *paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this,
            [this] { pastePhotoInto(m_state, QGuiApplication::clipboard()->mimeData()); });
}

namespace {

// The platform's own keys for a standard action, then ours, each once: a sequence bound twice in
// the same place would be ambiguous and do nothing.
QList<QKeySequence> historyKeys(QKeySequence::StandardKey standard,
                                std::initializer_list<QKeyCombination> ours)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (QKeyCombination combination : ours) {
        if (!keys.contains(QKeySequence(combination)))
            keys.append(QKeySequence(combination));
    }
    return keys;
}

} // namespace

void WorkspaceScreen::buildHistoryActions()
{
    const Strings &strings = m_inputs.strings;
    QUndoStack *history = m_state->history();
    m_undoAction = history->createUndoAction(this, strings(QStringLiteral("undo")));
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setShortcuts(
        historyKeys(QKeySequence::Undo, {Qt::META | Qt::Key_Z, Qt::CTRL | Qt::Key_Z}));
    m_redoAction = history->createRedoAction(this, strings(QStringLiteral("redo")));
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    m_redoAction->setShortcuts(
        historyKeys(QKeySequence::Redo, {Qt::SHIFT | Qt::META | Qt::Key_Z,
                                         Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}));
    for (QAction *action : {m_undoAction, m_redoAction}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setAutoRepeat(true);
        addAction(action);
    }
    m_titleBar->bindHistoryActions(m_undoAction, m_redoAction);
}

void WorkspaceScreen::rebuildBody()
{
    if (m_sheet)
        m_sheet->dismiss();
    if (m_contentPage) {
        m_body->removeWidget(m_contentPage);
        m_contentPage->hide();
        m_contentPage->deleteLater();
    }
    m_desktopDrawing = nullptr;
    m_compactDrawing = nullptr;
    m_list = nullptr;
    m_inspector = nullptr;

    m_contentPage = new QWidget(this);
    m_contentPage->setObjectName(m_wide ? QStringLiteral("wideLayout")
                                        : QStringLiteral("narrowLayout"));
    if (m_wide) {
        auto *row = new QHBoxLayout(m_contentPage);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_list = new SupportListPanel(m_model, m_theme, m_inputs.strings,
                                      SupportListPanel::Form::column, m_contentPage);
        m_list->setFixedWidth(listWidthFor(width()));
        m_desktopDrawing = new DesktopDrawingArea(m_state, m_theme, m_contentPage);
        // The add button has a strip of its own under the inspector: floating over the drawing
        // it hid the room's corner and the legend, over the inspector its edit buttons.
        auto *inspectorColumn = new QWidget(m_contentPage);
        inspectorColumn->setObjectName(QStringLiteral("inspectorColumn"));
        inspectorColumn->setFixedWidth(kInspectorWidth);
        auto *inspectorLayout = new QVBoxLayout(inspectorColumn);
        inspectorLayout->setContentsMargins(0, 0, 0, kAddButtonSide + 2 * kAddButtonMargin);
        inspectorLayout->setSpacing(0);
        m_inspector = new Inspector(m_state, m_theme, inspectorColumn);
        inspectorLayout->addWidget(m_inspector);
        row->addWidget(m_list);
        row->addWidget(divider(Qt::Vertical, m_contentPage));
        row->addWidget(m_desktopDrawing, 1);
        row->addWidget(divider(Qt::Vertical, m_contentPage));
        row->addWidget(inspectorColumn);
        connect(m_desktopDrawing, &DesktopDrawingArea::supportTapped, this,
                [this](const QString &id) { m_state->select(id); });
        connect(m_desktopDrawing, &DesktopDrawingArea::supportToggled, this,
                [this](const QString &id) { m_state->toggleSelected(id); });
        connect(m_desktopDrawing, &DesktopDrawingArea::supportsBanded, this,
                [this](const QStringList &ids, bool adding) {
                    if (adding)
                        m_state->addToSelection(ids);
                    else
                        m_state->setSelection(ids);
                });
        connect(m_inspector, &Inspector::editRequested, this, &WorkspaceScreen::requestEditSupport);
        connect(m_inspector, &Inspector::duplicateRequested, this,
                &WorkspaceScreen::requestDuplicate);
        connect(m_inspector, &Inspector::deleteRequested, this, &WorkspaceScreen::requestDelete);
    } else {
        auto *outer = new QVBoxLayout(m_contentPage);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(m_contentPage);
        scroll->setObjectName(QStringLiteral("narrowScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab goes through the controls inside, and the area follows them; the area itself
        // would be a stop with nothing to say.
        scroll->setFocusPolicy(Qt::NoFocus);
        auto *content = new QWidget;
        content->setProperty("tavRole", QStringLiteral("scrollContent"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 100);
        column->setSpacing(0);
        m_compactDrawing = new CompactDrawingArea(m_state, m_theme, content);
        m_compactDrawing->setWindowWidth(width());
        column->addWidget(m_compactDrawing);
        column->addSpacing(20);
        m_list = new SupportListPanel(m_model, m_theme, m_inputs.strings,
                                      SupportListPanel::Form::fitted, content);
        column->addWidget(m_list);
        column->addStretch();
        scroll->setWidget(content);
        outer->addWidget(scroll);
        connect(m_compactDrawing, &CompactDrawingArea::supportTapped, this,
                [this](const QString &id) {
                    m_state->select(id);
                    openDetailsSheet();
                });
    }
    // The filter outlives a change of layout.
    m_list->filterField()->setText(m_state->filterText());
    connect(m_list, &SupportListPanel::selectionEdited, this,
            [this](const QStringList &ids, const QString &current) {
                m_state->setSelection(ids, current);
            });
    connect(m_list, &SupportListPanel::filterEdited, this,
            [this](const QString &text) { m_state->setFilterText(text); });
    connect(m_list, &SupportListPanel::rowActivated, this, [this](const QString &id) {
        m_state->select(id);
        if (!m_wide)
            openDetailsSheet();
    });
    m_body->addWidget(m_contentPage);
    // The add button comes last in the Tab order, after the columns it floats over.
    m_addButton->setParent(nullptr);
    m_addButton->setParent(this);
    m_addButton->show();
    refreshBody();
    placeAddButton();
}

void WorkspaceScreen::refreshBody()
{
    showRows();
    showSelection();
    if (m_desktopDrawing)
        m_desktopDrawing->refresh();
    if (m_compactDrawing)
        m_compactDrawing->refresh();
    showStatus();
    refreshWindowTitle();
}

void WorkspaceScreen::showRows()
{
    const WorkspaceState &s = *m_state;
    QList<SupportRow> rows;
    rows.reserve(s.supports().size());
    for (const SupportPlacement &support : s.supports()) {
        if (!s.matchesFilter(support))
            continue;
        rows.append({support.id, support.label,
                     support.isPipeSaddle()
                         ? s.strings()(QStringLiteral("pipeRoutePass")).arg(support.routeOrder)
                         : s.surfaceName(support.surface),
                     QColor::fromRgba(s.surfaceColorFor(support.surface)), support.isPipeSaddle(),
                     s.photoCount(support.id)});
    }
    m_model->setRows(rows);
    if (m_list)
        m_list->showFilterCount(int(rows.size()), int(s.supports().size()), s.filterActive());
}

void WorkspaceScreen::showSelection()
{
    // The model selects nothing for an id it has no row for (a copy not read back yet).
    m_model->setSelectedIds(m_state->selectedIds(), m_state->selectedId());
    if (m_list)
        m_list->showSelected(m_model->selectedIds(), m_model->selectedId());
    if (m_inspector)
        m_inspector->refresh();
    if (m_sheet)
        m_sheet->inspector()->refresh();
}

void WorkspaceScreen::showView()
{
    if (m_desktopDrawing)
        m_desktopDrawing->refreshView();
    if (m_compactDrawing)
        m_compactDrawing->refreshView();
}

void WorkspaceScreen::showStatus()
{
    const WorkspaceState &s = *m_state;
    m_titleBar->refresh();
    if (m_desktopDrawing)
        m_desktopDrawing->refreshSaveStatus();
    QWidget *page = s.loading() ? m_loadingPage : s.loadFailed() ? m_errorPage : m_contentPage;
    if (m_body->currentWidget() != page) {
        m_body->setCurrentWidget(page);
        // The room's controls arrive after the screen showed, while the keys waited on the page.
        const QWidget *focus = focusWidget();
        if (page == m_contentPage && isVisible() && (!focus || focus == this))
            focusOnOpen();
    }
    m_addButton->setEnabled(s.canEditSupports());
    raiseAddButton();
}

void WorkspaceScreen::raiseAddButton()
{
    m_addButton->raise();
    // The open sheet stays above it: the button would otherwise hide the sheet's values.
    if (m_sheet)
        m_sheet->raise();
}

void WorkspaceScreen::placeAddButton()
{
    const QSize size = m_addButton->sizeHint().expandedTo(QSize(kAddButtonSide, kAddButtonSide));
    m_addButton->resize(size);
    if (m_wide) {
        // Centred in the strip kept free under the inspector.
        m_addButton->move(width() - kAddButtonMargin - size.width(),
                          height() - kAddButtonMargin - size.height());
    } else {
        m_addButton->move(width() - 16 - size.width(), height() - 24 - size.height());
    }
    raiseAddButton();
}

void WorkspaceScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideFrom;
    if (wide != m_wide) {
        m_wide = wide;
        rebuildBody();
    }
    if (m_compactDrawing)
        m_compactDrawing->setWindowWidth(width());
    if (m_wide && m_list)
        m_list->setFixedWidth(listWidthFor(width()));
    placeAddButton();
}

void WorkspaceScreen::openDetailsSheet()
{
    if (m_wide || !m_state->selected() || (m_sheet && !m_sheet->isClosing()))
        return;
    m_sheet = new DetailsSheet(m_state, m_theme, this);
    Inspector *inspector = m_sheet->inspector();
    // The sheet's buttons close it first, then act.
    auto closeThen = [this](void (WorkspaceScreen::*request)()) {
        return [this, request] {
            if (m_sheet)
                m_sheet->dismiss();
            (this->*request)();
        };
    };
    connect(inspector, &Inspector::editRequested, this,
            closeThen(&WorkspaceScreen::requestEditSupport));
    connect(inspector, &Inspector::duplicateRequested, this,
            closeThen(&WorkspaceScreen::requestDuplicate));
    connect(inspector, &Inspector::deleteRequested, this,
            closeThen(&WorkspaceScreen::requestDelete));
    // Nothing behind the open sheet reacts: the add button leaves with the rest, also from the
    // Tab chain.
    m_addButton->hide();
    connect(m_sheet, &DetailsSheet::closed, this, [this] {
        m_addButton->show();
        raiseAddButton();
        if (m_list)
            m_list->view()->setFocus();
    });
    m_sheet->open();
}

void WorkspaceScreen::moveSelection(int step)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const int current = m_model->rowOf(m_state->selectedId());
    const int next
        = current < 0 ? (step > 0 ? 0 : count - 1) : qBound(0, current + step, count - 1);
    m_state->select(m_model->idAt(next));
    if (!m_wide && m_list) {
        if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("narrowScroll"))) {
            const QRect rect = m_list->rowRect(m_model->idAt(next));
            const QPoint centre = m_list->mapTo(scroll->widget(), rect.center());
            scroll->ensureVisible(centre.x(), centre.y(), 0, rect.height());
        }
    }
}

void WorkspaceScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            moveSelection(event->key() == Qt::Key_Down ? 1 : -1);
            event->accept();
            return;
        }
    }
    // Escape reaches here once nothing closer (a measure, a drag, the find field, the sheet) had
    // anything to cancel: from the list or the drawing it lets go of the selection (from a text
    // field it only leaves what is typed alone), and it stops here either way. Left to the page
    // stack it would leave the room, which only the back button does.
    if (event->key() == Qt::Key_Escape) {
        const QWidget *focus = QApplication::focusWidget();
        const bool typing = qobject_cast<const QLineEdit *>(focus)
                            || qobject_cast<const QAbstractSpinBox *>(focus)
                            || qobject_cast<const QPlainTextEdit *>(focus);
        if (!typing && !m_state->selectedIds().isEmpty())
            m_state->setSelection({});
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WorkspaceScreen::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        refreshWindowTitle();
    return QWidget::event(event);
}

void WorkspaceScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshWindowTitle();
    if (!focusWidget())
        focusOnOpen();
}

void WorkspaceScreen::focusOnOpen()
{
    // A named control with its own ring: the list when it has rows to walk, else the drawing.
    if (m_list && m_list->view()->isVisibleTo(this)) {
        m_list->view()->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *drawing = m_desktopDrawing   ? static_cast<QWidget *>(m_desktopDrawing->drawing())
                       : m_compactDrawing ? static_cast<QWidget *>(m_compactDrawing->drawing())
                                          : nullptr;
    if (drawing && drawing->isVisibleTo(this))
        drawing->setFocus(Qt::OtherFocusReason);
    else
        setFocus();
}

void WorkspaceScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    restoreWindowTitle();
}

namespace {

// The title the window had before any workspace named it: the shell's own, given back once no
// workspace shows. Kept on the window, as workspaces come and go in any order.
const char *const kShellTitle = "tavoluneShellTitle";

} // namespace

void WorkspaceScreen::refreshWindowTitle()
{
    if (!isVisible())
        return;
    const QString title = m_state->project().name + QStringLiteral(" — ")
                          + roomLabel(m_state->room().name, m_inputs.strings);
    QWidget *windowWidget = window();
    if (windowWidget == this) {
        setWindowTitle(title);
        return;
    }
    if (m_titledWindow != windowWidget) {
        restoreWindowTitle();
        m_titledWindow = windowWidget;
        if (!windowWidget->property(kShellTitle).isValid())
            windowWidget->setProperty(kShellTitle, windowWidget->windowTitle());
    }
    if (windowWidget->windowTitle() != title)
        windowWidget->setWindowTitle(title);
}

void WorkspaceScreen::restoreWindowTitle(bool going)
{
    // Pages stack up and go in any order (a file handed over opens one workspace over another):
    // the title is never put back from what this one found, but taken from what now shows.
    QWidget *const windowWidget = m_titledWindow;
    // A minimised window hides its pages and still shows them.
    if (!windowWidget || (!going && isVisible() && window() == windowWidget))
        return;
    m_titledWindow = nullptr;
    for (WorkspaceScreen *other : windowWidget->findChildren<WorkspaceScreen *>()) {
        if (other != this && other->isVisible()) {
            other->refreshWindowTitle();
            return;
        }
    }
    windowWidget->setWindowTitle(windowWidget->property(kShellTitle).toString());
}

void WorkspaceScreen::requestNewSupport()
{
    if (!m_state->canEditSupports())
        return;
    openSupportEditorFor(this, m_state, std::nullopt);
}

void WorkspaceScreen::requestEditSupport()
{
    if (const std::optional<SupportPlacement> support = m_state->selected())
        openSupportEditorFor(this, m_state, support);
}

void WorkspaceScreen::requestEditRoom()
{
    if (m_state->loading() || m_state->loadFailed())
        return;
    onResultReady(
        RoomEditorDialog::ask(this, m_state->project(), m_state->room(), m_state->supports(),
                              m_state->unit()),
        this,
        [this](const std::optional<RoomEdit> &edit) {
            if (!edit)
                return;
            onResultReady(
                storeRoomEdit(m_state->store(), *edit), this,
                [this, edit = *edit] {
                    m_state->applyRoomEdit(edit.project, edit.room, edit.supports);
                },
                [this](const std::exception_ptr &) {
                    showNotice(this, m_state->strings()(QStringLiteral("supportSaveError")));
                });
        },
        [](const std::exception_ptr &) {});
}

void WorkspaceScreen::requestDuplicate()
{
    if (m_state->selectedIds().size() > 1)
        m_state->duplicateSupports(m_state->selectedSupports());
    else if (const std::optional<SupportPlacement> support = m_state->selected())
        m_state->duplicate(*support);
}

void WorkspaceScreen::requestDelete()
{
    const QList<SupportPlacement> several = m_state->selectedSupports();
    if (several.size() > 1)
        confirmDeleteSeveral(this, m_state, several);
    else if (const std::optional<SupportPlacement> support = m_state->selected())
        confirmDelete(this, m_state, *support);
}

} // namespace tavolune
