// The coordinates CSV and the plan DXF of a room of 1,000 supports, next to that room's PDF
// report built in the same run: each export must take at most a fifth of the report's time.
//
//   exports_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "l10n/strings.h"
#include "services/exports/coordinates_csv.h"
#include "services/exports/plan_dxf.h"
#include "services/report/report_service.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace tavolune;

// Each benchmark builds these 1,000 placements, so the three timings see the same input.
constexpr int kSupports = 1000;

// Records of our own, as in the report's bench: the figures of two runs must compare.
Project benchProject()
{
    Project p;
    p.id = QStringLiteral("p");
    p.name = QStringLiteral("Atelier A");
    p.author = QStringLiteral("Camille Martin");
    return p;
}

Room benchRoom()
{
    // The coordinates in benchSupports are wrapped with fmod into this room's lengthMm, widthMm
    // and heightMm.
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Local 01"), 8000, 6000,
                3500, OriginCorner::topRight, true);
}

QList<SupportPlacement> benchSupports(const Room &room)
{
    QList<SupportPlacement> supports;
    const QList<MountSurface> surfaces = allMountSurfaces();
    for (int i = 0; i < kSupports; ++i) {
        SupportPlacement s;
        // Every label holds a semicolon, double quotes and an accented letter, so each row of each
        // export meets separators, quotes and non-ASCII text.
        s.label = QStringLiteral("Support %1; \"repère\"").arg(i + 1);
        // Surfaces are used in turn, one support each.
        s.surface = surfaces[i % surfaces.size()];
        // fmod keeps each coordinate inside the room: i = 100 gives 13,700 mod 8,000 = 5,700.
        s.xMm = std::fmod(137.0 * i, room.lengthMm);
        s.yMm = std::fmod(91.0 * i, room.widthMm);
        // Floor supports sit at z = 0; for the others i = 100 gives 5,300 mod 3,500 = 1,800.
        s.zMm = s.surface == MountSurface::floor ? 0 : std::fmod(53.0 * i, room.heightMm);
        s.plateLengthMm = 240;
        s.plateWidthMm = 160;
        s.holeCount = 4 + i % 5;
        // Steps of 15°, wrapped: i = 30 gives 450 % 360 = 90.
        s.rotationDeg = (i * 15) % 360;
        // i = 0, 3, 6, … 999 makes 334 pipe saddles, each with its own route order.
        if (i % 3 == 0) {
            s.kind = SupportKind::pipeSaddle;
            s.supportHeightMm = 300;
            s.pipeDiameterMm = 114.3;
            s.routeOrder = i;
        }
        // 250 supports get notes holding a semicolon and a line break.
        if (i % 4 == 0)
            s.notes = QStringLiteral("Contrôler le dégagement;\navant perçage.");
        supports.append(s);
    }
    return supports;
}

void BM_ReportPdf(benchmark::State &state)
{
    // Setup runs outside the loop, so only the build is timed.
    const Room room = benchRoom();
    const QList<SupportPlacement> supports = benchSupports(room);
    const ReportService service;
    for (auto _ : state)
        benchmark::DoNotOptimize(service.buildNow(SurfacePalette(), PipeRouteMode::ninety,
                                                  benchProject(), room, supports));
}

void BM_CoordinatesCsv(benchmark::State &state)
{
    const Room room = benchRoom();
    const QList<SupportPlacement> supports = benchSupports(room);
    const Strings french(QStringLiteral("fr"), {});
    // Kept outside the loop so the last output's size can feed the counter.
    QByteArray csv;
    for (auto _ : state) {
        csv = exports::coordinatesCsv(room, supports, french);
        benchmark::DoNotOptimize(csv.data());
    }
    // The output's size in bytes, printed beside the time.
    state.counters["bytes"] = double(csv.size());
}

void BM_PlanDxf(benchmark::State &state)
{
    const Room room = benchRoom();
    const QList<SupportPlacement> supports = benchSupports(room);
    QByteArray dxf;
    for (auto _ : state) {
        dxf = exports::planDxf(room, supports, SurfacePalette(), PipeRouteMode::ninety);
        benchmark::DoNotOptimize(dxf.data());
    }
    state.counters["bytes"] = double(dxf.size());
}

// All three are in milliseconds, so main's ratios divide times in the same unit.
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoordinatesCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanDxf)->Unit(benchmark::kMillisecond);

// Keeps the time of every run (the median when repeated) to set the exports against the report.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    // Each function name holds the last time recorded for it.
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The console output is printed unchanged before the times are stored.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            // Mean, stddev and other aggregates are skipped so they never overwrite the value
            // kept.
            if (aggregate && run.aggregate_name != "median")
                continue;
            times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Without a display, QGuiApplication starts on the offscreen platform; a platform set by the
    // user is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the report's fonts need it
    benchmark::Initialize(&argc, argv);
    // An unknown flag stops the program with code 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // operator[] gives 0 for a benchmark that did not run.
    const double pdf = reporter.times["BM_ReportPdf"];
    if (pdf <= 0)
        return 0; // the report was filtered out: nothing to compare with
    bool within = true;
    for (const char *name : {"BM_CoordinatesCsv", "BM_PlanDxf"}) {
        // An export filtered out is skipped, not counted as failing.
        if (!reporter.times.count(name))
            continue;
        const double ratio = reporter.times[name] / pdf;
        // With a 50 ms report, an 8 ms CSV gives 0.16 and passes, and a 12 ms DXF gives 0.24 and
        // fails; every ratio is still printed.
        within = within && ratio <= 0.2;
        std::printf("%s / BM_ReportPdf = %.4f (at most 0.2)\n", name, ratio);
    }
    // Exit code 1 when any export took more than a fifth of the report's time.
    return within ? 0 : 1;
}
