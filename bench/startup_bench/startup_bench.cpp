// Start-up to the shell's first paint, next to an empty main window, in the same run.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/startup_bench/startup_bench
//
// BM_ProgramToShellFirstPaint starts the shipped TavolunePlus and the empty-window program the
// same way, alternately, each with the first-paint probe preloaded: from the start of the
// process to the first flushed frame holding the shell (an existing database, a first start
// outside the measure), or the empty window. The two in-process benchmarks below it time the
// root alone (no process start, no single-instance check, no window placement).

#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "core/database/local_store.h"
#include "sqlite/native_sqlite_service.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QPalette>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

using namespace tavolune;

namespace {

// Notes the first paint a widget receives.
class FirstPaint final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until done() holds; gives up after ten seconds.
template<typename Done>
bool runUntil(Done done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A home of its own for the started programs: their database, settings and instance socket
// never touch the user's.
struct ProgramHome
{
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    ProgramHome()
    {
        const QDir root(dir.path());
        for (const char *name : {"config", "data", "cache", "run"})
            root.mkpath(QString::fromLatin1(name));
        QFile::setPermissions(root.filePath(QStringLiteral("run")), QFileDevice::ReadOwner
                                                                        | QFileDevice::WriteOwner
                                                                        | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           root.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TAVOLUNE_PROBE_LIBRARY));
        environment.insert(QStringLiteral("TAVOLUNE_PROBE_OUT"),
                           root.filePath(QStringLiteral("painted")));
    }
};

// Milliseconds from the start of the program to its probed first paint; nothing when it did
// not paint within ten seconds.
std::optional<double> timeToFirstPaint(ProgramHome &home, const QString &program,
                                       const QString &widget)
{
    const QString out = home.environment.value(QStringLiteral("TAVOLUNE_PROBE_OUT"));
    QFile::remove(out);
    QProcessEnvironment environment = home.environment;
    environment.insert(QStringLiteral("TAVOLUNE_PROBE_WIDGET"), widget);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 started = monotonicNs();
    process.start(program, {});
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 painted = file.readAll().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return (painted - started) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double deviation(const std::vector<double> &values)
{
    double mean = 0;
    for (double v : values)
        mean += v / double(values.size());
    double sum = 0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    return values.size() > 1 ? std::sqrt(sum / double(values.size() - 1)) : 0;
}

// Each iteration starts both programs, in alternating order; the counters give both medians,
// their spread and the ratio of the medians.
void BM_ProgramToShellFirstPaint(benchmark::State &state)
{
    ProgramHome home;
    const QString program = QStringLiteral(TAVOLUNE_PROGRAM);
    const QString empty = QStringLiteral(TAVOLUNE_EMPTY_WINDOW);
    // The first start creates and seeds the database: not what a start usually costs.
    if (!timeToFirstPaint(home, program, QStringLiteral("appShell"))) {
        state.SkipWithError("TavolunePlus did not paint its shell");
        return;
    }
    std::vector<double> shells, windows;
    bool shellFirst = false;
    for (auto _ : state) {
        std::optional<double> shell, window;
        if (shellFirst)
            shell = timeToFirstPaint(home, program, QStringLiteral("appShell"));
        window = timeToFirstPaint(home, empty, QStringLiteral("emptyWindow"));
        if (!shellFirst)
            shell = timeToFirstPaint(home, program, QStringLiteral("appShell"));
        shellFirst = !shellFirst;
        if (!shell || !window) {
            state.SkipWithError("a program did not paint");
            return;
        }
        shells.push_back(*shell);
        windows.push_back(*window);
        state.SetIterationTime(*shell / 1e3);
    }
    state.counters["shell_ms"] = median(shells);
    state.counters["shell_sd_ms"] = deviation(shells);
    state.counters["empty_ms"] = median(windows);
    state.counters["empty_sd_ms"] = deviation(windows);
    state.counters["ratio"] = median(shells) / median(windows);
}

void resetLook()
{
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void BM_EmptyMainWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        resetLook();
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<QMainWindow>();
        window->resize(1600, 1000);
        FirstPaint paint;
        window->installEventFilter(&paint);
        window->show();
        if (!runUntil([&] { return paint.painted; }))
            state.SkipWithError("no paint");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        window.reset();
        QCoreApplication::processEvents();
    }
}

void BM_TavoluneAppToShellFirstPaint(benchmark::State &state)
{
    QTemporaryDir folder;
    host::NativeSqliteService service(folder.path());
    {
        // The existing database: created and seeded once, outside the measure.
        auto store = LocalStore::open(service).result();
        store->close().waitForFinished();
    }
    for (auto _ : state) {
        resetLook();
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<QMainWindow>();
        window->resize(1600, 1000);
        auto *app = new TavoluneApp([&service] { return LocalStore::open(service); });
        window->setCentralWidget(app);
        FirstPaint paint;
        QObject::connect(app, &TavoluneApp::shellShown, app,
                         [&] { app->shell()->installEventFilter(&paint); });
        window->show();
        if (!runUntil([&] { return paint.painted; }))
            state.SkipWithError("no shell paint");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        window.reset();
        // Let the store's close finish before the next open.
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

} // namespace

BENCHMARK(BM_ProgramToShellFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_EmptyMainWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(20);
BENCHMARK(BM_TavoluneAppToShellFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(20);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
