// The project card's "Rapport du projet": every room of the project in one PDF.

#include "app/shell/projects/project_list_state.h"

#include "async/async.h"
#include "core/errors.h"
#include "core/logging.h"
#include "services/report/project_report.h"

#include <QLoggingCategory>

namespace tavolune {

void ProjectListState::saveProjectReport(const Project &project)
{
    const auto failed = [this](const std::exception_ptr &error) {
        qCWarning(lcProjects).noquote() << "Project report not saved:" << errorMessage(error);
        notice(m_inputs.strings(QStringLiteral("pdfSaveError")));
        emit fileOperationFinished();
    };
    const std::shared_ptr<LocalStore> store = m_inputs.store;
    if (!store) {
        failed(std::make_exception_ptr(StateError(QStringLiteral("No store"))));
        return;
    }
    ProjectReportService service;
    service.setStrings(m_inputs.strings);
    // The rooms are read once the user has chosen where to save, on the worker that builds the
    // document: the card's list holds no room, and a cancelled save reads nothing.
    auto gather = [store, id = project.id] {
        std::optional<ProjectReportData> data = readProjectReportData(*store, id);
        if (!data)
            throw StateError(QStringLiteral("The project %1 is no longer stored").arg(id));
        return std::move(*data);
    };
    onResultReady(
        service.save(project, std::move(gather)), this,
        [this](const std::optional<QString> &path) {
            if (path)
                savedNotice(m_inputs.strings(QStringLiteral("pdfSaved")), *path);
            emit fileOperationFinished();
        },
        failed);
}

} // namespace tavolune
