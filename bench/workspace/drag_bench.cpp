// Dragging a support in the top view of a room of 10,000 supports, one frame at a time, next to
// one plain frame of that room's drawing painted alone at the same size with the same view: a
// drag repaints the drawing for every pointer move and should cost little more than a frame
// (target: at most 1.25 times the frame).
//
//   QT_QPA_PLATFORM=offscreen build/bench/workspace/drag_bench
//       --benchmark_enable_random_interleaving=true          (one command line)
//
// A drag frame is the real path: a mouse move delivered to the drawing, the support moved in the
// workspace, the drawing given the new list and repainted; its time runs from the move to the
// end of that paint. Two drags: a floor plate (the pipe route stays as it was) and a pipe saddle
// (the two legs through it move). The figures come from the same run, their repetitions
// interleaved; the program ends by printing the ratios of the medians with their spread.

#include "app/workspace/drawing_area.h"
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
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>

using namespace tavolune;

namespace {

using bench::await;
using bench::kSupportCount;
using bench::kWindowSize;
using bench::PaintCounter;
using bench::quiet;
using bench::runUntil;

struct Bench : bench::OpenCrowdedRoom
{
    Bench()
    {
        screen->state()->setViewMode(TechnicalViewMode::top);
        quiet();
    }

    // A point where a press grabs a support of this kind: its centre, when no other plate is
    // drawn over it there.
    QPoint grabPoint(bool saddle) const
    {
        const TechnicalPainter *painter = drawing->painter();
        const QSizeF size(drawing->size());
        const ViewGeometry view = painter->viewGeometry(size);
        const QList<SupportPlacement> &supports = painter->supports();
        for (int i = 0; i < supports.size(); ++i) {
            const SupportPlacement &s = supports[i];
            if (s.isPipeSaddle() != saddle || s.surface != MountSurface::floor)
                continue;
            const QPoint at = view.supportPoint(s).toPoint();
            if (painter->grabSupportIndex(size, at) == i
                && QRect(QPoint(60, 60), size.toSize() - QSize(120, 120)).contains(at))
                return at;
        }
        qFatal("no support to grab");
    }
};

Bench &bench()
{
    static Bench *instance = new Bench;
    return *instance;
}

void dragFrames(benchmark::State &state, bool saddle)
{
    Bench &b = bench();
    WorkspaceState *ws = b.screen->state();
    const QPoint press = b.grabPoint(saddle);
    QTest::mousePress(b.drawing, Qt::LeftButton, {}, press);
    QTest::mouseMove(b.drawing, press + QPoint(10, 0));
    if (!runUntil([&] { return ws->supportDragActive(); }))
        qFatal("the press did not grab the support");
    quiet();
    int step = 0;
    for (auto _ : state) {
        step = 1 - step; // there and back: every move moves the support
        const int paints = b.paints.paints;
        QElapsedTimer timer;
        timer.start();
        QTest::mouseMove(b.drawing, press + QPoint(step ? 40 : 20, step ? 12 : 0));
        const bool done = runUntil([&] { return b.paints.paints > paints; });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!done)
            state.SkipWithError("the move did not repaint");
    }
    // Let go where it started: nothing moved, nothing stored.
    QTest::mouseMove(b.drawing, press);
    QTest::mouseRelease(b.drawing, Qt::LeftButton, {}, press);
    quiet();
}

void BM_DragPlateFrame(benchmark::State &state)
{
    dragFrames(state, false);
}

void BM_DragSaddleFrame(benchmark::State &state)
{
    dragFrames(state, true);
}

// What the drawing paints for that room and view, alone, into a picture of its size, with
// nothing kept from the previous picture.
void BM_DrawingFrame(benchmark::State &state)
{
    Bench &b = bench();
    const WorkspaceState &ws = *b.screen->state();
    QImage image(b.drawing->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TechnicalPainter painter(ws.room(), ws.supports(), ws.viewState(), ws.palette(),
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
        const auto &frame = m_figures["BM_DrawingFrame"];
        if (!frame.count("median") || frame.at("median") <= 0)
            return;
        for (const char *drag : {"BM_DragPlateFrame", "BM_DragSaddleFrame"}) {
            const auto &figures = m_figures[drag];
            if (!figures.count("median"))
                continue;
            std::printf("%s %.2f ms (stddev %.2f), frame %.2f ms (stddev %.2f): ratio %.3f "
                        "(target <= 1.25)\n",
                        drag, figures.at("median"), figures.at("stddev"), frame.at("median"),
                        frame.at("stddev"), figures.at("median") / frame.at("median"));
        }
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

BENCHMARK(BM_DragPlateFrame)->Apply(configure);
BENCHMARK(BM_DragSaddleFrame)->Apply(configure);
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
