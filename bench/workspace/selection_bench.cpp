// Selecting another support in a room of 10,000 supports, next to one frame of that room's drawing
// painted alone at the same size with the same view: a selection has to repaint the drawing, and
// should cost little more (target: at most 1.1 times the frame).
//
//   QT_QPA_PLATFORM=offscreen build/bench/workspace/selection_bench
//       --benchmark_enable_random_interleaving=true          (one command line)
//
// Both figures come from the same run, their repetitions interleaved so that they see the same
// machine load; the program ends by printing the ratio of their medians. handling_ms is the
// click's own work before anything paints (the selection, its two rows, the inspector): what a
// refresh of every panel made grow with the room.

#include "app/workspace/drawing_area.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_list_panel.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "bench/workspace/open_crowded_room.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "sqlite/native_sqlite_service.h"
#include "technical_view/technical_colors.h"
#include "technical_view/technical_painter.h"
#include "technical_view/technical_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

using namespace tavolune;

namespace {

using bench::await;
using bench::kSupportCount;
using bench::kWindowSize;
using bench::PaintCounter;
using bench::quiet;
using bench::runUntil;

// The room open, shared by both benchmarks of this program.
struct Bench : bench::OpenCrowdedRoom
{
    Bench() { quiet(); }

    // A click in the middle of a row of the support list, as the user makes it.
    void clickRow(int row) const
    {
        QListView *view = screen->supportList()->view();
        const QRect rect = view->visualRect(screen->supportModel()->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

Bench &bench()
{
    static Bench *instance = new Bench;
    return *instance;
}

void BM_SelectAnotherSupport(benchmark::State &state)
{
    Bench &b = bench();
    WorkspaceState *ws = b.screen->state();
    int row = 0;
    double handlingMs = 0;
    for (auto _ : state) {
        row = 1 - row; // the two first rows in turn: every click selects another support
        const QString id = b.screen->supportModel()->idAt(row);
        const int paints = b.paints.paints;
        QElapsedTimer timer;
        timer.start();
        b.clickRow(row);
        handlingMs += timer.nsecsElapsed() / 1e6;
        const bool done = runUntil([&] { return b.paints.paints > paints; });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!done || ws->selectedId() != id)
            state.SkipWithError("the click did not select and repaint");
        quiet();
    }
    // The click's own work before any painting: the selection, the rows, the inspector.
    state.counters["handling_ms"]
        = benchmark::Counter(handlingMs, benchmark::Counter::kAvgIterations);
}

// What the drawing paints for that view and selection, alone, into a picture of its size.
void BM_DrawingFrame(benchmark::State &state)
{
    Bench &b = bench();
    const WorkspaceState &ws = *b.screen->state();
    QImage image(b.drawing->size(), QImage::Format_ARGB32_Premultiplied);
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        TechnicalViewState view = ws.viewState();
        view.selectedId = b.screen->supportModel()->idAt(row);
        QElapsedTimer timer;
        timer.start();
        const TechnicalPainter painter(ws.room(), ws.supports(), view, ws.palette(),
                                       TechnicalColors::dark(), ws.strings());
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        painter.paint(p, QSizeF(image.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// The console's table, then the ratio of the two medians and their spread.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate)
                m_figures[run.run_name.function_name][run.aggregate_name]
                    = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto &selection = m_figures["BM_SelectAnotherSupport"];
        const auto &frame = m_figures["BM_DrawingFrame"];
        if (!selection.count("median") || !frame.count("median") || frame.at("median") <= 0)
            return;
        std::printf("selection %.2f ms (stddev %.2f), frame %.2f ms (stddev %.2f): ratio %.3f "
                    "(target <= 1.1)\n",
                    selection.at("median"), selection.at("stddev"), frame.at("median"),
                    frame.at("stddev"), selection.at("median") / frame.at("median"));
    }

private:
    std::map<std::string, std::map<std::string, double>> m_figures;
};

void configure(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true)
        ->Iterations(10);
}

} // namespace

BENCHMARK(BM_SelectAnotherSupport)->Apply(configure);
BENCHMARK(BM_DrawingFrame)->Apply(configure);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
