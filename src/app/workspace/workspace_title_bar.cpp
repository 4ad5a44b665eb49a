/*
 * Builds the workspace's title bar: a back button, the project name above a room summary, undo and
 * redo buttons, a room settings button, and a report button that gives way to a progress spinner
 * while a report is generated. Both text lines are elided to their width from an event filter on
 * resize, while the full texts stay in m_titleText and m_subtitleText. refresh() rereads the
 * state, and the bar's texts and enabled states change only when it runs. bindHistoryActions
 * mirrors two QActions onto the undo and redo buttons. The report menu, with its export, photo,
 * project and language entries, is built on first use and is kept in line with the state through
 * its signals.
 */
#include "app/workspace/workspace_title_bar.h"

#include "app/widgets/icons.h"
#include "app/widgets/progress_indicator.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "core/measure_unit.h"
#include "l10n/room_label.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace tavolune {

namespace {

// The keys as this desktop names them; the Command variants are bound too but a Linux keyboard
// has no such key to read.
const QString kUndoKeys = QStringLiteral("  Ctrl+Z");
// These are appended after the localized undo and redo text in the tooltips; their leading spaces
// separate the two.
const QString kRedoKeys = QStringLiteral("  Ctrl+Shift+Z / Ctrl+Y");

// Makes a 22 px title-bar button whose tooltip also serves as its accessible name; the object name
// lets the button be found by name.
QToolButton *action(QWidget *parent, const QIcon &icon, const QString &tooltip, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    setStyleRole(button, "titleAction");
    return button;
}

} // namespace

// state is dereferenced in the initializer list, so it must not be null. The report button and the
// progress indicator are both children of the stacked m_reportSlot, so only one of them shows at a
// time.
WorkspaceTitleBar::WorkspaceTitleBar(WorkspaceState *state, const TavolTheme &theme,
                                     QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_back(new QToolButton(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_undo(action(this, workspaceIcon(WorkspaceIcon::undo, theme.titleBarText),
                    state->strings()(QStringLiteral("undo")) + kUndoKeys, "undoButton"))
    , m_redo(action(this, workspaceIcon(WorkspaceIcon::redo, theme.titleBarText),
                    state->strings()(QStringLiteral("redo")) + kRedoKeys, "redoButton"))
    , m_room(action(this, workspaceIcon(WorkspaceIcon::sliders, theme.titleBarText),
                    state->strings()(QStringLiteral("projectAndRoom")), "roomButton"))
    , m_reportSlot(new QStackedWidget(this))
    , m_report(action(m_reportSlot, workspaceIcon(WorkspaceIcon::document, theme.titleBarText),
                      state->strings()(QStringLiteral("report")), "reportButton"))
    , m_progress(new ProgressIndicator(20, 2, m_reportSlot))
{
    setObjectName(QStringLiteral("workspaceTitleBar"));
    setProperty("tavRole", QStringLiteral("titleBar"));
    // Lets a style-sheet background paint this plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(60);
    const Strings &strings = state->strings();

    const QString back = strings(QStringLiteral("back"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(lineIcon(IconKind::back, theme.titleBarText, 20));
    m_back->setIconSize(QSize(20, 20));
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    setStyleRole(m_back, "back");
    connect(m_back, &QToolButton::clicked, this, &WorkspaceTitleBar::backRequested);

    m_title->setObjectName(QStringLiteral("workspaceTitle"));
    setUiFont(m_title, 18, QFont::DemiBold);
    m_subtitle->setObjectName(QStringLiteral("workspaceSubtitle"));
    setUiFont(m_subtitle, 11);
    setStyleRole(m_subtitle, "muted");
    // Both lines give way to the actions in a narrow window, ending in an ellipsis.
    for (QLabel *label : {m_title, m_subtitle}) {
        // The Ignored horizontal policy lets each label shrink below its text width. The event
        // filter then re-elides the text on each resize.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->installEventFilter(this);
    }
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    // The stretches above and below center the two lines vertically.
    titles->addStretch();
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    titles->addStretch();

    connect(m_room, &QToolButton::clicked, this, &WorkspaceTitleBar::roomEditRequested);

    // The menu is built on its first use: most visits to a room never open it.
    connect(m_report, &QToolButton::clicked, this, [this] {
        // Opens the menu 2 px below the button's bottom-left corner.
        reportMenu()->popup(m_report->mapToGlobal(QPoint(0, m_report->height() + 2)));
    });
    m_progress->setToolTip(strings(QStringLiteral("generatingPdf")));
    m_progress->setAccessibleName(m_progress->toolTip());
    auto *progressBox = new QWidget(m_reportSlot);
    auto *progressRow = new QHBoxLayout(progressBox);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(m_progress, 0, Qt::AlignCenter);
    m_reportSlot->addWidget(m_report);
    m_reportSlot->addWidget(progressBox);
    // The slot is fixed at the report button's size hint, but never smaller than 36 × 36, so
    // swapping to the spinner does not move the row.
    m_reportSlot->setFixedSize(m_report->sizeHint().expandedTo(QSize(36, 36)));

    for (QToolButton *button : {m_undo, m_redo})
        button->setEnabled(false); // until actions are bound

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(6);
    row->addWidget(m_back);
    row->addSpacing(4);
    // Only the titles take stretch, so the buttons stay at the right edge and the text gives way
    // first.
    row->addLayout(titles, 1);
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    row->addWidget(m_room);
    row->addWidget(m_reportSlot);
    // Fills in the texts and the enabled states from the state as it is now.
    refresh();
}

QMenu *WorkspaceTitleBar::reportMenu() const
{
    // The const_cast lets this const getter build the menu on its first call; later calls return
    // that same menu.
    if (!m_reportMenu)
        const_cast<WorkspaceTitleBar *>(this)->buildReportMenu();
    return m_reportMenu;
}

QMenu *WorkspaceTitleBar::reportLanguageMenu() const
{
    // Called only to make sure the menu, and with it the language submenu, exists.
    reportMenu();
    return m_reportLanguageMenu;
}

void WorkspaceTitleBar::buildReportMenu()
{
    const Strings &strings = m_state->strings();
    m_reportMenu = new QMenu(this);
    using Action = WorkspaceState::ReportAction;
    // These three entries pass only the action; the entries in the next loop also pass window().
    for (auto [key, action] :
         {std::pair{"savePdf", Action::save}, std::pair{"sharePdf", Action::share},
          std::pair{"printReport", Action::print}}) {
        QAction *entry = m_reportMenu->addAction(strings(QLatin1String(key)));
        connect(entry, &QAction::triggered, this, [this, action] { m_state->report(action); });
    }
    // Beyond the PDF: a preview of its pages, and the files a site or design office reads.
    for (auto [key, action] : {std::pair{"printPreview", Action::preview},
                               std::pair{"exportCoordinatesCsv", Action::coordinates},
                               std::pair{"exportPlanDxf", Action::plan}}) {
        // A separator before the preview starts a new group in the menu.
        if (action == Action::preview)
            m_reportMenu->addSeparator();
        QAction *entry = m_reportMenu->addAction(strings(QLatin1String(key)));
        connect(entry, &QAction::triggered, this,
                [this, action] { m_state->report(action, window()); });
    }
    // Whether the PDF carries the photo appendix: it follows the room (on when there are
    // photos) until the user chooses.
    {
        m_reportMenu->addSeparator();
        QAction *withPhotos = m_reportMenu->addAction(strings(QStringLiteral("reportWithPhotos")));
        withPhotos->setObjectName(QStringLiteral("reportWithPhotosAction"));
        withPhotos->setCheckable(true);
        // The blocker keeps setChecked from emitting toggled, so showing the state's value is not
        // written back as if the user had chosen it.
        const auto show = [this, withPhotos] {
            const QSignalBlocker quiet(withPhotos);
            withPhotos->setChecked(m_state->reportWithPhotos());
        };
        show();
        connect(withPhotos, &QAction::toggled, this,
                [this](bool on) { m_state->setReportWithPhotos(on); });
        // The tick is refreshed when photos change and again just before the menu shows, so it
        // matches reportWithPhotos() whenever it can be seen.
        connect(m_state, &WorkspaceState::photosChanged, withPhotos, show);
        connect(m_reportMenu, &QMenu::aboutToShow, withPhotos, show);
    }
    {
        // The whole project in one PDF, after the room's own entries.
        m_reportMenu->addSeparator();
        QAction *entry = m_reportMenu->addAction(strings(QStringLiteral("projectReport")));
        entry->setObjectName(QStringLiteral("projectReportAction"));
        connect(entry, &QAction::triggered, this, [this] { m_state->saveProjectReport(); });
    }
    {
        // Last in the menu: the language of the project's reports, which the people on site
        // read, whatever language the interface speaks. Each language is named in itself.
        m_reportMenu->addSeparator();
        m_reportLanguageMenu = m_reportMenu->addMenu(strings(QStringLiteral("reportLanguage")));
        m_reportLanguageMenu->setObjectName(QStringLiteral("reportLanguageMenu"));
        // An exclusive group allows only one ticked language at a time.
        auto *languages = new QActionGroup(m_reportLanguageMenu);
        languages->setExclusive(true);
        using report::ReportLanguage;
        for (auto [key, language] : {std::pair{"french", ReportLanguage::french},
                                     std::pair{"english", ReportLanguage::english}}) {
            QAction *entry = m_reportLanguageMenu->addAction(strings(QLatin1String(key)));
            entry->setCheckable(true);
            // The enum is stored as an int so that showLanguage can match each entry against the
            // state's language.
            entry->setData(int(language));
            languages->addAction(entry);
            connect(entry, &QAction::triggered, this,
                    [this, language] { m_state->setReportLanguage(language); });
        }
        // The ticks come from the state, not from the click, so a language set some other way also
        // shows. The call below sets the first tick.
        const auto showLanguage = [this, languages] {
            for (QAction *entry : languages->actions())
                entry->setChecked(entry->data().toInt() == int(m_state->reportLanguage()));
        };
        connect(m_state, &WorkspaceState::reportLanguageChanged, this, showLanguage);
        showLanguage();
    }
}

void WorkspaceTitleBar::bindHistoryActions(QAction *undo, QAction *redo)
{
    // The accessible name stays the same whatever the step, so the button is always found by it;
    // what the step does is its description.
    for (auto [button, action, keys] :
         {std::tuple{m_undo, undo, kUndoKeys}, std::tuple{m_redo, redo, kRedoKeys}}) {
        // Copies the action's enabled state and text onto the button. The description is updated
        // only when the tooltip actually changes.
        const auto follow = [button, action, keys] {
            button->setEnabled(action->isEnabled());
            const QString tooltip = action->text() + keys;
            if (button->toolTip() != tooltip) {
                button->setToolTip(tooltip);
                button->setAccessibleDescription(action->text());
            }
        };
        connect(action, &QAction::changed, button, follow);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        // Runs once now so the buttons match their actions before any change signal arrives.
        follow();
    }
}

bool WorkspaceTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the two labels matter, and the event is always passed on to the base filter,
    // never consumed.
    if (event->type() == QEvent::Resize && (watched == m_title || watched == m_subtitle))
        elide();
    return QWidget::eventFilter(watched, event);
}

void WorkspaceTitleBar::elide()
{
    // Elision always starts from the full text, so widening the window brings back the hidden
    // characters.
    const std::pair<QLabel *, const QString *> lines[]
        = {{m_title, &m_titleText}, {m_subtitle, &m_subtitleText}};
    for (const auto &[label, text] : lines) {
        const QString shown
            = label->fontMetrics().elidedText(*text, Qt::ElideRight, qMax(0, label->width()));
        if (label->text() != shown)
            label->setText(shown);
        // The tooltip carries the full text only when part of it is hidden. The accessible name
        // always carries the full text.
        label->setToolTip(shown == *text ? QString() : *text);
        label->setAccessibleName(*text);
    }
}

void WorkspaceTitleBar::refresh()
{
    const WorkspaceState &s = *m_state;
    const Room &room = s.room();
    m_titleText = s.project().name;
    // The subtitle is the room label, then length × width × height, each formatted by
    // measureValue, then the unit symbol once at the end.
    m_subtitleText = roomLabel(room.name, s.strings()) + QStringLiteral(" · ")
                     + s.measureValue(room.lengthMm) + QStringLiteral(" × ")
                     + s.measureValue(room.widthMm) + QStringLiteral(" × ")
                     + s.measureValue(room.heightMm) + QStringLiteral(" ") + symbol(s.unit());
    elide();
    // The report and room buttons stay disabled while loading or after a failed load. The report
    // button is also disabled while a report is being generated.
    const bool ready = !s.loading() && !s.loadFailed();
    m_report->setEnabled(ready && !s.generatingReport());
    m_room->setEnabled(ready);
    // Index 1 is the progress box, added second in the constructor; index 0 is the report button.
    m_reportSlot->setCurrentIndex(s.generatingReport() ? 1 : 0);
    const Strings &strings = s.strings();
    m_reportSlot->setToolTip(
        strings(s.generatingReport() ? QStringLiteral("generatingPdf") : QStringLiteral("report")));
}

} // namespace tavolune
