/*
 * Assembles the home screen as a column: the title bar, a one-pixel divider, then a body row
 * holding the sidebar (wide layout only), a vertical divider and the SectionView. Two values drive
 * the rebuilds. The section index (0 projects, 1 library, 2 settings) and the wide flag are both
 * read by showSection to build the shown section, and a switch between wide and narrow also
 * rebuilds the sidebar. New inputs from the root reach the ProjectsController, the title bar and
 * the shown section; the settings section's four requests are re-emitted as the shell's own
 * signals.
 */
#include "app/shell/app_shell.h"

#include "app/shell/desktop_sidebar.h"
#include "app/shell/projects/projects_controller.h"
#include "app/shell/section_view.h"
#include "app/shell/settings_section.h"
#include "app/shell/shell_section.h"
#include "app/shell/shell_title_bar.h"
#include "app/widgets/icons.h"
#include "app/widgets/ui_fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// Returns a styled QFrame fixed at one pixel across the given orientation, left free to stretch
// along the other.
QFrame *divider(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    setStyleRole(line, "divider");
    // Half a pixel is not drawable on a 1× screen; one pixel is the thinnest line.
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

} // namespace

AppShell::AppShell(const ShellInputs &inputs, int initialWidth, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_titleBar(new ShellTitleBar(this))
    , m_body(new QHBoxLayout)
    , m_sidebarDivider(divider(Qt::Vertical, this))
    , m_content(new SectionView(this))
    , m_projects(new ProjectsController(inputs, this))
{
    setObjectName(QStringLiteral("appShell"));
    setProperty("tavRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    column->addWidget(divider(Qt::Horizontal, this));
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_body->addWidget(m_sidebarDivider);
    m_body->addWidget(m_content, 1);
    column->addLayout(m_body, 1);
    connect(m_titleBar, &ShellTitleBar::sectionChosen, this, &AppShell::setSection);

    // The width passed in decides the first layout, not the widget's current size. For example,
    // 1280 is at least 700, so the shell starts with a sidebar; 640 starts narrow, with no
    // sidebar.
    m_wide = initialWidth >= kWideFrom;
    resize(initialWidth, height());
    rebuildSidebar();
    m_titleBar->refresh(m_inputs, m_wide, m_section);
    showSection(false);
}

void AppShell::setInputs(const ShellInputs &inputs)
{
    // Only a language or theme change rebuilds the sidebar, because its names and icon colours
    // come from these two inputs.
    const bool rebuildChrome
        = inputs.language != m_inputs.language || inputs.themeStyle != m_inputs.themeStyle;
    m_inputs = inputs;
    m_projects->setInputs(inputs);
    if (rebuildChrome)
        rebuildSidebar();
    m_titleBar->refresh(m_inputs, m_wide, m_section);
    // Only the shown section receives the new inputs. Any other section is built from m_inputs
    // when it is next shown.
    if (ShellSection *section = currentSection())
        section->setInputs(m_inputs);
}

void AppShell::setSection(int index)
{
    // Indices outside 0 to 2 are ignored, so m_section only ever holds one of the three sections.
    if (index < 0 || index > 2)
        return;
    // Choosing the current section again only refreshes the title bar; the section is neither
    // rebuilt nor animated.
    if (index == m_section) {
        m_titleBar->refresh(m_inputs, m_wide, m_section);
        return;
    }
    m_section = index;
    if (m_sidebar)
        m_sidebar->setSelected(index);
    m_titleBar->refresh(m_inputs, m_wide, m_section);
    showSection(true);
}

ShellSection *AppShell::currentSection() const
{
    return qobject_cast<ShellSection *>(m_content->content());
}

void AppShell::setOverlay(QWidget *overlay)
{
    // The previous overlay is deleted later unless the same widget is passed again. Null deletes
    // the old overlay and leaves none. Being a QPointer, m_overlay reads as null if the overlay is
    // deleted elsewhere.
    if (m_overlay && m_overlay != overlay)
        m_overlay->deleteLater();
    m_overlay = overlay;
    if (overlay) {
        overlay->setParent(this);
        // The overlay covers the whole shell and is raised above the body; resizeEvent keeps its
        // geometry matched.
        overlay->setGeometry(rect());
        overlay->show();
        overlay->raise();
    }
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_overlay)
        m_overlay->setGeometry(rect());
    const bool wide = event->size().width() >= kWideFrom;
    // Only crossing kWideFrom rebuilds. Going from 900 to 800 stays wide and changes nothing here;
    // going from 800 to 650 goes narrow, drops the sidebar and rebuilds the section without
    // animation.
    if (wide == m_wide)
        return;
    m_wide = wide;
    rebuildSidebar();
    m_titleBar->refresh(m_inputs, m_wide, m_section);
    showSection(false);
}

void AppShell::rebuildSidebar()
{
    if (m_sidebar) {
        // The old sidebar is hidden at once so it leaves the screen now, while its deletion waits
        // for the event loop.
        m_sidebar->hide();
        m_sidebar->deleteLater();
        m_sidebar = nullptr;
    }
    m_sidebarDivider->setVisible(m_wide);
    if (!m_wide)
        return;
    const TavolTheme theme = m_inputs.theme();
    const QStringList names{m_inputs.strings(QStringLiteral("projects")),
                            m_inputs.strings(QStringLiteral("library")),
                            m_inputs.strings(QStringLiteral("settings"))};
    const QList<QIcon> icons{lineIcon(IconKind::projects, theme.onSurface, 17),
                             lineIcon(IconKind::library, theme.onSurface, 17),
                             lineIcon(IconKind::settings, theme.onSurface, 17)};
    // The new sidebar starts with m_section selected and is inserted at index 0, ahead of the
    // vertical divider.
    m_sidebar = new DesktopSidebar(m_inputs.strings(QStringLiteral("workspaceHeading")), names,
                                   icons, m_section, theme, this);
    connect(m_sidebar, &DesktopSidebar::sectionChosen, this, &AppShell::setSection);
    m_body->insertWidget(0, m_sidebar);
}

void AppShell::showSection(bool animated)
{
    ShellSection *section = nullptr;
    switch (m_section) {
    case 0:
        // The projects section is handed the shell's ProjectsController, so the project state
        // outlives each rebuild of the section.
        section = makeProjectsSection(m_inputs, m_wide, m_projects);
        break;
    case 1:
        section = makeLibrarySection(m_inputs, m_wide);
        break;
    // Each new settings section gets its own connections, since the previous one is discarded with
    // its connections when replaced.
    default: {
        auto *settings = new SettingsSection(m_inputs, m_wide);
        connect(settings, &SettingsSection::languageChangeRequested, this,
                &AppShell::languageChangeRequested);
        connect(settings, &SettingsSection::measureUnitChangeRequested, this,
                &AppShell::measureUnitChangeRequested);
        connect(settings, &SettingsSection::themeChangeRequested, this,
                &AppShell::themeChangeRequested);
        connect(settings, &SettingsSection::paletteChangeRequested, this,
                &AppShell::paletteChangeRequested);
        section = settings;
        break;
    }
    }
    // The transition is animated only when the user chose a section, not on the first build or a
    // layout switch.
    m_content->setContent(section, animated);
}

} // namespace tavolune
