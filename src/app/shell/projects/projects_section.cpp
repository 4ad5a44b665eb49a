/*
 * Builds the project section's widgets over the ProjectListState that the controller keeps for the
 * life of the shell. The wide flag picks one of two headers, and a FittingStack below it shows the
 * list's status on one of four pages. Clicks on the buttons and requests from the grid go straight
 * to the state's slots. The state's listChanged and busyChanged signals come back into
 * showListState and updateBusy. setInputs gives text, icons and theme to the header that was built
 * and to the grid. The constructor runs it once before choosing the first page.
 */
#include "app/shell/projects/projects_section.h"

#include "app/shell/projects/project_grid.h"
#include "app/shell/projects/project_icons.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/project_list_watch.h"
#include "app/shell/projects/projects_controller.h"
#include "app/shell/section_heading.h"
#include "app/shell/shell_blocks.h"
#include "app/widgets/progress_indicator.h"
#include "app/widgets/ui_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// A stacked page that takes the height of its shown page only.
class FittingStack final : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;
    // A plain QStackedWidget sizes itself to its largest page. Taking the shown page's hint lets a
    // short empty or error panel take little height even when the grid is tall.
    QSize sizeHint() const override
    {
        return currentWidget() ? currentWidget()->sizeHint() : QStackedWidget::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        return currentWidget() ? currentWidget()->minimumSizeHint()
                               : QStackedWidget::minimumSizeHint();
    }
    // Passing heightForWidth through lets the shown page decide its own height at a given width,
    // when that page has such a rule.
    bool hasHeightForWidth() const override
    {
        return currentWidget() && currentWidget()->hasHeightForWidth();
    }
    int heightForWidth(int width) const override
    {
        // -1 is Qt's value for no height preference.
        return currentWidget() ? currentWidget()->heightForWidth(width) : -1;
    }
};

QPushButton *actionButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton *iconButton(const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    // QToolButton takes focus by Tab only by default; strong focus lets a click give it focus too.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

ProjectsSection::ProjectsSection(const ShellInputs &inputs, bool wide,
                                 ProjectsController *controller, QWidget *parent)
    : ShellSection(parent)
    , m_inputs(inputs)
    , m_wide(wide)
    , m_controller(controller)
    , m_state(controller->state())
    , m_list(new FittingStack(this))
    , m_pending(new ProgressIndicator(36, 4))
    , m_failed(new QWidget)
    , m_failedText(new QLabel)
    , m_retry(new QPushButton)
    , m_empty(new QWidget)
    , m_emptyText(new QLabel)
    , m_grid(new ProjectGrid(controller->state()))
{
    setObjectName(QStringLiteral("projectsSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only one header is built. The other header's members stay null, and both setInputs, which
    // branches on m_wide, and updateBusy, which checks for null, rely on that.
    if (wide)
        buildWideHeader(column);
    else
        buildNarrowHeader(column);
    column->addSpacing(wide ? 22 : 16);

    auto *pendingHolder = new QWidget;
    auto *pendingRow = new QHBoxLayout(pendingHolder);
    pendingRow->setContentsMargins(0, 40, 0, 40);
    pendingRow->addWidget(m_pending, 0, Qt::AlignCenter);
    // Page order matters: showListState selects the pending page by index 0 and the failed page by
    // index 1.
    m_list->addWidget(pendingHolder);

    auto *failedLayout = new QVBoxLayout;
    m_failedText->setWordWrap(true);
    m_failedText->setObjectName(QStringLiteral("projectListError"));
    m_retry->setObjectName(QStringLiteral("retryButton"));
    setStyleRole(m_retry, "text");
    failedLayout->addWidget(m_failedText);
    failedLayout->addWidget(m_retry, 0, Qt::AlignLeft);
    auto *failedPanel = makePanel(failedLayout);
    auto *failedColumn = new QVBoxLayout(m_failed);
    failedColumn->setContentsMargins(0, 0, 0, 0);
    failedColumn->addWidget(failedPanel);
    failedColumn->addStretch();
    m_list->addWidget(m_failed);

    m_emptyText->setWordWrap(true);
    m_emptyText->setObjectName(QStringLiteral("noProjectsText"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(makePanel(m_emptyText));
    emptyColumn->addStretch();
    m_list->addWidget(m_empty);
    // The empty and grid pages are chosen by widget, so their positions are free.
    m_list->addWidget(m_grid);
    column->addWidget(m_list);
    column->addStretch();

    connect(m_retry, &QPushButton::clicked, m_state, &ProjectListState::refresh);
    connect(m_grid, &ProjectGrid::openRequested, m_state, &ProjectListState::open);
    connect(m_grid, &ProjectGrid::saveRequested, m_state, &ProjectListState::saveProjectFile);
    connect(m_grid, &ProjectGrid::deleteRequested, m_state, &ProjectListState::deleteProject);
    connect(m_grid, &ProjectGrid::reportRequested, m_state, &ProjectListState::saveProjectReport);
    connect(m_state, &ProjectListState::listChanged, this, &ProjectsSection::showListState);
    connect(m_state, &ProjectListState::busyChanged, this, &ProjectsSection::updateBusy);
    // The watch is parented to this section, so it is deleted with it; no pointer to it is kept.
    new ProjectListWatch(this, m_state);
    // This runs before showListState, so the empty text and the grid's look are set before any
    // page is first chosen.
    setInputs(inputs);
    showListState();
}

void ProjectsSection::buildWideHeader(QLayout *column)
{
    m_heading = new SectionHeading(IconKind::projects, true, this);
    column->addWidget(m_heading);
    // QLayout has no addSpacing, so a fixed spacer is added as an item instead.
    column->addItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_resume = actionButton("resumeButton", this);
    m_open = actionButton("openProjectButton", this);
    m_new = actionButton("newProjectButton", this);
    setStyleRole(m_new, "filled");
    row->addWidget(m_resume);
    row->addWidget(m_open);
    row->addWidget(m_new);
    row->addStretch();
    // The cast holds because the constructor passes its QVBoxLayout.
    static_cast<QVBoxLayout *>(column)->addLayout(row);
    column->addItem(new QSpacerItem(0, 14, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_body = makeMutedText(QString(), this);
    m_body->setObjectName(QStringLiteral("projectListBody"));
    column->addWidget(m_body);
    connect(m_resume, &QPushButton::clicked, m_state, &ProjectListState::resumeLastWorkspace);
    connect(m_open, &QPushButton::clicked, m_state, &ProjectListState::openProjectFile);
    connect(m_new, &QPushButton::clicked, m_state, &ProjectListState::newProject);
}

void ProjectsSection::buildNarrowHeader(QLayout *column)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_narrowIcon = new QLabel(this);
    m_narrowTitle = new QLabel(this);
    m_narrowTitle->setObjectName(QStringLiteral("sectionHeading"));
    setUiFont(m_narrowTitle, 21, QFont::DemiBold);
    m_openIcon = iconButton("openProjectIconButton", this);
    m_newIcon = iconButton("newProjectIconButton", this);
    row->addWidget(m_narrowIcon);
    row->addWidget(m_narrowTitle, 1);
    row->addWidget(m_openIcon);
    row->addWidget(m_newIcon);
    static_cast<QVBoxLayout *>(column)->addLayout(row);
    connect(m_openIcon, &QToolButton::clicked, m_state, &ProjectListState::openProjectFile);
    connect(m_newIcon, &QToolButton::clicked, m_state, &ProjectListState::newProject);
}

void ProjectsSection::setInputs(const ShellInputs &inputs)
{
    m_inputs = inputs;
    // The controller gets the same inputs, so its dialogs, notices and overlay use the same
    // strings as the section.
    m_controller->setInputs(inputs);
    const TavolTheme theme = inputs.theme();
    const QString openText = inputs.strings(QStringLiteral("openProject"));
    const QString newText = inputs.strings(QStringLiteral("newProject"));
    if (m_wide) {
        m_heading->setText(inputs.strings(QStringLiteral("myProjects")), inputs);
        const QString resumeText = inputs.strings(QStringLiteral("resumeSession"));
        m_resume->setText(resumeText);
        m_resume->setIcon(projectIcon(ProjectIcon::history, theme.onSurface, 18));
        m_open->setText(openText);
        m_open->setIcon(projectIcon(ProjectIcon::openFolder, theme.onSurface, 18));
        m_new->setText(newText);
        // The new button is filled, so its icon is drawn in the colour meant for the primary
        // background.
        m_new->setIcon(projectIcon(ProjectIcon::plus, theme.onPrimary, 18));
        m_body->setText(inputs.strings(QStringLiteral("projectListBody")));
    } else {
        m_narrowIcon->setPixmap(projectIcon(ProjectIcon::folder, theme.onSurface, 22).pixmap(22));
        m_narrowTitle->setText(inputs.strings(QStringLiteral("projects")));
        m_openIcon->setIcon(projectIcon(ProjectIcon::openFolder, theme.onSurface, 22));
        m_openIcon->setToolTip(openText);
        m_openIcon->setAccessibleName(openText);
        m_newIcon->setIcon(projectIcon(ProjectIcon::plus, theme.onSurface, 22));
        m_newIcon->setToolTip(newText);
        m_newIcon->setAccessibleName(newText);
        // The tonal look: the secondary container behind the plus.
        m_newIcon->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 9px; "
                                                "padding: 7px; }")
                                     .arg(theme.secondaryContainer().name()));
    }
    // These labels exist in both layouts, since the list pages are built either way.
    m_failedText->setText(inputs.strings(QStringLiteral("error")));
    m_retry->setText(inputs.strings(QStringLiteral("retry")));
    m_emptyText->setText(inputs.strings(QStringLiteral("noProjects")));
    ProjectGrid::Look look;
    look.theme = theme;
    look.palette = inputs.palette;
    look.unit = inputs.unit;
    look.strings = inputs.strings;
    m_grid->setLook(look);
    m_grid->setAccessibleName(inputs.strings(QStringLiteral("projects")));
    // Run here as well, so the first setInputs from the constructor also sets the buttons' enabled
    // state.
    updateBusy();
}

QWidget *ProjectsSection::shownListPage() const
{
    return m_list->currentWidget();
}

void ProjectsSection::showListState()
{
    switch (m_state->listStatus()) {
    case ProjectListState::ListStatus::pending:
        // A refresh over a list already shown keeps the current page, so reloading does not flash
        // the spinner over the cards.
        if (!m_state->hasList())
            m_list->setCurrentIndex(0);
        break;
    case ProjectListState::ListStatus::failed:
        m_list->setCurrentIndex(1);
        break;
    case ProjectListState::ListStatus::ready:
        // A ready list with zero projects shows the empty panel; any other ready list shows the
        // cards.
        m_list->setCurrentWidget(m_state->projects().isEmpty() ? m_empty : m_grid);
        break;
    }
    // FittingStack's size hints change with the current page, so the layout is told to ask for
    // them again.
    m_list->updateGeometry();
}

void ProjectsSection::updateBusy()
{
    const bool opening = m_state->opening();
    // Only one of the two open buttons exists, depending on the layout. Only opening disables it;
    // the new-project buttons stay enabled.
    if (m_open)
        m_open->setEnabled(!opening);
    if (m_openIcon)
        m_openIcon->setEnabled(!opening);
}

ShellSection *makeProjectsSection(const ShellInputs &inputs, bool wide,
                                  ProjectsController *controller)
{
    // The section is made without a parent; the caller places it.
    return new ProjectsSection(inputs, wide, controller);
}

} // namespace tavolune
