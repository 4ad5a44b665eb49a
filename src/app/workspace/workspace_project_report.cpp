// The report menu's "Rapport du projet": the whole project in one PDF, from the workspace.

#include "app/workspace/workspace_state.h"

#include "core/errors.h"
#include "services/report/project_report.h"

#include <QDebug>

#include <algorithm>

namespace tavolune {

void WorkspaceState::saveProjectReport()
{
    if (m_loading || m_loadFailed || m_generatingReport)
        return;
    m_generatingReport = true;
    emit changed();
    const auto finish = [this] {
        if (m_open) {
            m_generatingReport = false;
            emit changed();
        }
    };
    const auto fail = [this, finish](const std::exception_ptr &error) {
        qWarning().noquote() << QStringLiteral("Project report failed: ") + errorMessage(error);
        if (m_open)
            emit notice(m_strings(QStringLiteral("pdfSaveError")));
        finish();
    };
    const auto saved = [this, finish](const std::optional<QString> &path) {
        if (path && m_open)
            emit fileSaved(m_strings(QStringLiteral("pdfSaved")), *path);
        finish();
    };
    // The other rooms come from the store; this one as the screen shows it, so a style chosen a
    // moment ago is in the document even if its setting is still on its way to the store.
    ProjectReportRoom shown{m_room, m_supports, m_view.pipeRouteMode, {}};
    auto gather = [store = m_store, id = m_project.id, project = m_project, palette = m_palette,
                   language = m_reportLanguage, shown] {
        std::optional<ProjectReportData> data = readProjectReportData(*store, id);
        if (!data)
            throw StateError(QStringLiteral("The project %1 is no longer stored").arg(id));
        data->project = project;
        data->palette = palette;
        // The language the report menu shows, even if its setting is still on its way.
        data->language = language;
        auto same = std::find_if(
            data->rooms.begin(), data->rooms.end(),
            [&shown](const ProjectReportRoom &r) { return r.room.id == shown.room.id; });
        if (same != data->rooms.end()) {
            // Its photos as the store has them: the screen holds only their counts.
            ProjectReportRoom room = shown;
            room.photos = std::move(same->photos);
            *same = std::move(room);
        } else
            data->rooms.append(shown);
        return std::move(*data);
    };
    ProjectReportService service;
    service.setStrings(m_strings);
    follow(service.save(m_project, std::move(gather)), saved, fail);
}

} // namespace tavolune
