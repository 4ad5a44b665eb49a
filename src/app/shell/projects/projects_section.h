#pragma once

#include "app/shell/shell_section.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tavolune {

class ProgressIndicator;
class ProjectGrid;
class ProjectListState;
class ProjectsController;
class SectionHeading;

// The project section: its heading and buttons (a row of three in the wide layout, two icon
// buttons beside the title in the narrow one), the explanation, and the list in its four states:
// pending, unreadable (with a retry), empty, or the cards.
class ProjectsSection final : public ShellSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectsSection)

public:
    ProjectsSection(const ShellInputs &inputs, bool wide, ProjectsController *controller,
                    QWidget *parent = nullptr);

    void setInputs(const ShellInputs &inputs) override;

    ProjectGrid *grid() const { return m_grid; }
    QPushButton *resumeButton() const { return m_resume; }     // wide only
    QPushButton *openButton() const { return m_open; }         // wide only
    QPushButton *newButton() const { return m_new; }           // wide only
    QToolButton *openIconButton() const { return m_openIcon; } // narrow only
    QToolButton *newIconButton() const { return m_newIcon; }   // narrow only
    QWidget *shownListPage() const;

private:
    void buildWideHeader(QLayout *column);
    void buildNarrowHeader(QLayout *column);
    void showListState();
    void updateBusy();

    ShellInputs m_inputs;
    bool m_wide;
    ProjectsController *m_controller;
    ProjectListState *m_state;
    SectionHeading *m_heading = nullptr;
    QLabel *m_narrowIcon = nullptr;
    QLabel *m_narrowTitle = nullptr;
    QPushButton *m_resume = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_new = nullptr;
    QToolButton *m_openIcon = nullptr;
    QToolButton *m_newIcon = nullptr;
    QLabel *m_body = nullptr;
    QStackedWidget *m_list;
    ProgressIndicator *m_pending;
    QWidget *m_failed;
    QLabel *m_failedText;
    QPushButton *m_retry;
    QWidget *m_empty;
    QLabel *m_emptyText;
    ProjectGrid *m_grid;
};

} // namespace tavolune
