#pragma once

#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"
#include "services/report/report_fonts.h"
#include "services/report/report_language.h"
#include "services/report/report_layout.h"
#include "services/report/report_photos.h"

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavolune {

class LocalStore;

// One room of a project report, with what its own report is made from.
struct ProjectReportRoom
{
    Room room;
    QList<SupportPlacement> supports;
    PipeRouteMode mode = PipeRouteMode::ninety;
    // The room's photos as its own report would print them; none leaves its appendix out.
    QList<report::ReportPhoto> photos;
};

// Everything a project report is made from: the project and all its rooms.
struct ProjectReportData
{
    SurfacePalette palette;
    Project project;
    QList<ProjectReportRoom> rooms;
    // Cover, contents and every room alike.
    report::ReportLanguage language = report::ReportLanguage::french;
};

namespace report {

// Where a room's report starts in the project report.
struct ProjectReportRoomPlace
{
    QString roomName;
    int firstPage = 0;    // counted from 1 over the whole document
    int pageCount = 0;    // the room report's own pages
    int contentsPage = 0; // the contents page that lists it, counted from 1
};

struct ProjectReportLayout
{
    ReportLayout document;
    int contentsPageCount = 0;
    // In the document's order: the rooms' natural order by name.
    QList<ProjectReportRoomPlace> rooms;
};

// The whole project in one document: a cover with the project's record, the contents, then each
// room exactly as its own report lays it out, pages numbered over the whole document.
ProjectReportLayout layoutProjectReport(const ProjectReportData &data, const ReportFonts &fonts,
                                        const QDate &today);

// "Rapport_projet_TavolunePlus_<project name, other characters made _>.pdf".
QString projectReportFileName(const Project &project);

} // namespace report

// Reads a project and all its rooms, with their supports and stored pipe-route styles, the
// surface colours, the project's report language and, unless the project's reports are set
// without them, the photos, from the store. Waits for the store: for
// worker threads and the command-line tool, never the interface thread. Nothing when the project is
// unknown; throws on a store failure.
std::optional<ProjectReportData> readProjectReportData(LocalStore &store, const QString &projectId);

// The PDF of a whole project, built and saved like the room report (ReportService).
class ProjectReportService final
{
public:
    explicit ProjectReportService(report::ReportFontPaths fonts = {});

    std::shared_ptr<const report::ProjectReportLayout>
    layoutNow(const ProjectReportData &data) const;
    QByteArray buildNow(const ProjectReportData &data) const;

    // Asks where to save (suggesting filename(project)), then on a worker gathers the data,
    // builds the PDF and writes it atomically. The path once written, or nothing when the user
    // cancelled, in which case nothing is read nor built. gather runs on the worker and may wait
    // for the store (readProjectReportData); it throws to fail the save.
    QFuture<std::optional<QString>> save(const Project &project,
                                         std::function<ProjectReportData()> gather) const;

    static QString filename(const Project &project);

    void setReportDate(const QDate &date) { m_date = date; }
    // The interface texts in force, for the title of the save dialog.
    void setStrings(const Strings &strings) { m_strings = strings; }

private:
    report::ReportFontPaths m_fonts;
    QDate m_date;
    Strings m_strings;
};

} // namespace tavolune
