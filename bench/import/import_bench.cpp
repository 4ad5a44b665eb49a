// Decode and persist of a 50 MiB project file, next to the least an import can cost, measured in
// the same run; and the peak memory of an import in a process of its own.

#include "bench/import/baseline_import.h"
#include "bench/import/bench_file.h"
#include "bench/import/sample_stats.h"
#include "core/database/local_store.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "sqlite/native_sqlite_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

using namespace tavolune;

namespace {

// One generated file and one template database for the whole run.
struct Fixture
{
    QTemporaryDir dir;
    QString filePath;
    QString templateDatabase;
    QByteArray text; // read as the application reads it

    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

private:
    Fixture()
    {
        filePath = dir.filePath(QStringLiteral("large.tavolune"));
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bench::generateLargeProjectFile()) < 0)
            throw std::runtime_error("cannot write the generated file");
        file.close();
        templateDatabase = bench::makeTemplateDatabase(dir.filePath(QStringLiteral("template")));
        text = readProjectFile(filePath);
    }
};

// A fresh copy of the seeded database in a folder of its own.
class FreshDatabase
{
public:
    FreshDatabase() { QFile::copy(Fixture::instance().templateDatabase, path()); }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(LocalStore::kDatabaseFileName); }

private:
    QTemporaryDir m_dir;
};

std::shared_ptr<LocalStore> openStore(const FreshDatabase &database)
{
    host::NativeSqliteService sqlite(database.folder());
    return LocalStore::open(sqlite).result();
}

void BM_Baseline(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        state.PauseTiming();
        FreshDatabase database;
        state.ResumeTiming();
        bench::baselineImport(fixture.text, database.path());
    }
    state.SetBytesProcessed(state.iterations() * fixture.text.size());
}

void BM_Decode(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        ImportedProject imported = ProjectFileService::decode(fixture.text);
        benchmark::DoNotOptimize(imported);
    }
    state.SetBytesProcessed(state.iterations() * fixture.text.size());
}

void BM_Persist(benchmark::State &state)
{
    const ImportedProject imported = ProjectFileService::decode(Fixture::instance().text);
    for (auto _ : state) {
        state.PauseTiming();
        FreshDatabase database;
        const auto store = openStore(database);
        state.ResumeTiming();
        ProjectFileService::persist(*store, imported).waitForFinished();
        state.PauseTiming();
        store->close().waitForFinished();
        state.ResumeTiming();
    }
}

void BM_DecodeAndPersist(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        state.PauseTiming();
        FreshDatabase database;
        const auto store = openStore(database);
        state.ResumeTiming();
        ProjectFileService::persist(*store, ProjectFileService::decode(fixture.text))
            .waitForFinished();
        state.PauseTiming();
        store->close().waitForFinished();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fixture.text.size());
}

using bench::median;

// Baseline and import alternate inside each iteration, so that both meet the same machine load;
// the counters are the medians in milliseconds with their spread, the ratio of decode + persist
// to the baseline, and that of importText (decode and persist overlapped) to the baseline.
void BM_ImportAgainstBaseline(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    std::vector<double> baseline, decode, persist, sum, streamed;
    for (auto _ : state) {
        QElapsedTimer timer;
        {
            FreshDatabase database;
            timer.start();
            bench::baselineImport(fixture.text, database.path());
            baseline.push_back(timer.nsecsElapsed() / 1e6);
        }
        {
            FreshDatabase database;
            const auto store = openStore(database);
            timer.start();
            const ImportedProject imported = ProjectFileService::decode(fixture.text);
            const double decoded = timer.nsecsElapsed() / 1e6;
            timer.start();
            ProjectFileService::persist(*store, imported).waitForFinished();
            const double persisted = timer.nsecsElapsed() / 1e6;
            decode.push_back(decoded);
            persist.push_back(persisted);
            sum.push_back(decoded + persisted);
            store->close().waitForFinished();
        }
        {
            // The import as the program makes it: the store writes while the file is read.
            FreshDatabase database;
            const auto store = openStore(database);
            timer.start();
            ProjectFileService::importText(fixture.text, [&store] { return store; });
            streamed.push_back(timer.nsecsElapsed() / 1e6);
            store->close().waitForFinished();
        }
        state.SetIterationTime((baseline.back() + sum.back()) / 1e3);
    }
    bench::reportTimes(state, "baseline", baseline);
    bench::reportTimes(state, "decode", decode);
    bench::reportTimes(state, "persist", persist);
    bench::reportTimes(state, "decode+persist", sum);
    state.counters["ratio_to_baseline"] = median(sum) / median(baseline);
    bench::reportTimes(state, "import_text", streamed);
    state.counters["import_text_to_baseline"] = median(streamed) / median(baseline);
}

// Peak resident memory of a process that imports the file as tavolune-tool does (read, decode,
// drop the text, persist), next to one that only opens the store.
long peakKibOfChild(const std::vector<std::string> &arguments)
{
    // The child reports its own VmHWM: wait4's ru_maxrss would carry over the parent's peak,
    // which Linux keeps across the exec.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return -1;
    std::string command = std::string("'") + self + "'";
    for (const std::string &argument : arguments)
        command += " '" + argument + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    long kib = -1;
    if (std::fscanf(pipe, "%ld", &kib) != 1)
        kib = -1;
    return pclose(pipe) == 0 ? kib : -1;
}

// VmHWM of this process in KiB.
long peakKibOfSelf()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void BM_PeakMemory(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    long importKib = 0;
    long idleKib = 0;
    for (auto _ : state) {
        FreshDatabase importDatabase;
        FreshDatabase idleDatabase;
        importKib = peakKibOfChild({"--import-once", fixture.filePath.toStdString(),
                                    importDatabase.folder().toStdString()});
        idleKib = peakKibOfChild({"--open-only", idleDatabase.folder().toStdString()});
    }
    const double fileMib = fixture.text.size() / 1048576.0;
    state.counters["file_MiB"] = fileMib;
    state.counters["import_peak_MiB"] = importKib / 1024.0;
    state.counters["open_only_peak_MiB"] = idleKib / 1024.0;
    state.counters["peak_to_file"] = importKib / 1024.0 / fileMib;
}

// tavolune-tool import of the file against the limit, each in a process of its own, alternating:
// the limit reads the file, parses it with simdjson and inserts the same rows in one transaction.
double secondsOfChild(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

void BM_ToolImportAgainstBaseline(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> tool, limit;
    for (auto _ : state) {
        FreshDatabase toolDatabase;
        FreshDatabase limitDatabase;
        const double limitSeconds = secondsOfChild(
            self, {QStringLiteral("--baseline-once"), fixture.filePath, limitDatabase.path()});
        const double toolSeconds = secondsOfChild(
            QStringLiteral(TAVOLUNE_TOOL_PATH), {QStringLiteral("--database"), toolDatabase.path(),
                                                 QStringLiteral("import"), fixture.filePath});
        if (limitSeconds < 0 || toolSeconds < 0) {
            state.SkipWithError("a child failed");
            break;
        }
        limit.push_back(limitSeconds * 1e3);
        tool.push_back(toolSeconds * 1e3);
        state.SetIterationTime(toolSeconds + limitSeconds);
    }
    if (tool.empty())
        return;
    bench::reportTimes(state, "tool", tool);
    bench::reportTimes(state, "limit", limit);
    state.counters["ratio_to_limit"] = median(tool) / median(limit);
}

int childMain(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--baseline-once") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        bench::baselineImport(file.readAll(), QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    // Leaves the generated file for measuring tavolune-tool itself.
    if (argc == 3 && std::strcmp(argv[1], "--write-file") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        return file.open(QIODevice::WriteOnly) && file.write(bench::generateLargeProjectFile()) > 0
                   ? 0
                   : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--import-once") == 0) {
        ImportedProject imported;
        imported = ProjectFileService::decode(readProjectFile(QString::fromLocal8Bit(argv[2])));
        host::NativeSqliteService sqlite(QString::fromLocal8Bit(argv[3]));
        const auto store = LocalStore::open(sqlite).result();
        ProjectFileService::persist(*store, imported).waitForFinished();
        store->close().waitForFinished();
        std::printf("%ld\n", peakKibOfSelf());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--open-only") == 0) {
        host::NativeSqliteService sqlite(QString::fromLocal8Bit(argv[2]));
        LocalStore::open(sqlite).result()->close().waitForFinished();
        std::printf("%ld\n", peakKibOfSelf());
        return 0;
    }
    return -1;
}

} // namespace

BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Persist)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeAndPersist)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportAgainstBaseline)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(BM_ToolImportAgainstBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // the child processes' paths
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0
        && std::strncmp(argv[1], "--benchmark", 11) != 0)
        return childMain(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
