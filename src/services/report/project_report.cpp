/*
 * Lays out one document for a whole project: a cover, contents and every room's own report,
 * numbered across all pages. readProjectReportData gathers the project, its rooms, palette,
 * language, pipe modes and photos from the store. layoutProjectReport sorts the rooms by name,
 * lays each out, works out where each starts, then joins cover, contents and rooms.
 * ProjectReportService loads the fonts and writes the PDF, and save asks for a path, then builds
 * and writes the file on another thread.
 */
#include "services/report/project_report.h"

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/natural_order.h"
#include "core/saved_color.h"
#include "core/settings_keys.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/report/project_cover.h"
#include "services/report/report_document.h"

#include <QRegularExpression>

#include <utility>

namespace tavolune {

namespace report {

namespace {

void describe(ReportLayout &document, const Project &project, const ReportTexts &texts)
{
    // The document's metadata: title, language and author, the subject from reference and site,
    // and deduplicated keywords.
    document.title = texts("title").arg(project.name);
    document.language = texts.code();
    document.author = project.author;
    QStringList subject;
    for (const QString &part : {project.reference, project.site}) {
        if (!part.trimmed().isEmpty())
            subject.append(part.trimmed());
    }
    document.subject = subject.join(QStringLiteral(" · "));
    QStringList keywords{QStringLiteral("Tavolune+"), texts("keyword"), texts("projectKeyword")};
    for (const QString &k : {project.name, project.reference, project.site}) {
        // A comma inside a name would split it into two keywords.
        const QString word = QString(k).replace(QLatin1Char(','), QLatin1Char(' ')).simplified();
        if (!word.isEmpty() && !keywords.contains(word))
            keywords.append(word);
    }
    document.keywords = keywords.join(QStringLiteral(", "));
}

} // namespace

ProjectReportLayout layoutProjectReport(const ProjectReportData &data, const ReportFonts &fonts,
                                        const QDate &today)
{
    const ReportTexts &texts = ReportTexts::of(data.language);
    // Pointers into data.rooms, sorted in natural order by room name, so the rooms themselves are
    // not copied or reordered.
    QList<const ProjectReportRoom *> order;
    order.reserve(data.rooms.size());
    for (const ProjectReportRoom &room : data.rooms)
        order.append(&room);
    sortNaturally(order, [](const ProjectReportRoom *r) { return QStringView(r->room.name); });

    // Each room laid out exactly as its own report; only the footers change afterwards.
    QList<ReportLayout> roomLayouts;
    roomLayouts.reserve(order.size());
    QList<ContentsEntry> entries;
    int supportTotal = 0;
    for (const ProjectReportRoom *r : order) {
        ReportInput input;
        input.palette = data.palette;
        input.mode = r->mode;
        input.project = &data.project;
        input.room = &r->room;
        input.supports = &r->supports;
        input.today = today;
        input.language = data.language;
        input.photos = r->photos;
        roomLayouts.append(layoutReport(input, fonts));
        // The first page is set once the contents' length is known.
        entries.append(ContentsEntry{r->room.name, int(r->supports.size()), 0});
        supportTotal += int(r->supports.size());
    }

    ProjectPagesBuilder pages(fonts, texts);
    // The contents' length does not depend on the numbers it shows: count its pages first.
    const int contentsPageCount = int(pages.contents(entries).size());
    ProjectReportLayout out;
    out.contentsPageCount = contentsPageCount;
    // The cover is page 1 and the contents follow, so the first room starts after them. With two
    // contents pages and rooms of 3 and 4 pages, they start at 4 and 7, and next ends at 11, one
    // past the last page.
    int next = 1 + contentsPageCount + 1;
    for (int i = 0; i < entries.size(); ++i) {
        entries[i].firstPage = next;
        const int count = int(roomLayouts[i].pages.size());
        out.rooms.append(ProjectReportRoomPlace{entries[i].roomName, next, count, 0});
        next += count;
    }

    ReportLayout &document = out.document;
    document.fonts = fonts;
    describe(document, data.project, texts);
    document.bodyTop = pages.bodyTop();
    document.contentTop = pages.contentTop();
    document.bodyBottom = pages.bodyBottom();
    // Each page of the document: next − 1.
    document.pages.reserve(next - 1);
    document.pages.append(
        pages.cover(data.project, CoverFigures{int(order.size()), supportTotal, today}));
    const QList<ReportPage> contents = pages.contents(entries);
    int listed = 0;
    for (int c = 0; c < contents.size(); ++c) {
        for (const PlacedBlock &block : contents[c].blocks) {
            // Rows appear in entry order, as does out.rooms, so the nth row belongs to the nth
            // room; page c of the contents is document page 2 + c.
            if (block.kind == PlacedBlock::Kind::tableRow && listed < out.rooms.size())
                out.rooms[listed++].contentsPage = 2 + c;
        }
        document.pages.append(contents[c]);
    }
    for (ReportLayout &room : roomLayouts) {
        for (ReportPage &page : room.pages)
            document.pages.append(std::move(page));
    }
    // Rewrites each room page's own footer number with its place in the whole document, and gives
    // the cover and contents their footer.
    pages.numberPages(document.pages);
    return out;
}

QString projectReportFileName(const Project &project)
{
    // Each run of characters other than ASCII letters, digits, "_" and "-" becomes one underscore:
    // "Hall é 2" gives "Hall_2".
    static const QRegularExpression others(QStringLiteral("[^a-zA-Z0-9_-]+"));
    QString base = project.name;
    base.replace(others, QStringLiteral("_"));
    // Only an empty name falls back; a name of spaces alone becomes "_".
    if (base.isEmpty())
        base = QStringLiteral("Projet");
    return QStringLiteral("Rapport_projet_TavolunePlus_") + base + QStringLiteral(".pdf");
}

} // namespace report

std::optional<ProjectReportData> readProjectReportData(LocalStore &store, const QString &projectId)
{
    // Every question is asked before the first answer is awaited: the store answers them in
    // order on its own thread.
    auto projectAnswer = store.project(projectId);
    auto roomsAnswer = store.rooms(projectId);
    auto floor = store.setting(settingKeys::colorFloor);
    auto wall = store.setting(settingKeys::colorWall);
    auto ceiling = store.setting(settingKeys::colorCeiling);
    auto language = store.setting(settingKeys::reportLanguage.key(projectId));
    auto withPhotos = store.setting(settingKeys::reportPhotos.key(projectId));
    const std::optional<Project> project = projectAnswer.result();
    // A missing project yields no data, and the other answers are not used.
    if (!project)
        return std::nullopt;
    ProjectReportData data{SurfacePalette(), *project, {}};
    data.palette.floor = savedColor(floor.result(), SurfacePalette::kDefaultFloor);
    data.palette.wall = savedColor(wall.result(), SurfacePalette::kDefaultWall);
    data.palette.ceiling = savedColor(ceiling.result(), SurfacePalette::kDefaultCeiling);
    // The stored language, or the setting's fallback, when it names a known language; otherwise
    // French.
    data.language = report::reportLanguageFromCode(
                        language.result().value_or(settingKeys::reportLanguage.fallbackText()))
                        .value_or(report::ReportLanguage::french);

    // "Auto", like nothing stored, prints the photos there are.
    const bool photos = report::reportPhotosChoice(withPhotos.result()).value_or(true);

    const QList<Room> rooms = roomsAnswer.result();
    QList<QFuture<QList<SupportPlacement>>> supports;
    QList<QFuture<std::optional<QString>>> modes;
    QList<QFuture<QHash<QString, int>>> photoCounts;
    // Per room, the supports, the pipe mode and, with photos, the photo counts are asked for
    // before any answer is awaited.
    for (const Room &room : rooms) {
        supports.append(store.supports(room.id));
        modes.append(store.setting(settingKeys::pipeRouteMode, room.id));
        if (photos)
            photoCounts.append(store.supportPhotoCounts(room.id));
    }
    for (int i = 0; i < rooms.size(); ++i) {
        const std::optional<QString> modeName = modes[i].result();
        // A missing or unknown pipe mode falls back to ninety.
        ProjectReportRoom room{rooms[i],
                               supports[i].result(),
                               (modeName ? pipeRouteModeFromName(*modeName) : std::nullopt)
                                   .value_or(PipeRouteMode::ninety),
                               {}};
        if (photos) {
            // Numbered as the room's own report numbers its supports: by their place in the
            // list, which the store gives in the report's order.
            const QHash<QString, int> counts = photoCounts[i].result();
            for (int n = 0; n < room.supports.size(); ++n) {
                const SupportPlacement &support = room.supports.at(n);
                // Only supports with photos have their images fetched, one support at a time.
                if (counts.value(support.id) == 0)
                    continue;
                for (const SupportPhoto &photo : store.supportPhotosWithImages(support.id).result())
                    room.photos.append(
                        {n + 1, support.label, photo.caption, photo.jpeg, photo.thumbnail});
            }
        }
        data.rooms.append(std::move(room));
    }
    return data;
}

ProjectReportService::ProjectReportService(report::ReportFontPaths fonts)
    : m_fonts(std::move(fonts))
{}

std::shared_ptr<const report::ProjectReportLayout>
ProjectReportService::layoutNow(const ProjectReportData &data) const
{
    // The faces are read once for the whole document, not once per room.
    const report::ReportFonts fonts = report::ReportFonts::load(m_fonts);
    // The date is m_date when valid, else today's date.
    return std::make_shared<const report::ProjectReportLayout>(
        report::layoutProjectReport(data, fonts, m_date.isValid() ? m_date : QDate::currentDate()));
}

QByteArray ProjectReportService::buildNow(const ProjectReportData &data) const
{
    return report::writeReportPdf(layoutNow(data)->document);
}

QString ProjectReportService::filename(const Project &project)
{
    return report::projectReportFileName(project);
}

QFuture<std::optional<QString>>
ProjectReportService::save(const Project &project, std::function<ProjectReportData()> gather) const
{
    const auto chooser = PlatformRegistry::instance().fileChooser();
    // Without a file chooser, the future fails with a StateError.
    if (!chooser) {
        return QtFuture::makeExceptionalFuture<std::optional<QString>>(
            std::make_exception_ptr(StateError(QStringLiteral("No file chooser"))));
    }
    // The continuation keeps its own copy of the service, not this.
    const ProjectReportService self = *this;
    const QList<FileTypeGroup> groups = {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}};
    return chooser
        ->saveFile(m_strings(QStringLiteral("saveProjectReportTitle")), filename(project), groups)
        .then(QtFuture::Launch::Async,
              [self,
               gather = std::move(gather)](std::optional<QString> path) -> std::optional<QString> {
                  // A cancelled dialog gives no path: nothing is gathered or written.
                  if (!path)
                      return std::nullopt;
                  // gather runs on the worker thread, only after a path was chosen; the PDF is
                  // then written atomically to that path.
                  const QByteArray pdf = self.buildNow(gather());
                  writeFileAtomically(*path, pdf);
                  qCInfo(lcReport) << "project report saved to" << *path;
                  return path;
              });
}

} // namespace tavolune
