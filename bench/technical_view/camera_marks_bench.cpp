// The camera marks of the supports with photos: one frame of a crowded room's drawing where one
// support in five has photos, next to the same frame without photos, in the top view and in the
// perspective. The marks should cost next to nothing against the frame.
//
//   build-release/bench/technical_view/camera_marks_bench
//   --benchmark_enable_random_interleaving=true
//
// The repetitions run interleaved; the program ends by printing the ratio of the medians of each
// view with their spread, and the marks' own cost (placing and painting 200 of them) against the
// top view's frame.

#include "technical_view/camera_mark.h"
#include "technical_view/plate_numbers.h"
#include "technical_view/technical_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>

using namespace tavolune;

namespace {

// Room of 20,000 × 12,000 × 4,000 mm, built once on first call.
const Room &hall()
{
    static const Room room(QStringLiteral("bench-room"), QStringLiteral("bench-project"),
                           QStringLiteral("Hall"), 20000, 12000, 4000);
    return room;
}

// Plates spread over the six surfaces, the same for every run.
const QList<SupportPlacement> &supports()
{
    // The fixed seed makes the 1,000 supports identical in every run and in every benchmark; the
    // list is built once on first use.
    static const QList<SupportPlacement> list = [] {
        std::mt19937 random(20261217);
        // Fractions from 0.02 to 0.98 keep each random coordinate off the room's edges before the
        // mounting surface pins one axis.
        std::uniform_real_distribution<double> unit(0.02, 0.98);
        QList<SupportPlacement> made;
        for (int i = 0; i < 1000; ++i) {
            SupportPlacement s;
            s.id = QStringLiteral("support-%1").arg(i);
            s.roomId = hall().id;
            s.label = QStringLiteral("S%1").arg(i + 1);
            s.surface = allMountSurfaces()[i % 6];
            s.xMm = unit(random) * hall().lengthMm;
            s.yMm = unit(random) * hall().widthMm;
            s.zMm = unit(random) * hall().heightMm;
            // Pins the coordinate that the surface fixes: floor at z = 0, ceiling at the room's
            // height, the x walls at x = 0 or the length, and yMin at y = 0. The last branch puts
            // every other surface at y = width.
            if (s.surface == MountSurface::floor)
                s.zMm = 0;
            else if (s.surface == MountSurface::ceiling)
                s.zMm = hall().heightMm;
            else if (s.surface == MountSurface::xMin)
                s.xMm = 0;
            else if (s.surface == MountSurface::xMax)
                s.xMm = hall().lengthMm;
            else if (s.surface == MountSurface::yMin)
                s.yMm = 0;
            else
                s.yMm = hall().widthMm;
            s.plateLengthMm = 200 + 100 * unit(random);
            s.plateWidthMm = 120 + 80 * unit(random);
            made.append(s);
        }
        return made;
    }();
    return list;
}

// Times one full frame at zoom 1.3 with support 500 selected. With photos, every fifth support
// (200 of them) gets a photo count from 1 to 4: i = 0 gets 1, 5 gets 2, 10 gets 3, 15 gets 4, and
// 20 starts again at 1.
void frame(benchmark::State &state, TechnicalViewMode mode, bool photos)
{
    TechnicalViewState view;
    view.mode = mode;
    view.zoom = 1.3;
    view.selectedId = supports()[500].id;
    if (photos) {
        for (int i = 0; i < supports().size(); i += 5)
            view.photoCounts.insert(supports()[i].id, 1 + i % 4);
    }
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    qsizetype marks = 0;
    for (auto _ : state) {
        // A new painter each frame, as every change of the view makes one.
        const TechnicalPainter painter(hall(), supports(), view, SurfacePalette(),
                                       TechnicalColors::dark(), Strings());
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        painter.paint(p, QSizeF(image.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // The mark count comes from a separate painter after the timed loop, so counting is not timed.
    // Without photos the counter stays 0.
    if (photos) {
        const TechnicalPainter painter(hall(), supports(), view, SurfacePalette(),
                                       TechnicalColors::dark(), Strings());
        marks = painter.cameraMarks(QSizeF(image.size())).size();
    }
    state.counters["marks"] = double(marks);
}

void BM_TopFrame(benchmark::State &state)
{
    frame(state, TechnicalViewMode::top, false);
}
void BM_TopFrameWithMarks(benchmark::State &state)
{
    frame(state, TechnicalViewMode::top, true);
}
void BM_PerspectiveFrame(benchmark::State &state)
{
    frame(state, TechnicalViewMode::perspective, false);
}
void BM_PerspectiveFrameWithMarks(benchmark::State &state)
{
    frame(state, TechnicalViewMode::perspective, true);
}

// The marks alone in the top view: their placement among the numbers' badges and their painting,
// what a frame with photos adds to the frame without.
void BM_TopMarksAlone(benchmark::State &state)
{
    TechnicalViewState view;
    view.mode = TechnicalViewMode::top;
    const TechnicalPainter painter(hall(), supports(), view, SurfacePalette(),
                                   TechnicalColors::dark(), Strings());
    const QSizeF size(1400, 900);
    // Labels and number badges are computed once outside the loop, so the loop times only
    // placeCameraMarks and paintCameraMarks.
    const TechnicalPainter::Labels labels = painter.plateLabels(size);
    QList<QRectF> badges;
    for (const PlacedNumber &number : placePlateNumbers(labels.labels, labels.textSizes, size))
        badges.append(number.badge);
    QList<CameraMarkRequest> requests;
    // Requests go to labels 0, 5, 10, … with the same photo-count pattern that frame() uses.
    for (int i = 0; i < labels.labels.size(); i += 5)
        requests.append({i, labels.labels[i].bounds, 1 + i % 4, false});
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // The image is filled once; each iteration paints over the marks left by the previous one.
    image.fill(Qt::black);
    for (auto _ : state) {
        const QList<PlacedCameraMark> marks = placeCameraMarks(requests, badges, size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintCameraMarks(p, marks, TechnicalColors::dark().background,
                         TechnicalColors::dark().cameraMark);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["marks"] = double(requests.size());
}

// A console reporter that also collects each aggregate's real time by benchmark name and aggregate
// name, such as median or stddev. After all runs it prints the with/without ratios and the marks'
// share of a frame.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // GetAdjustedRealTime returns the time in the benchmark's own unit, which is
            // milliseconds here through configure().
            if (run.run_type == Run::RT_Aggregate)
                m_figures[run.run_name.function_name][run.aggregate_name]
                    = run.GetAdjustedRealTime();
        }
    }

    // A pair is skipped when either median is missing, as when a filter left one benchmark out, or
    // when the divisor is not positive. With a median of 12.40 ms with marks and 12.00 ms without,
    // the printed ratio is 1.033.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[with, without] :
             {std::pair{"BM_TopFrameWithMarks", "BM_TopFrame"},
              std::pair{"BM_PerspectiveFrameWithMarks", "BM_PerspectiveFrame"}}) {
            const auto &a = m_figures[with];
            const auto &b = m_figures[without];
            if (!a.count("median") || !b.count("median") || b.at("median") <= 0)
                continue;
            std::printf("%s %.2f ms (stddev %.2f) against %s %.2f ms (stddev %.2f): ratio %.3f\n",
                        with, a.at("median"), a.at("stddev"), without, b.at("median"),
                        b.at("stddev"), a.at("median") / b.at("median"));
        }
        // operator[] adds an empty entry for a missing name, which the count checks then skip. A
        // marks median of 0.25 ms against a frame of 12.00 ms prints 2.1 %.
        const auto &alone = m_figures["BM_TopMarksAlone"];
        const auto &frame = m_figures["BM_TopFrame"];
        if (alone.count("median") && frame.count("median") && frame.at("median") > 0)
            std::printf("BM_TopMarksAlone %.3f ms (stddev %.3f): %.1f %% of BM_TopFrame\n",
                        alone.at("median"), alone.at("stddev"),
                        100 * alone.at("median") / frame.at("median"));
    }

private:
    // Maps a function name to its aggregate names, and each aggregate name to its real time.
    std::map<std::string, std::map<std::string, double>> m_figures;
};

// Seven repetitions of at least 0.3 s each. RatioReporter keeps only aggregate runs, and these
// exist only when there is more than one repetition.
void configure(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->MinTime(0.3);
}

} // namespace

BENCHMARK(BM_TopFrame)->Apply(configure);
BENCHMARK(BM_TopFrameWithMarks)->Apply(configure);
BENCHMARK(BM_PerspectiveFrame)->Apply(configure);
BENCHMARK(BM_PerspectiveFrameWithMarks)->Apply(configure);
BENCHMARK(BM_TopMarksAlone)->Apply(configure);

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform when none is set, so the QGuiApplication needed for
    // fonts and painting starts without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 when arguments remain that neither Qt nor the benchmark library consumed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The reporter must live until RunSpecifiedBenchmarks returns, since its Finalize prints the
    // ratios at the very end.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
