// The report build for rooms of 100 and 1,000 supports, next to baselines measured in the same
// run: as many A4 pages of plain text, in the same two faces, through the same PDF writer.
// The project report of ten rooms of 100 supports, next to the ten room reports made one by one
// (target: at most 1.2 times their sum).
//
//   report_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//       --benchmark_enable_random_interleaving=true
//
// bytes_per_support is the finished PDF's size over the room's supports; TAVOLUNE_BENCH_PDF=DIR
// leaves the built reports there to look inside.

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "services/report/figure_details.h"
#include "services/report/figure_scene.h"
#include "services/report/pdf_allocator.h"
#include "services/report/plan_figure.h"
#include "services/report/project_report.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "services/report/report_service.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace tavolune;

// The bench builds its own records rather than the demonstration ones (core/demo_records.h) on
// purpose: its rooms of 100 and 1,000 supports must not change when the seed does, or the figures
// of two runs would not compare.
Project benchProject()
{
    Project p;
    p.id = QStringLiteral("p");
    p.name = QStringLiteral("Atelier A");
    p.reference = QStringLiteral("DEMO-001");
    p.site = QStringLiteral("Zone 04");
    p.author = QStringLiteral("Camille Martin");
    return p;
}

Room benchRoom()
{
    return Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Local 01"), 8000, 6000,
                3500);
}

QList<SupportPlacement> benchSupports(const Room &room, int count)
{
    QList<SupportPlacement> supports;
    const QList<MountSurface> &surfaces = allMountSurfaces();
    for (int i = 0; i < count; ++i) {
        SupportPlacement s;
        s.id = QStringLiteral("s%1").arg(i);
        s.label = QStringLiteral("Support %1").arg(i + 1);
        s.surface = surfaces[i % surfaces.size()];
        s.xMm = std::fmod(137.0 * i, room.lengthMm);
        s.yMm = std::fmod(91.0 * i, room.widthMm);
        s.zMm = s.surface == MountSurface::floor ? 0 : std::fmod(53.0 * i, room.heightMm);
        s.plateLengthMm = 240;
        s.plateWidthMm = 160;
        s.rotationDeg = (i * 15) % 360;
        if (i % 3 == 0) {
            s.kind = SupportKind::pipeSaddle;
            s.supportHeightMm = 300;
            s.pipeDiameterMm = 114.3;
            s.routeOrder = i;
        }
        if (i % 4 == 0)
            s.notes = QStringLiteral("Contrôler le dégagement avant perçage.");
        supports.append(s);
    }
    return supports;
}

void BM_ReportBuild(benchmark::State &state)
{
    const Room room = benchRoom();
    const Project project = benchProject();
    const QList<SupportPlacement> supports = benchSupports(room, int(state.range(0)));
    ReportService service;
    QByteArray pdf;
    for (auto _ : state) {
        pdf = service.buildNow(SurfacePalette(), PipeRouteMode::ninety, project, room, supports);
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = double(
        service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, project, room, supports)
            ->pages.size());
    state.counters["pdf_bytes"] = double(pdf.size());
    state.counters["bytes_per_support"] = double(pdf.size()) / double(supports.size());
    // To look inside the report the bench builds: TAVOLUNE_BENCH_PDF=folder.
    const QString folder = qEnvironmentVariable("TAVOLUNE_BENCH_PDF");
    if (!folder.isEmpty()) {
        QFile file(QDir(folder).filePath(QStringLiteral("report-%1.pdf").arg(supports.size())));
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
}

// Plain text only, through the same PDF writer in the same two faces, as many pages as the
// report of the same room. Full pages: a bold heading, then 9 pt lines of the content width, at
// the cards' line step, down the body area. Sparse pages: the same number of characters as the
// report's texts, spread over its pages (far fewer, longer draw calls than the report makes).
void plainTextPages(benchmark::State &state, bool full)
{
    const Room room = benchRoom();
    const QList<SupportPlacement> supports = benchSupports(room, int(state.range(0)));
    ReportService service;
    const auto layout = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, benchProject(),
                                          room, supports);
    const int pages = int(layout->pages.size());
    const QString sample = QStringLiteral("Support 12 · Voile nord · Centre X / Y / Z : 1800 / "
                                          "1300 / 0 mm · Platine 240 × 160 × 10 mm · ");
    int linesPerPage = 0;
    if (full) {
        linesPerPage = int((layout->bodyBottom - layout->bodyTop - 30) / 12.5);
    } else {
        qsizetype characters = 0;
        for (const report::ReportPage &page : layout->pages)
            for (const report::PageText &text : page.texts)
                characters += text.text.size();
        linesPerPage = int(std::ceil(double(characters) / pages / sample.size()));
    }
    const QString regular = layout->fonts.regularFamily;
    const QString bold = layout->fonts.boldFamily;
    QByteArray bytes;
    for (auto _ : state) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(0, 0, 0, 0), QPageLayout::Point));
            QPainter painter(&writer);
            const double scale = writer.logicalDpiY() / 72.0;
            QFont body(regular);
            body.setPointSizeF(9);
            QFont heading(bold);
            heading.setBold(true);
            heading.setPointSizeF(15);
            for (int p = 0; p < pages; ++p) {
                if (p > 0)
                    writer.newPage();
                painter.setFont(heading);
                painter.drawText(QPointF(38, layout->bodyTop + 15) * scale,
                                 QStringLiteral("Page de texte %1").arg(p));
                painter.setFont(body);
                for (int line = 0; line < linesPerPage; ++line)
                    painter.drawText(QPointF(38, layout->bodyTop + 40 + line * 12.5) * scale,
                                     QString::number(p * linesPerPage + line) + sample);
            }
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["pages"] = pages;
    state.counters["lines_per_page"] = linesPerPage;
    state.counters["pdf_bytes"] = double(bytes.size());
    const QString folder = qEnvironmentVariable("TAVOLUNE_BENCH_PDF");
    if (!folder.isEmpty()) {
        QFile file(QDir(folder).filePath(
            QStringLiteral("%1-%2.pdf").arg(full ? "full" : "sparse").arg(supports.size())));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}

void BM_PlainTextBaseline(benchmark::State &state)
{
    plainTextPages(state, true);
}

void BM_PlainTextSparse(benchmark::State &state)
{
    plainTextPages(state, false);
}

// The layout alone (measuring and placing every text), to see where a build spends its time.
void BM_ReportLayout(benchmark::State &state)
{
    const Room room = benchRoom();
    const Project project = benchProject();
    const QList<SupportPlacement> supports = benchSupports(room, int(state.range(0)));
    ReportService service;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, project, room, supports));
}

// The PDF written from a finished layout: the painting, the writer's compression and the
// document information, without the layout.
void BM_ReportWrite(benchmark::State &state)
{
    const Room room = benchRoom();
    const QList<SupportPlacement> supports = benchSupports(room, int(state.range(0)));
    ReportService service;
    const auto layout = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, benchProject(),
                                          room, supports);
    for (auto _ : state)
        benchmark::DoNotOptimize(report::writeReportPdf(*layout).data());
}

// A crowded top view's detail sheets alone: the overlap finder, the cutting into areas and
// the sheets' figures.
void BM_PlanDetailSheets(benchmark::State &state)
{
    const Room room = benchRoom();
    const QList<SupportPlacement> supports = benchSupports(room, int(state.range(0)));
    const report::FigureScene scene
        = report::planScene(room, supports, SurfacePalette(), PipeRouteMode::ninety);
    const report::DetailOptions options = report::planDetailOptions(room);
    qsizetype sheets = 0;
    for (auto _ : state) {
        int next = 0;
        const report::FigureDetails details
            = report::detailFigures(scene, report::estimatedTextWidth(), options, next);
        sheets = details.sheets.size();
        benchmark::DoNotOptimize(details.overview.items.data());
    }
    state.counters["sheets"] = double(sheets);
}

// Ten rooms of 100 supports, each its own report, one after the other: the baseline of the
// project report below.
ProjectReportData benchProjectRooms()
{
    ProjectReportData data{SurfacePalette(), benchProject(), {}};
    for (int i = 1; i <= 10; ++i) {
        const Room room(QStringLiteral("r%1").arg(i), QStringLiteral("p"),
                        QStringLiteral("Local %1").arg(i), 8000 + 100 * i, 6000, 3500);
        data.rooms.append(
            ProjectReportRoom{room, benchSupports(room, 100), PipeRouteMode::ninety, {}});
    }
    return data;
}

void BM_TenRoomReportsOneByOne(benchmark::State &state)
{
    const ProjectReportData data = benchProjectRooms();
    ReportService service;
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const ProjectReportRoom &r : data.rooms) {
            const QByteArray pdf
                = service.buildNow(data.palette, r.mode, data.project, r.room, r.supports);
            bytes += pdf.size();
            benchmark::DoNotOptimize(pdf.data());
        }
    }
    state.counters["pdf_bytes"] = double(bytes);
}

void BM_ProjectReportTenRooms(benchmark::State &state)
{
    const ProjectReportData data = benchProjectRooms();
    ProjectReportService service;
    QByteArray pdf;
    for (auto _ : state) {
        pdf = service.buildNow(data);
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = double(service.layoutNow(data)->document.pages.size());
    state.counters["pdf_bytes"] = double(pdf.size());
}

// Processor time of the whole process: the report's pages are written on several threads.
BENCHMARK(BM_TenRoomReportsOneByOne)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ProjectReportTenRooms)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PlanDetailSheets)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLayout)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWrite)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlainTextBaseline)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlainTextSparse)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ReportBuild)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program and the tool set it; TAVOLUNE_BENCH_DEFAULT_ALLOCATOR=1 keeps
    // the C library's defaults, to see what the setting is worth.
    if (qEnvironmentVariableIsEmpty("TAVOLUNE_BENCH_DEFAULT_ALLOCATOR"))
        report::keepPdfBuffersOnHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the report's fonts need it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
