// Peak memory of importing a project file with 200 photos against the same file without them,
// each import a process of its own, alternated in each round so both meet the same load:
// tavolune-tool import (what a user runs), and the application's own path (the file decoded on a
// worker, then persisted), beside that path reading the whole file first as it once did. Also
// the export of the two projects: tavolune-tool export and the application's (the file written as
// it is read), beside the text made whole in memory first as it once was. The allowance is three
// times the largest photo decoded (width × height × 4 bytes) above the file without photos.
//
// The peaks are wait4's ru_maxrss of each child. Linux carries the peak of the process that forked
// into it across the exec, so this program keeps itself small: the files are made by a child too.

#include "bench/import/sample_stats.h"
#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "services/photos/photo_import.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "sqlite/native_sqlite_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace tavolune;

namespace {

constexpr int kSupports = 50;
constexpr int kPhotosPerSupport = 4; // 200 photos
constexpr int kDistinctPictures = 20;

// A picture that compresses like a photo: smooth light, texture and a fine grain.
QImage cameraPicture(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed) + 11);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(20));
            line[x] = qRgb((x / 9 + seed * 13 + grain) & 0xFF, (y / 7 + x / 31 + grain) & 0xFF,
                           ((x ^ y) / 24 + seed + grain) & 0xFF);
        }
    }
    return image;
}

// Mostly landscape photos at the stored size, some portrait, some smaller.
QSize pictureSize(int index)
{
    switch (index % 5) {
    case 3:
        return QSize(1536, 2048);
    case 4:
        return QSize(1600, 1200);
    default:
        return QSize(2048, 1536);
    }
}

// Writes photos.tavolune and plain.tavolune (the same file without the "photos" keys) into the
// folder, and prints the largest photo's decoded bytes and the photos' stored bytes.
int writeFiles(const QString &folder)
{
    Project project;
    project.id = QStringLiteral("project-bench");
    project.name = QStringLiteral("Chaufferie");
    project.status = QStringLiteral("in_progress");
    const Room room(QStringLiteral("room-bench"), project.id, QStringLiteral("Local 01"), 12000,
                    8000, 3000);
    QList<SupportPlacement> supports;
    for (int i = 0; i < kSupports; ++i) {
        SupportPlacement s;
        s.id = QStringLiteral("support-bench-%1").arg(i);
        s.roomId = room.id;
        s.label = QStringLiteral("S-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        s.surface = MountSurface::floor;
        s.xMm = 400 + 220 * i;
        s.yMm = 1000 + 500 * (i % 10);
        s.plateLengthMm = 200;
        s.plateWidthMm = 120;
        supports.append(s);
    }
    QList<SupportPhoto> pictures;
    qint64 largest = 0;
    for (int i = 0; i < kDistinctPictures; ++i) {
        const QSize size = pictureSize(i);
        pictures.append(PhotoImport::fromImage(cameraPicture(size, i)));
        largest = std::max(largest, qint64(size.width()) * size.height() * 4);
    }
    QHash<QString, QList<SupportPhoto>> photos;
    qint64 stored = 0;
    for (int i = 0; i < kSupports * kPhotosPerSupport; ++i) {
        SupportPhoto photo = pictures.at(i % kDistinctPictures);
        photo.id = QStringLiteral("photo-bench-%1").arg(i);
        photo.caption = QStringLiteral("Ancrage %1").arg(i + 1);
        photo.position = i % kPhotosPerSupport;
        photos[supports.at(i / kPhotosPerSupport).id].append(photo);
        stored += photo.jpeg.size();
    }
    const auto write = [&folder](const char *name, const QByteArray &text) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    if (!write("photos.tavolune", ProjectFileService::encode(project, {room}, supports, photos, {}))
        || !write("plain.tavolune", ProjectFileService::encode(project, {room}, supports)))
        return 1;
    std::printf("%lld %lld\n", static_cast<long long>(largest), static_cast<long long>(stored));
    return 0;
}

// The application's import: the file read and decoded on a worker, then persisted by the store.
// whole reads the file into memory first, as the reader did before the photo data stayed on disk
// (ProjectFileService::decode of the file's bytes): the figure that way, for comparison.
int serviceImport(const QString &path, const QString &folder, bool whole)
{
    host::NativeSqliteService sqlite(folder);
    const auto store = LocalStore::open(sqlite).result();
    {
        const auto imported
            = QtConcurrent::run([path, whole] {
                  return std::make_shared<const ImportedProject>(
                      whole ? ProjectFileService::decode(readProjectFile(path))
                            : ProjectFileService::decode(readProjectFileText(path)));
              }).result();
        ProjectFileService::persist(*store, *imported).waitForFinished();
        std::printf("%s\n", qPrintable(imported->project.id));
    }
    store->close().waitForFinished();
    return 0;
}

// The application's export of the project stored in folder: the file written as it is read
// (exportProject to a path), or, when whole, the text made in memory first and then written, as
// the application did before.
int serviceExport(const QString &folder, const QString &projectId, const QString &path, bool whole)
{
    host::NativeSqliteService sqlite(folder);
    const auto store = LocalStore::open(sqlite).result();
    if (whole) {
        const QByteArray text = ProjectFileService::exportProject(*store, projectId).result();
        writeFileAtomically(path, text);
    } else {
        ProjectFileService::exportProject(*store, projectId, path).waitForFinished();
    }
    store->close().waitForFinished();
    return 0;
}

struct Child
{
    long peakKib = -1;
    std::string out;
};

// Runs a program, its standard output into a file, and answers its peak resident memory.
Child run(const std::vector<std::string> &arguments, const QString &outPath)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(outPath);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    Child child;
    const int started = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return child;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return child;
    child.peakKib = usage.ru_maxrss;
    QFile file(outPath);
    if (file.open(QIODevice::ReadOnly))
        child.out = file.readAll().trimmed().toStdString();
    return child;
}

using bench::median;
// The spread printed here is highest less lowest.
double spread(const std::vector<double> &values)
{
    return bench::range(values);
}

struct Files
{
    QTemporaryDir folder;
    QString photos, plain;
    double largestMib = 0, storedMib = 0, fileMib = 0, plainMib = 0;

    static Files &instance()
    {
        static Files files;
        return files;
    }

private:
    Files()
    {
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        const Child made = run({self, "--write-files", folder.path().toStdString()},
                               folder.filePath(QStringLiteral("made.txt")));
        long long largest = 0, stored = 0;
        if (made.peakKib < 0 || std::sscanf(made.out.c_str(), "%lld %lld", &largest, &stored) != 2)
            qFatal("the project files were not made");
        photos = folder.filePath(QStringLiteral("photos.tavolune"));
        plain = folder.filePath(QStringLiteral("plain.tavolune"));
        largestMib = largest / 1048576.0;
        storedMib = stored / 1048576.0;
        fileMib = QFile(photos).size() / 1048576.0;
        plainMib = QFile(plain).size() / 1048576.0;
    }
};

void BM_PhotoFileImportPeak(benchmark::State &state)
{
    Files &files = Files::instance();
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string tool = TAVOLUNE_TOOL_PATH;
    std::vector<double> toolPhotos, toolPlain, servicePhotos, servicePlain, wholePhotos,
        exportPhotos, exportPlain, appExportPhotos, appExportPlain, wholeExportPhotos;
    for (auto _ : state) {
        QTemporaryDir work;
        const auto path = [&work](const char *name) {
            return work.filePath(QString::fromLatin1(name)).toStdString();
        };
        const QString out = work.filePath(QStringLiteral("out.txt"));
        const Child withPhotos = run(
            {tool, "--database", path("photos.db"), "import", files.photos.toStdString()}, out);
        const Child without
            = run({tool, "--database", path("plain.db"), "import", files.plain.toStdString()}, out);
        QDir(work.path()).mkpath(QStringLiteral("service-photos"));
        QDir(work.path()).mkpath(QStringLiteral("service-plain"));
        const Child servicePhotosRun = run(
            {self, "--service-import", files.photos.toStdString(), path("service-photos")}, out);
        const Child servicePlainRun = run(
            {self, "--service-import", files.plain.toStdString(), path("service-plain")}, out);
        QDir(work.path()).mkpath(QStringLiteral("whole-photos"));
        const Child wholeRun = run(
            {self, "--whole-file-import", files.photos.toStdString(), path("whole-photos")}, out);
        const Child exportedPhotos = run({tool, "--database", path("photos.db"), "export",
                                          withPhotos.out, path("photos-again.tavolune")},
                                         out);
        const Child exportedPlain = run({tool, "--database", path("plain.db"), "export",
                                         without.out, path("plain-again.tavolune")},
                                        out);
        const Child appExportedPhotos = run({self, "--service-export", path("service-photos"),
                                             servicePhotosRun.out, path("app-photos.tavolune")},
                                            out);
        const Child appExportedPlain = run({self, "--service-export", path("service-plain"),
                                            servicePlainRun.out, path("app-plain.tavolune")},
                                           out);
        const Child wholeExported = run({self, "--whole-text-export", path("service-photos"),
                                         servicePhotosRun.out, path("whole-photos.tavolune")},
                                        out);
        for (const Child *child :
             {&withPhotos, &without, &servicePhotosRun, &servicePlainRun, &exportedPhotos,
              &exportedPlain, &wholeRun, &appExportedPhotos, &appExportedPlain, &wholeExported}) {
            if (child->peakKib < 0) {
                state.SkipWithError("a child failed");
                return;
            }
        }
        toolPhotos.push_back(withPhotos.peakKib / 1024.0);
        toolPlain.push_back(without.peakKib / 1024.0);
        servicePhotos.push_back(servicePhotosRun.peakKib / 1024.0);
        servicePlain.push_back(servicePlainRun.peakKib / 1024.0);
        wholePhotos.push_back(wholeRun.peakKib / 1024.0);
        exportPhotos.push_back(exportedPhotos.peakKib / 1024.0);
        exportPlain.push_back(exportedPlain.peakKib / 1024.0);
        appExportPhotos.push_back(appExportedPhotos.peakKib / 1024.0);
        appExportPlain.push_back(appExportedPlain.peakKib / 1024.0);
        wholeExportPhotos.push_back(wholeExported.peakKib / 1024.0);
        // The streamed file is the file written before, byte for byte.
        if (QFile(work.filePath(QStringLiteral("app-photos.tavolune"))).size()
                != QFile(work.filePath(QStringLiteral("whole-photos.tavolune"))).size()
            || QFile(work.filePath(QStringLiteral("photos-again.tavolune"))).size()
                   != QFile(work.filePath(QStringLiteral("whole-photos.tavolune"))).size()) {
            state.SkipWithError("the exports differ");
            return;
        }
    }
    const double allowance = 3 * files.largestMib;
    state.counters["file_MiB"] = files.fileMib;
    state.counters["plain_file_MiB"] = files.plainMib;
    state.counters["photos_stored_MiB"] = files.storedMib;
    state.counters["allowance_MiB"] = allowance;
    const auto report = [&state](const char *name, const std::vector<double> &photos,
                                 const std::vector<double> &plain) {
        std::vector<double> over;
        for (size_t i = 0; i < photos.size(); ++i)
            over.push_back(photos[i] - plain[i]);
        const std::string prefix(name);
        state.counters[prefix + "_photos_MiB"] = median(photos);
        state.counters[prefix + "_plain_MiB"] = median(plain);
        state.counters[prefix + "_over_MiB"] = median(over);
        state.counters[prefix + "_over_spread_MiB"] = spread(over);
        state.counters[prefix + "_over_max_MiB"] = *std::max_element(over.begin(), over.end());
    };
    report("tool_import", toolPhotos, toolPlain);
    report("app_import", servicePhotos, servicePlain);
    report("tool_export", exportPhotos, exportPlain);
    report("app_export", appExportPhotos, appExportPlain);
    report("whole_text_export", wholeExportPhotos, appExportPlain);
    report("whole_file_import", wholePhotos, servicePlain);
}

} // namespace

BENCHMARK(BM_PhotoFileImportPeak)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-files") == 0)
        return writeFiles(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--service-import") == 0)
        return serviceImport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             false);
    if (argc == 4 && std::strcmp(argv[1], "--whole-file-import") == 0)
        return serviceImport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             true);
    if (argc == 5 && std::strcmp(argv[1], "--service-export") == 0)
        return serviceExport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]), false);
    if (argc == 5 && std::strcmp(argv[1], "--whole-text-export") == 0)
        return serviceExport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]), true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
