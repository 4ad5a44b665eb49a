// tavolune-tool report [--lang fr|en] PROJECT_ID ROOM_ID OUT.pdf: the room's PDF survey report,
// with the surface colours and the pipe-route style the application stored for it, in the report
// language given, else the one chosen for the project in the application, else French.
// tavolune-tool report --project PROJECT_ID [OUT.pdf]: every room of the project in one PDF.
// Both carry the supports' photos as the application's report does, following the project's
// choice, unless --photos on|off says otherwise.

#include "tools/tool_command.h"

#include "core/database/local_store.h"
#include "core/settings_keys.h"
#include "services/report/project_report.h"
#include "services/report/report_language.h"
#include "services/report/report_photos.h"
#include "services/report/report_service.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <exception>
#include <type_traits>

namespace tavolune::tool {

namespace {

template<typename T>
T awaitResult(QFuture<T> future)
{
    future.waitForFinished(); // rethrows the operation's error
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// ---- The whole project's report (--project) ---------------------------------------------------

QCommandLineOption projectOption()
{
    return QCommandLineOption(
        QStringList{QStringLiteral("project")},
        QStringLiteral("Every room of the project in one PDF instead: cover, contents, then "
                       "each room's report. Without OUT.pdf, the suggested name in the current "
                       "folder."),
        QStringLiteral("PROJECT_ID"));
}

// --lang: nothing when absent, the language when known; an unknown code is a usage error, told
// before the database is opened so that it touches nothing.
struct LanguageOption
{
    std::optional<report::ReportLanguage> language;
    std::optional<int> usageStatus;
};

LanguageOption readLanguage(ToolContext &context, const QCommandLineParser &parsed)
{
    LanguageOption option;
    if (!parsed.isSet(QStringLiteral("lang")))
        return option;
    const QString code = parsed.value(QStringLiteral("lang"));
    option.language = report::reportLanguageFromCode(code);
    if (!option.language)
        option.usageStatus = usageError(
            context, QStringLiteral("report: --lang takes fr or en, not \"%1\"").arg(code));
    return option;
}

// --photos: nothing when absent (the project's choice), else on or off; anything else is a usage
// error told before the database is opened.
struct PhotosOption
{
    std::optional<bool> withPhotos;
    std::optional<int> usageStatus;
};

PhotosOption readPhotos(ToolContext &context, const QCommandLineParser &parsed)
{
    PhotosOption option;
    if (!parsed.isSet(QStringLiteral("photos")))
        return option;
    const QString code = parsed.value(QStringLiteral("photos"));
    if (code == report::reportPhotosCode(true) || code == report::reportPhotosCode(false))
        option.withPhotos = code == report::reportPhotosCode(true);
    else
        option.usageStatus = usageError(
            context, QStringLiteral("report: --photos takes on or off, not \"%1\"").arg(code));
    return option;
}

// The room's photos as its report numbers them: support by support in the list's order, each
// support's in its own order.
QList<report::ReportPhoto> roomPhotos(LocalStore &store, const QList<SupportPlacement> &supports)
{
    QList<report::ReportPhoto> photos;
    for (int n = 0; n < supports.size(); ++n) {
        const SupportPlacement &support = supports.at(n);
        for (const SupportPhoto &photo : store.supportPhotosWithImages(support.id).result())
            photos.append({n + 1, support.label, photo.caption, photo.jpeg, photo.thumbnail});
    }
    return photos;
}

int runProjectReport(ToolContext &context, const QCommandLineParser &parsed)
{
    const QString projectId = parsed.value(projectOption());
    const QStringList arguments = parsed.positionalArguments();
    if (projectId.isEmpty() || arguments.size() > 1)
        return usageError(context, QStringLiteral("report takes --project PROJECT_ID [OUT.pdf]"));
    const LanguageOption lang = readLanguage(context, parsed);
    if (lang.usageStatus)
        return *lang.usageStatus;
    const PhotosOption photos = readPhotos(context, parsed);
    if (photos.usageStatus)
        return *photos.usageStatus;
    std::optional<report::ReportLanguage> language = lang.language;
    try {
        const std::shared_ptr<LocalStore> store = openToolStore(context);
        std::optional<ProjectReportData> data = readProjectReportData(*store, projectId);
        if (!data) {
            awaitResult(store->close());
            context.err << "Unknown project: " << projectId << "\n";
            return 1;
        }
        const QString outPath = arguments.isEmpty() ? ProjectReportService::filename(data->project)
                                                    : arguments.first();
        // The language asked for, else the project's choice (read with the project).
        if (language)
            data->language = *language;
        // The data follows the project's choice; an explicit one replaces what it read.
        if (photos.withPhotos) {
            for (ProjectReportRoom &room : data->rooms)
                room.photos = *photos.withPhotos ? roomPhotos(*store, room.supports)
                                                 : QList<report::ReportPhoto>();
        }
        const QByteArray pdf = ProjectReportService().buildNow(*data);
        ReportService::writeFileAtomically(outPath, pdf);
        awaitResult(store->close());
        context.out << QFileInfo(outPath).absoluteFilePath() << "\n";
        return 0;
    } catch (const std::exception &error) {
        context.err << "report: " << failureText(error) << "\n";
        return 1;
    }
}

// ---- One room's report -------------------------------------------------------------------------

int runReport(ToolContext &context, const QCommandLineParser &parsed)
{
    if (parsed.isSet(projectOption()))
        return runProjectReport(context, parsed);
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 3)
        return usageError(context, QStringLiteral("report takes PROJECT_ID ROOM_ID OUT.pdf"));
    const QString &projectId = arguments[0];
    const QString &roomId = arguments[1];
    const QString &outPath = arguments[2];
    const LanguageOption lang = readLanguage(context, parsed);
    if (lang.usageStatus)
        return *lang.usageStatus;
    const PhotosOption photos = readPhotos(context, parsed);
    if (photos.usageStatus)
        return *photos.usageStatus;
    std::optional<report::ReportLanguage> language = lang.language;
    try {
        const std::shared_ptr<LocalStore> store = openToolStore(context);
        const std::optional<RoomRecords> r = readRoomRecords(context, *store, projectId, roomId);
        if (!r)
            return 1;
        if (!language) {
            const std::optional<QString> stored
                = awaitResult(store->setting(settingKeys::reportLanguage.key(projectId)));
            language = report::reportLanguageFromCode(
                           stored.value_or(settingKeys::reportLanguage.fallbackText()))
                           .value_or(report::ReportLanguage::french);
        }
        // As in the application: "auto", like nothing stored, prints the photos there are.
        const bool withPhotos = photos.withPhotos.value_or(
            report::reportPhotosChoice(
                awaitResult(store->setting(settingKeys::reportPhotos.key(projectId))))
                .value_or(true));
        ReportService service;
        service.setLanguage(*language);
        if (withPhotos) {
            QList<report::ReportPhoto> roomPhotoList = roomPhotos(*store, r->supports);
            if (!roomPhotoList.isEmpty())
                service.setPhotoSource([list = std::move(roomPhotoList)] { return list; });
        }
        const QByteArray pdf
            = service.buildNow(r->palette, r->pipeRouteMode, r->project, r->room, r->supports);
        ReportService::writeFileAtomically(outPath, pdf);
        awaitResult(store->close());
        context.out << QFileInfo(outPath).absoluteFilePath() << "\n";
        return 0;
    } catch (const std::exception &error) {
        context.err << "report: " << failureText(error) << "\n";
        return 1;
    }
}

// The report lays out text with the application's fonts, which takes a GUI application; the
// offscreen platform keeps the command usable without a display.
std::unique_ptr<QCoreApplication> guiApplication(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

const bool registered = registerCommand(
    {QStringLiteral("report"),
     QStringLiteral("report PROJECT_ID ROOM_ID OUT.pdf | report --project PROJECT_ID [OUT.pdf]"),
     true,
     runReport,
     guiApplication,
     {QCommandLineOption(
          QStringLiteral("lang"),
          QStringLiteral("Report language: fr or en (default: the project's choice, else fr)."),
          QStringLiteral("fr|en")),
      QCommandLineOption(QStringLiteral("photos"),
                         QStringLiteral("The supports' photos on their cards and in an appendix: "
                                        "on or off (default: the project's choice, else on "
                                        "when there are photos)."),
                         QStringLiteral("on|off")),
      projectOption()}});

} // namespace

} // namespace tavolune::tool
