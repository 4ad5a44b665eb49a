// Importing a project file into the store and exporting a project to a file.

#include "app/shell/projects/project_list_state.h"

#include "async/async.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/logging.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"

#include <QLoggingCategory>

#include <utility>

namespace tavolune {

namespace {

QList<FileTypeGroup> projectFileTypes()
{
    return {{QStringLiteral("Projet Tavolune / Tavolune+"), {QStringLiteral("tavolune")}}};
}

bool isFormatError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FormatError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QString ProjectListState::suggestedFileName(const QString &projectName)
{
    return ProjectFileService::suggestedFileName(projectName);
}

void ProjectListState::openProjectFile()
{
    if (m_opening)
        return;
    setOpening(true);
    std::shared_ptr<FileChooserService> chooser = PlatformRegistry::instance().fileChooser();
    if (!chooser) {
        importFailed(std::make_exception_ptr(StateError(QStringLiteral("No file chooser"))));
        return;
    }
    onResultReady(
        chooser->openFile(m_inputs.strings(QStringLiteral("openProject")), projectFileTypes()),
        this,
        [this](const std::optional<QString> &path) {
            if (!path) {
                setOpening(false);
                emit fileOperationFinished();
                return;
            }
            importFile(*path);
        },
        [this](const std::exception_ptr &error) { importFailed(error); });
}

void ProjectListState::openProjectFileAt(const QString &path)
{
    if (m_opening)
        return;
    setOpening(true);
    importFile(path);
}

void ProjectListState::importProjectFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (m_queuedImports.isEmpty() && !m_opening)
        m_openQueuedImport = true;
    m_queuedImports.append(paths);
    if (!m_opening)
        importNextQueued();
}

void ProjectListState::importNextQueued()
{
    if (m_queuedImports.isEmpty() || m_opening)
        return;
    setOpening(true);
    importFile(m_queuedImports.takeFirst(), std::exchange(m_openQueuedImport, false));
}

void ProjectListState::importFile(const QString &path, bool openAfter)
{
    // The whole import runs below the interface's priority: the size check, the read (photo data
    // left in the file), the decoding and checks, with the store writing each room as it is read,
    // and the wait for the commit. The interface thread hears of it once, with the project's row;
    // the records are freed where they were made, never on the interface thread.
    const std::shared_ptr<LocalStore> store = m_inputs.store;
    QFuture<Project> stored = runInBackground([path, store] {
        return ProjectFileService::importText(readProjectFileText(path), [store] {
            if (!store)
                throw StateError(QStringLiteral("No store"));
            return store;
        });
    });
    onResultReady(
        stored, this,
        [this, openAfter](const Project &project) {
            setOpening(false);
            refresh();
            // The project is stored by now: a failure to open it only tells the user.
            if (openAfter) {
                openProject(project, [this] {
                    notice(m_inputs.strings(QStringLiteral("projectOpenError")));
                });
            }
            emit fileOperationFinished();
            importNextQueued();
        },
        [this](const std::exception_ptr &error) { importFailed(error); });
}

void ProjectListState::importFailed(const std::exception_ptr &error)
{
    qCWarning(lcProjects).noquote() << "Project file not imported:" << errorMessage(error);
    setOpening(false);
    if (isFormatError(error)) {
        notice(m_inputs.strings(QStringLiteral("projectFileInvalid")));
    } else {
        notice(m_inputs.strings(QStringLiteral("projectOpenError")));
    }
    emit fileOperationFinished();
    importNextQueued();
}

void ProjectListState::saveProjectFile(const Project &project)
{
    const auto failed = [this](const std::exception_ptr &error) {
        qCWarning(lcProjects).noquote() << "Project not saved:" << errorMessage(error);
        notice(m_inputs.strings(QStringLiteral("projectSaveError")));
        emit fileOperationFinished();
    };
    std::shared_ptr<FileChooserService> chooser = PlatformRegistry::instance().fileChooser();
    if (!m_inputs.store || !chooser) {
        failed(std::make_exception_ptr(StateError(QStringLiteral("No store or file chooser"))));
        return;
    }
    // The file is written as the project is read, after the path is chosen: the text of a
    // project with many photos never sits whole in memory.
    onResultReady(
        chooser->saveFile(m_inputs.strings(QStringLiteral("saveOnComputer")),
                          suggestedFileName(project.name), projectFileTypes()),
        this,
        [this, projectId = project.id, failed](const std::optional<QString> &path) {
            if (!path) {
                emit fileOperationFinished();
                return;
            }
            // The path is used as chosen, extension or not.
            onResultReady(
                ProjectFileService::exportProject(*m_inputs.store, projectId, *path), this,
                [this, path = *path] {
                    savedNotice(m_inputs.strings(QStringLiteral("projectSavedOnComputer")), path);
                    emit fileOperationFinished();
                },
                failed);
        },
        failed);
}

} // namespace tavolune
