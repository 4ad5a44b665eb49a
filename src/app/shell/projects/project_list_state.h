#pragma once

#include "app/shell/shell_inputs.h"
#include "core/database/local_store.h"
#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <exception>
#include <functional>
#include <optional>

namespace tavolune {

class ProjectShellHost;

// Whether two reads of a project's row give the same record.
bool sameProjectRecord(const Project &a, const Project &b);

// The project section's state and operations, without widgets: the list of projects read from
// the store, the cached card previews, the creation and import flags, and the operations that
// create, open, delete, resume, import and export projects. Every answer that arrives after the
// state is gone is dropped with it (the watchers are its children).
class ProjectListState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectListState)

public:
    enum class ListStatus { pending, failed, ready };

    // A card preview: pending until read; then the first room with its supports, or no room.
    struct Preview
    {
        bool pending = true;
        std::optional<Room> room;
        QList<SupportPlacement> supports;
    };

    ProjectListState(const ShellInputs &inputs, ProjectShellHost *host, QObject *parent = nullptr);

    void setInputs(const ShellInputs &inputs);
    const ShellInputs &inputs() const { return m_inputs; }

    ListStatus listStatus() const { return m_status; }
    // The projects of the last successful read. While a new read is pending they stay shown, so
    // that the list keeps its place; only a first read shows the progress indicator alone.
    const QList<Project> &projects() const { return m_projects; }
    bool hasList() const { return m_hasList; }
    bool creating() const { return m_creating; }
    bool opening() const { return m_opening; }

    // The cached preview of the project's card; asks for it the first time.
    const Preview &projectPreview(const Project &project);
    bool hasPreview(const QString &projectId) const { return m_previews.contains(projectId); }
    // The cached preview without asking for it; null when there is none.
    const Preview *cachedPreview(const QString &projectId) const
    {
        auto found = m_previews.constFind(projectId);
        return found == m_previews.cend() ? nullptr : &*found;
    }

    // Reads the project list again. The previews already read stay for the projects that are
    // still there unchanged, so a refresh draws nothing new for them.
    void refresh();
    // Reads the list again only when the database moved since the last read, whoever wrote
    // (another program included), and without showing a read under way: cheap enough for a
    // timer. Does nothing before a first list or while another read is under way.
    void checkForChanges();
    // Drops the preview of a project whose rooms or supports changed (the project's row is not
    // stamped by those changes, so the list alone cannot tell): the next paint reads it again.
    void forgetPreview(const QString &projectId);
    // Opens one room of the project: the only one, or the one the user chooses.
    void open(const Project &project);
    void newProject();
    void deleteProject(const Project &project);
    void resumeLastWorkspace();
    // Imports the project file the user chooses, then opens the imported project.
    void openProjectFile();
    // The same import for a file named otherwise (dropped on the window): no chooser.
    void openProjectFileAt(const QString &path);
    // Files the desktop asked to open: each is imported as above, one after the other, and the
    // first one imported is opened.
    void importProjectFiles(const QStringList &paths);
    void saveProjectFile(const Project &project);
    // Every room of the project in one PDF, saved where the user chooses; a notice says where
    // it went or that it failed.
    void saveProjectReport(const Project &project);

    // The name offered when a project is saved to a file.
    static QString suggestedFileName(const QString &projectName);

signals:
    void listChanged();
    // creating() or opening() changed: the waiting view comes or goes.
    void busyChanged();
    void previewsCleared();
    void previewChanged(const QString &projectId);
    // An import or an export ended, whatever its outcome.
    void fileOperationFinished();

private:
    void setCreating(bool creating);
    void setOpening(bool opening);
    void notice(const QString &text);
    void savedNotice(const QString &what, const QString &path);
    void loadProjectPreview(const Project &project);
    // After a new read of the list: drops the previews of projects gone or changed.
    void keepPreviewsOf(const QList<Project> &projects);
    // onFailed runs when the rooms cannot be read or the workspace cannot be shown.
    void openProject(const Project &project, std::function<void()> onFailed);
    void showWorkspace(const Project &project, const Room &room);
    void importFile(const QString &path, bool openAfter = true);
    void importFailed(const std::exception_ptr &error);
    void importNextQueued();

    QStringList m_queuedImports;
    bool m_openQueuedImport = true;

    ShellInputs m_inputs;
    ProjectShellHost *m_host;
    ListStatus m_status = ListStatus::pending;
    QList<Project> m_projects;
    bool m_hasList = false;
    bool m_creating = false;
    bool m_opening = false;
    QHash<QString, Preview> m_previews;
    // The read each pending preview waits for: an answer to a read made before the preview was
    // forgotten is dropped.
    QHash<QString, quint64> m_previewReads;
    quint64 m_nextPreviewRead = 0;
    // Answers requested before the last refresh belong to a list that is gone.
    quint64 m_generation = 0;
    // The store's revision m_projects was read at: a refresh that finds it again keeps the list.
    std::optional<StoreRevision> m_listRevision;
    bool m_checking = false;
};

} // namespace tavolune
