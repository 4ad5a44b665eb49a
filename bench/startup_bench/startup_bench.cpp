// Start-up: from constructing the root on an existing database to the shell's first paint, next
// to an empty main window shown in the same run.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/startup_bench/startup_bench

#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "core/database/local_store.h"
#include "sqlite/native_sqlite_service.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QPalette>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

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
