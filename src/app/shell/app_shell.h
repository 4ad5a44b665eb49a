#pragma once

#include "app/shell/shell_inputs.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace tavolune {

class DesktopSidebar;
class ProjectsController;
class SectionView;
class ShellSection;
class ShellTitleBar;

// The home screen: title bar, the sidebar (wide layout, at least 700 wide) or the section buttons
// (narrow), and the shown section. It keeps its section across the root's rebuilds.
class AppShell final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppShell)

public:
    static constexpr int kWideFrom = 700;

    // initialWidth: the width the shell will be shown at, so that it is built once in the right
    // layout.
    explicit AppShell(const ShellInputs &inputs, int initialWidth = 1280,
                      QWidget *parent = nullptr);

    void setInputs(const ShellInputs &inputs);
    const ShellInputs &inputs() const { return m_inputs; }

    int section() const { return m_section; }
    void setSection(int index);
    bool isWide() const { return m_wide; }
    ShellSection *currentSection() const;
    // The project section's state and operations, kept across the section's rebuilds.
    ProjectsController *projects() const { return m_projects; }

    // The slot that covers the whole shell (the waiting view while a project is created or
    // opened). The shell owns the overlay; null removes it.
    void setOverlay(QWidget *overlay);
    QWidget *overlay() const { return m_overlay; }

signals:
    // The user's choices, passed on from the sections; the root decides and answers through
    // setInputs.
    void languageChangeRequested(const QString &language);
    void measureUnitChangeRequested(tavolune::MeasureUnit unit);
    void themeChangeRequested(tavolune::TavolThemeStyle style);
    void paletteChangeRequested(const tavolune::SurfacePalette &palette);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildSidebar();
    void showSection(bool animated);

    ShellInputs m_inputs;
    int m_section = 0;
    bool m_wide = true;
    ShellTitleBar *m_titleBar;
    QHBoxLayout *m_body;
    DesktopSidebar *m_sidebar = nullptr;
    QWidget *m_sidebarDivider;
    SectionView *m_content;
    ProjectsController *m_projects;
    QPointer<QWidget> m_overlay;
};

} // namespace tavolune
