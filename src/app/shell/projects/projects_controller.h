#pragma once

#include "app/shell/projects/project_shell_host.h"
#include "app/shell/shell_inputs.h"

#include <QObject>

class QDialog;

namespace tavolune {

class AppShell;
class ProjectListState;

// The project section's link with the screen: it owns the list's state for the whole life of the
// shell (the section's widgets are rebuilt with the layout), asks the user through dialogs, lays
// the waiting view over the shell while a project is created or imported, and imports the
// project files dropped on the window.
class ProjectsController final
    : public QObject
    , public ProjectShellHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectsController)

public:
    ProjectsController(const ShellInputs &inputs, AppShell *shell);

    ProjectListState *state() const { return m_state; }
    void setInputs(const ShellInputs &inputs);
    const ShellInputs &inputs() const { return m_inputs; }

    void showNotice(const QString &text) override;
    void showSavedNotice(const QString &what, const QString &path) override;
    QFuture<std::optional<Room>> chooseRoom(const QList<Room> &rooms) override;
    QFuture<std::optional<ProjectDraft>> askNewProject(MeasureUnit unit) override;
    QFuture<bool> confirmDelete(const Project &project) override;
    QFuture<void> openWorkspace(const Project &project, const Room &room) override;

    // The project files among dropped local files, in the order given.
    static QStringList droppedProjectFiles(const QList<QUrl> &urls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateOverlay();

    ShellInputs m_inputs;
    AppShell *m_shell;
    ProjectListState *m_state;
};

} // namespace tavolune
