/*
 * Holds the project section's list, previews and busy flags, and runs its operations against the
 * store and the host as asynchronous requests answered through onResultReady on this object.
 * refresh and checkForChanges read the list relative to a store revision and stamp each request
 * with a generation, so a later refresh drops answers to earlier requests. keepPreviewsOf then
 * keeps only the previews of projects whose record is unchanged. Previews are read on first
 * request and tied to a read number, so an answer arriving for a forgotten preview is ignored.
 * Opening, creating and resuming all end in showWorkspace.
 */
#include "app/shell/projects/project_list_state.h"

#include "app/shell/projects/project_shell_host.h"
#include "async/async.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/record_id.h"
#include "core/settings_keys.h"

#include <QLoggingCategory>
#include <QSet>

namespace tavolune {

namespace {

void logFailure(const char *what, const std::exception_ptr &error)
{
    qCWarning(lcProjects).noquote() << what << errorMessage(error);
}

} // namespace

bool sameProjectRecord(const Project &a, const Project &b)
{
    // keepPreviewsOf keeps a card's preview only when this holds for its old and new record with
    // the same id.
    return a.id == b.id && a.name == b.name && a.reference == b.reference && a.site == b.site
           && a.author == b.author && a.revision == b.revision && a.status == b.status
           && a.unit == b.unit && a.isDemo == b.isDemo;
}

ProjectListState::ProjectListState(const ShellInputs &inputs, ProjectShellHost *host,
                                   QObject *parent)
    : QObject(parent)
    , m_inputs(inputs)
    , m_host(host)
{}

void ProjectListState::setInputs(const ShellInputs &inputs)
{
    // Compares store pointers, so handing in the same store again keeps the revision and the
    // previews.
    const bool otherStore = inputs.store != m_inputs.store;
    m_inputs = inputs;
    if (otherStore)
        m_listRevision.reset();
    if (otherStore && !m_previews.isEmpty()) {
        // Another database: none of the previews read from the last one holds.
        m_previews.clear();
        // After this clear, value() returns 0 for every id, and read numbers start at 1, so
        // pending answers from the old store are dropped in settle.
        m_previewReads.clear();
        emit previewsCleared();
    }
}

void ProjectListState::notice(const QString &text)
{
    if (m_host)
        m_host->showNotice(text);
}

void ProjectListState::savedNotice(const QString &what, const QString &path)
{
    if (m_host)
        m_host->showSavedNotice(what, path);
}

void ProjectListState::setCreating(bool creating)
{
    // busyChanged fires only on a real change.
    if (m_creating == creating)
        return;
    m_creating = creating;
    emit busyChanged();
}

void ProjectListState::setOpening(bool opening)
{
    if (m_opening == opening)
        return;
    m_opening = opening;
    emit busyChanged();
}

void ProjectListState::refresh()
{
    // Bumping the generation first makes every answer still outstanding from an earlier refresh or
    // check fail the generation test.
    ++m_generation;
    m_status = ListStatus::pending;
    // Signals the pending state while the previous projects stay in m_projects.
    emit listChanged();
    // Without a store the read fails at once, and the list is emptied so nothing stale stays
    // shown.
    if (!m_inputs.store) {
        m_status = ListStatus::failed;
        m_hasList = false;
        m_projects.clear();
        emit listChanged();
        return;
    }
    const quint64 generation = m_generation;
    // The revision is passed only when a list is in hand; a first read, or one after a failure,
    // asks for the full list.
    const std::optional<StoreRevision> known = m_hasList ? m_listRevision : std::nullopt;
    onResultReady(
        m_inputs.store->projectsChangedSince(known), this,
        [this, generation](const ProjectListRead &read) {
            if (generation != m_generation)
                return;
            // An answer without projects means nothing changed since the known revision: the list
            // stays, and only the revision and status move.
            if (read.projects) {
                // This must run before m_projects is replaced, because it compares the new list
                // against the old one held there.
                keepPreviewsOf(*read.projects);
                m_projects = *read.projects;
            }
            m_listRevision = read.revision;
            m_hasList = true;
            m_status = ListStatus::ready;
            emit listChanged();
        },
        [this, generation](const std::exception_ptr &error) {
            if (generation != m_generation)
                return;
            logFailure("Project list unreadable:", error);
            m_status = ListStatus::failed;
            // A failure forgets both the list and its revision, so the next refresh reads from
            // scratch.
            m_hasList = false;
            m_listRevision.reset();
            m_projects.clear();
            emit listChanged();
        });
}

void ProjectListState::checkForChanges()
{
    // Skips when there is no store, no list, a refresh pending or failed, or a check already
    // running, so a timer never stacks reads.
    if (!m_inputs.store || !m_hasList || m_status != ListStatus::ready || m_checking)
        return;
    m_checking = true;
    const quint64 generation = m_generation;
    onResultReady(
        m_inputs.store->projectsChangedSince(m_listRevision), this,
        [this, generation](const ProjectListRead &read) {
            // Cleared before the generation test, so a check overtaken by a refresh still lets the
            // next check run.
            m_checking = false;
            // A refresh begun meanwhile answers for itself.
            if (generation != m_generation || !read.projects)
                return;
            keepPreviewsOf(*read.projects);
            m_projects = *read.projects;
            m_listRevision = read.revision;
            emit listChanged();
        },
        [this](const std::exception_ptr &error) {
            // The next refresh says so on the screen; a check only keeps what is shown.
            m_checking = false;
            logFailure("Project list check failed:", error);
        });
}

void ProjectListState::keepPreviewsOf(const QList<Project> &projects)
{
    if (m_previews.isEmpty())
        return;
    // These pointers into m_projects stay valid because the list is not replaced until after this
    // returns.
    QHash<QString, const Project *> before;
    for (const Project &project : std::as_const(m_projects))
        before.insert(project.id, &project);
    QSet<QString> unchanged;
    for (const Project &project : projects) {
        const Project *old = before.value(project.id);
        // A renamed project fails this comparison, and a removed or new project has no pair. In
        // each case its id stays out of unchanged, and its cached preview is forgotten below.
        if (old && sameProjectRecord(*old, project))
            unchanged.insert(project.id);
    }
    // The keys are copied first, because forgetPreview removes entries from m_previews during the
    // loop.
    const QStringList cached = m_previews.keys();
    for (const QString &id : cached) {
        if (!unchanged.contains(id))
            forgetPreview(id);
    }
}

void ProjectListState::forgetPreview(const QString &projectId)
{
    m_previewReads.remove(projectId);
    // previewChanged fires only if a preview was actually cached.
    if (m_previews.remove(projectId) > 0)
        emit previewChanged(projectId);
}

const ProjectListState::Preview &ProjectListState::projectPreview(const Project &project)
{
    auto found = m_previews.find(project.id);
    if (found == m_previews.end()) {
        // An empty pending entry goes in before the read starts, so repeated paints while it is
        // pending start no further reads.
        found = m_previews.insert(project.id, Preview());
        loadProjectPreview(project);
    }
    return *found;
}

void ProjectListState::loadProjectPreview(const Project &project)
{
    if (!m_inputs.store)
        return;
    // Read numbers start at 1 and never repeat, so a stale answer never matches the current read.
    const quint64 read = ++m_nextPreviewRead;
    const QString id = project.id;
    m_previewReads.insert(id, read);
    const auto settle
        = [this, read, id](std::optional<Room> room, QList<SupportPlacement> supports) {
              // Drops the answer if a later read replaced this one or the preview was forgotten
              // meanwhile.
              if (m_previewReads.value(id) != read || !m_previews.contains(id))
                  return;
              m_previewReads.remove(id);
              Preview &preview = m_previews[id];
              preview.pending = false;
              preview.room = std::move(room);
              preview.supports = std::move(supports);
              emit previewChanged(id);
          };
    // A preview that cannot be read shows as an empty one; the card still opens and deletes.
    const auto unreadable = [settle](const std::exception_ptr &error) {
        logFailure("Card preview unreadable:", error);
        // An unreadable preview is settled with no room, which clears pending so the card stops
        // waiting.
        settle(std::nullopt, {});
    };
    // The read keeps its own store pointer for the nested supports read, even if setInputs swaps
    // the store meanwhile.
    std::shared_ptr<LocalStore> store = m_inputs.store;
    onResultReady(
        store->rooms(id), this,
        [this, store, settle, unreadable](const QList<Room> &rooms) {
            if (rooms.isEmpty()) {
                settle(std::nullopt, {});
                return;
            }
            // Only the first room is previewed; its supports come from a second read.
            const Room room = rooms.first();
            onResultReady(
                store->supports(room.id), this,
                [settle, room](const QList<SupportPlacement> &supports) { settle(room, supports); },
                unreadable);
        },
        unreadable);
}

void ProjectListState::open(const Project &project)
{
    // With a no-op handler, a failure to open is only logged.
    openProject(project, [] {});
}

void ProjectListState::openProject(const Project &project, std::function<void()> onFailed)
{
    if (!m_inputs.store || !m_host) {
        onFailed();
        return;
    }
    onResultReady(
        m_inputs.store->rooms(project.id), this,
        [this, project, onFailed](const QList<Room> &rooms) {
            // A project without rooms gets a notice, and onFailed is not called.
            if (rooms.isEmpty()) {
                notice(m_inputs.strings(QStringLiteral("noRoom")));
                return;
            }
            // A single room opens directly. With several, the host asks the user to choose, and a
            // cancelled choice does nothing.
            if (rooms.size() == 1) {
                showWorkspace(project, rooms.first());
                return;
            }
            onResultReady(
                m_host->chooseRoom(rooms), this,
                [this, project](const std::optional<Room> &room) {
                    if (room)
                        showWorkspace(project, *room);
                },
                [onFailed](const std::exception_ptr &error) {
                    logFailure("Room choice failed:", error);
                    onFailed();
                });
        },
        [onFailed](const std::exception_ptr &error) {
            logFailure("Rooms unreadable:", error);
            onFailed();
        });
}

void ProjectListState::showWorkspace(const Project &project, const Room &room)
{
    if (!m_host)
        return;
    // Whatever the workspace changed shows on the cards once it is closed: its card's preview is
    // read again whatever the workspace reported.
    const QString id = project.id;
    // Whether the workspace ends normally or with an error, the card's preview is forgotten and
    // the list read again.
    onResultReady(
        m_host->openWorkspace(project, room), this,
        [this, id] {
            forgetPreview(id);
            refresh();
        },
        [this, id](const std::exception_ptr &error) {
            logFailure("Workspace ended with:", error);
            forgetPreview(id);
            refresh();
        });
}

void ProjectListState::newProject()
{
    // While a creation is running, no second dialog opens; m_creating is checked again after the
    // dialog because a creation may have started meanwhile.
    if (m_creating || !m_host || !m_inputs.store)
        return;
    onResultReady(
        m_host->askNewProject(m_inputs.unit), this,
        [this](const std::optional<ProjectDraft> &draft) {
            if (!draft || m_creating)
                return;
            Project project;
            project.id = newRecordId(QStringLiteral("project"));
            project.name = draft->name;
            project.reference = draft->reference;
            project.site = draft->site;
            project.author = draft->author;
            project.revision = draft->revision;
            // Records hold millimetres whatever unit the screen shows.
            project.unit = MeasureUnit::mm;
            project.status = QStringLiteral("in_progress");
            project.isDemo = false;
            const Room room(newRecordId(QStringLiteral("room")), project.id, draft->roomName,
                            draft->lengthMm, draft->widthMm, draft->heightMm, draft->originCorner,
                            draft->swapXY);
            // Set just before the store write and cleared on both outcomes, so busyChanged marks
            // the span of the write.
            setCreating(true);
            onResultReady(
                m_inputs.store->createProjectWithRoom(project, room), this,
                [this, project, room] {
                    setCreating(false);
                    // The list read starts, then the workspace opens on the new room.
                    refresh();
                    showWorkspace(project, room);
                },
                [this](const std::exception_ptr &error) {
                    logFailure("Project creation failed:", error);
                    setCreating(false);
                    notice(m_inputs.strings(QStringLiteral("projectCreateError")));
                });
        },
        [](const std::exception_ptr &error) { logFailure("New-project dialog failed:", error); });
}

void ProjectListState::deleteProject(const Project &project)
{
    if (!m_host || !m_inputs.store)
        return;
    onResultReady(
        m_host->confirmDelete(project), this,
        [this, id = project.id](bool yes) {
            // The store is checked again because setInputs may have removed it while the question
            // was open.
            if (!yes || !m_inputs.store)
                return;
            onResultReady(
                m_inputs.store->deleteProject(id), this, [this](qint64) { refresh(); },
                [](const std::exception_ptr &error) { logFailure("Delete failed:", error); });
        },
        [](const std::exception_ptr &error) { logFailure("Delete question failed:", error); });
}

void ProjectListState::resumeLastWorkspace()
{
    if (!m_inputs.store)
        return;
    // The store is captured once, so every step of the chain reads from the same store.
    std::shared_ptr<LocalStore> store = m_inputs.store;
    const auto failed = [](const std::exception_ptr &error) {
        logFailure("Resume failed:", error);
    };
    const auto nothingToResume = [this] {
        notice(m_inputs.strings(QStringLiteral("nothingToResume")));
    };
    onResultReady(
        store->setting(settingKeys::lastProjectId.key()), this,
        [=, this](const std::optional<QString> &projectId) {
            onResultReady(
                store->setting(settingKeys::lastRoomId.key()), this,
                [=, this](const std::optional<QString> &roomId) {
                    // Both settings are read before either is tested; without a saved project id
                    // there is nothing to resume.
                    if (!projectId) {
                        nothingToResume();
                        return;
                    }
                    onResultReady(
                        store->project(*projectId), this,
                        [=, this](const std::optional<Project> &project) {
                            // A project that no longer exists, or no saved room, also gives the
                            // nothing-to-resume notice.
                            if (!project || !roomId) {
                                nothingToResume();
                                return;
                            }
                            onResultReady(
                                store->rooms(project->id), this,
                                [=, this](const QList<Room> &rooms) {
                                    // If the saved room is no longer among the project's rooms,
                                    // nothing opens and no notice is shown.
                                    for (const Room &room : rooms) {
                                        if (room.id == *roomId) {
                                            showWorkspace(*project, room);
                                            return;
                                        }
                                    }
                                },
                                failed);
                        },
                        failed);
                },
                failed);
        },
        failed);
}

} // namespace tavolune
