// The home shell's project list: how a refresh until the visible previews are painted grows from
// one project to 500, and how long the interface thread can stall while a 50 MiB project file is
// imported. Each figure comes with its baseline from the same run.

#include "app/shell/projects/project_grid.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/project_shell_host.h"
#include "bench/import/baseline_import.h"
#include "bench/import/bench_file.h"
#include "bench/import/sample_stats.h"
#include "core/database/local_store.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/project_file/project_file_service.h"
#include "sqlite/native_sqlite_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace tavolune;

namespace {

// A screen that answers every question at once: the first room, no workspace to wait for.
class InstantHost final : public ProjectShellHost
{
public:
    void showNotice(const QString &text) override { lastNotice = text; }
    QFuture<std::optional<Room>> chooseRoom(const QList<Room> &rooms) override
    {
        return QtFuture::makeReadyFuture(std::optional<Room>(rooms.first()));
    }
    QFuture<std::optional<ProjectDraft>> askNewProject(MeasureUnit) override
    {
        return QtFuture::makeReadyFuture(std::optional<ProjectDraft>());
    }
    QFuture<bool> confirmDelete(const Project &) override
    {
        return QtFuture::makeReadyFuture(false);
    }
    QFuture<void> openWorkspace(const Project &, const Room &) override
    {
        return QtFuture::makeReadyFuture();
    }
    QString lastNotice;
};

class FixedChooser final : public FileChooserService
{
public:
    QString path;
    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>(path));
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &,
                                             const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
};

template<typename Done>
void spinUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// As spinUntil, but sleeping between events as the program's interface thread does: a thread
// that spins without rest is the first one a busy machine's scheduler makes wait, which would
// measure the spinning rather than the import.
template<typename Done>
void waitUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// N projects, each with one room of 50 supports, in a database of their own.
struct ListFixture
{
    QTemporaryDir dir;
    host::NativeSqliteService sqlite{dir.path()};
    std::shared_ptr<LocalStore> store;

    explicit ListFixture(int projects)
    {
        store = LocalStore::open(sqlite).result();
        for (int p = 0; p < projects; ++p) {
            ImportedProject imported;
            imported.project.id = QStringLiteral("project-%1").arg(p);
            imported.project.name = QStringLiteral("Projet %1").arg(p);
            imported.project.reference = QStringLiteral("REF-%1").arg(p);
            imported.project.site = QStringLiteral("Site");
            imported.project.status = QStringLiteral("in_progress");
            const QString roomId = imported.project.id + QStringLiteral("-room");
            imported.rooms.append(
                Room(roomId, imported.project.id, QStringLiteral("Local"), 8000, 6000, 3500));
            for (int s = 0; s < 50; ++s) {
                SupportPlacement support;
                support.id = roomId + QStringLiteral("-s%1").arg(s);
                support.roomId = roomId;
                support.label = QStringLiteral("S%1").arg(s);
                support.surface = s % 3 == 0
                                      ? MountSurface::floor
                                      : (s % 3 == 1 ? MountSurface::xMin : MountSurface::ceiling);
                support.xMm = 300 + (s * 137) % 7400;
                support.yMm = 300 + (s * 211) % 5400;
                support.zMm = support.surface == MountSurface::xMin ? 400 + (s * 53) % 2600 : 0;
                support.kind = s % 2 ? SupportKind::pipeSaddle : SupportKind::plate;
                support.plateLengthMm = 200;
                support.plateWidthMm = 150;
                if (support.isPipeSaddle()) {
                    support.supportHeightMm = 150;
                    support.pipeDiameterMm = 60;
                    support.routeOrder = s / 2 + 1;
                }
                imported.supports.append(support);
            }
            ProjectFileService::persist(*store, imported).waitForFinished();
        }
    }
};

// Refresh, then wait until the list is read and every card on screen shows its drawn preview.
void BM_RefreshUntilPainted(benchmark::State &state)
{
    ListFixture fixture(int(state.range(0)));
    ShellInputs inputs;
    inputs.store = fixture.store;
    inputs.strings = Strings(QStringLiteral("fr"), {});
    InstantHost host;
    ProjectListState list(inputs, &host);
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.resize(1400, 900);
    auto *grid = new ProjectGrid(&list);
    ProjectGrid::Look look;
    look.theme = TavolTheme::anthracite();
    grid->setLook(look);
    scroll.setWidget(grid);
    scroll.show();
    std::vector<double> times, listed, read;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        list.refresh();
        spinUntil([&] { return list.listStatus() == ProjectListState::ListStatus::ready; });
        listed.push_back(timer.nsecsElapsed() / 1e6);
        spinUntil([&] {
            const QRect seen = grid->visibleRegion().boundingRect();
            for (int i = 0; i < grid->cardCount(); ++i) {
                if (!grid->cardRect(i).intersects(seen))
                    continue;
                const auto *preview = list.cachedPreview(grid->projectAt(i)->id);
                if (!preview || preview->pending)
                    return false;
            }
            return true;
        });
        read.push_back(timer.nsecsElapsed() / 1e6);
        spinUntil([&] {
            return list.listStatus() == ProjectListState::ListStatus::ready
                   && grid->visiblePreviewsReady();
        });
        times.push_back(timer.nsecsElapsed() / 1e6);
        state.SetIterationTime(times.back() / 1e3);
        // The cards around the screen are read ahead once the visible ones are done; that work
        // belongs to this refresh, not to the next one's measure.
        QElapsedTimer settle;
        settle.start();
        spinUntil([&] { return settle.elapsed() > 60; });
    }
    state.counters["median_ms"] = median(times);
    state.counters["list_read_ms"] = median(listed);
    state.counters["previews_read_ms"] = median(read);
    state.counters["previews_drawn"] = grid->renderedPreviewCount();
}
// 1 project against 500 as asked; 9 fill the screen with the same cards as 500 do, so 9 against
// 500 is what the length of the list itself costs. A fixed count of refreshes: a minimum of
// measured time would take tens of thousands of them, each with its unmeasured settling pause,
// now that a refresh with nothing written costs microseconds.
BENCHMARK(BM_RefreshUntilPainted)
    ->Arg(1)
    ->Arg(9)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// What one card's preview costs the store: its rooms, then the first room's 50 supports.
void BM_StoreReadsOfOnePreview(benchmark::State &state)
{
    ListFixture fixture(1);
    for (auto _ : state) {
        const QList<Room> rooms = fixture.store->rooms(QStringLiteral("project-0")).result();
        benchmark::DoNotOptimize(fixture.store->supports(rooms.first().id).result());
    }
}
BENCHMARK(BM_StoreReadsOfOnePreview)->Unit(benchmark::kMillisecond);

// The store's read of the whole list, which a refresh cannot skip: what remains of 500 against 1
// once the previews are kept.
void BM_StoreListRead(benchmark::State &state)
{
    ListFixture fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.store->projects().result());
}
BENCHMARK(BM_StoreListRead)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

// What a refresh asks of the store when nothing was written since its last read: the revision
// alone, whatever the length of the list.
void BM_StoreListReadUnchanged(benchmark::State &state)
{
    ListFixture fixture(int(state.range(0)));
    const StoreRevision known = fixture.store->projectsChangedSince(std::nullopt).result().revision;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.store->projectsChangedSince(known).result());
}
BENCHMARK(BM_StoreListReadUnchanged)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

struct ImportFixture
{
    QTemporaryDir dir;
    QString filePath;
    QString templateDatabase;
    QByteArray text;

    static ImportFixture &instance()
    {
        static ImportFixture fixture;
        return fixture;
    }

private:
    ImportFixture()
    {
        filePath = dir.filePath(QStringLiteral("large.tavolune"));
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bench::generateLargeProjectFile()) < 0)
            throw std::runtime_error("cannot write the generated file");
        file.close();
        templateDatabase = bench::makeTemplateDatabase(dir.filePath(QStringLiteral("template")));
        QFile again(filePath);
        again.open(QIODevice::ReadOnly);
        text = again.readAll();
    }
};

// The longest time the interface thread could not answer: a timer every 10 ms, the largest gap
// between two of its ticks beyond the period itself.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kPeriodMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_timer.start();
        m_sinceTick.start();
    }
    // The stall so far, the time since the last tick included.
    double stop()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
        return std::max(0.0, m_longest - kPeriodMs);
    }

private:
    static constexpr int kPeriodMs = 10;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// _openProjectFile of the 50 MiB file with the probe running from the import's start until the
// list is shown again. In the same iteration the probe runs as long again with nothing to do:
// what the machine's load alone costs a sleeping thread that a timer wakes, the floor of the
// stall. The hand-written import baseline and the service's own decode + persist run in the same
// iterations too.
void BM_OpenProjectFileStall(benchmark::State &state)
{
    ImportFixture &fixture = ImportFixture::instance();
    auto chooser = std::make_shared<FixedChooser>();
    chooser->path = fixture.filePath;
    PlatformRegistry::instance().registerFileChooser(chooser);
    std::vector<double> stalls, idleStalls, imports, baselines, services;
    StallProbe probe;
    for (auto _ : state) {
        QElapsedTimer timer;
        {
            QTemporaryDir folder;
            const QString database = QDir(folder.path()).filePath(LocalStore::kDatabaseFileName);
            QFile::copy(fixture.templateDatabase, database);
            timer.start();
            bench::baselineImport(fixture.text, database);
            baselines.push_back(timer.nsecsElapsed() / 1e6);
        }
        {
            // The project-file service's own decode and persist, called directly: what the
            // shell's flow adds is the difference.
            QTemporaryDir folder;
            QFile::copy(fixture.templateDatabase,
                        QDir(folder.path()).filePath(LocalStore::kDatabaseFileName));
            host::NativeSqliteService sqlite(folder.path());
            const auto store = LocalStore::open(sqlite).result();
            timer.start();
            ProjectFileService::persist(*store, ProjectFileService::decode(fixture.text))
                .waitForFinished();
            services.push_back(timer.nsecsElapsed() / 1e6);
            store->close().waitForFinished();
        }
        QTemporaryDir folder;
        QFile::copy(fixture.templateDatabase,
                    QDir(folder.path()).filePath(LocalStore::kDatabaseFileName));
        host::NativeSqliteService sqlite(folder.path());
        ShellInputs inputs;
        inputs.store = LocalStore::open(sqlite).result();
        inputs.strings = Strings(QStringLiteral("fr"), {});
        InstantHost host;
        ProjectListState list(inputs, &host);

        bool finished = false;
        QObject::connect(&list, &ProjectListState::fileOperationFinished, [&] { finished = true; });
        probe.start();
        timer.start();
        list.openProjectFile();
        waitUntil([&] { return finished; });
        imports.push_back(timer.nsecsElapsed() / 1e6);
        // The list read that the import starts belongs to it: the probe runs until it is shown.
        waitUntil([&] { return list.listStatus() != ProjectListState::ListStatus::pending; });
        const double probed = timer.nsecsElapsed() / 1e6;
        stalls.push_back(probe.stop());
        if (!host.lastNotice.isEmpty())
            state.SkipWithError("the import failed");
        state.SetIterationTime(imports.back() / 1e3);
        inputs.store->close().waitForFinished();

        bool idleOver = false;
        probe.start();
        QTimer::singleShot(int(probed), [&] { idleOver = true; });
        waitUntil([&] { return idleOver; });
        idleStalls.push_back(probe.stop());
    }
    PlatformRegistry::instance().registerFileChooser(nullptr);
    state.counters["longest_stall_ms"] = median(stalls);
    state.counters["stall_range_ms"] = bench::range(stalls);
    state.counters["worst_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["idle_stall_ms"] = median(idleStalls);
    state.counters["idle_worst_stall_ms"] = *std::max_element(idleStalls.begin(), idleStalls.end());
    bench::reportTimes(state, "import", imports);
    bench::reportTimes(state, "baseline", baselines);
    bench::reportTimes(state, "service", services);
    state.counters["ratio_to_baseline"] = median(imports) / median(baselines);
    state.counters["ratio_to_service"] = median(imports) / median(services);
}
BENCHMARK(BM_OpenProjectFileStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
