// One frame of the technical drawing of a crowded room, and the plate-number placement alone.
#include "technical_view/plate_numbers.h"
#include "technical_view/technical_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace tavolune;

namespace {

// Same room dimensions as the supports are spread over, built once on first call.
const Room &bigRoom()
{
    static const Room room(QStringLiteral("bench-room"), QStringLiteral("bench-project"),
                           QStringLiteral("Hall"), 20000, 12000, 4000);
    return room;
}

// How the saddles are numbered along the pipe.
enum class RouteOrder {
    // Along the pipe, as a technician numbers them: from the saddle nearest the x = 0 end, each
    // next one the nearest not yet numbered.
    alongPipe,
    // In list order at random places, so the pipe zig-zags across the whole room: the worst case.
    zigzag,
};

// Gives the saddles route orders 1, 2, … along a nearest-neighbour walk from the saddle with the
// smallest x.
void numberSaddlesAlongPipe(QList<SupportPlacement> &supports)
{
    // Pointers into supports stay valid because the list is not resized while they are held.
    std::vector<SupportPlacement *> left;
    for (SupportPlacement &s : supports) {
        if (s.isPipeSaddle())
            left.push_back(&s);
    }
    if (left.empty())
        return;
    // The saddle with the smallest x gets route order 1; on a tie, the first in list order wins.
    auto start = std::min_element(left.begin(), left.end(),
                                  [](auto *a, auto *b) { return a->xMm < b->xMm; });
    std::iter_swap(left.begin(), start);
    // Greedy walk: after numbering left[i], the nearest remaining saddle in 3D is swapped into
    // position i + 1, so it is numbered next. With saddles at x = 5000, 100 and 3000 on one line,
    // the orders become 100 → 1, 3000 → 2 and 5000 → 3. Searching the rest each step makes the
    // walk quadratic in the number of saddles.
    for (size_t i = 0; i < left.size(); ++i) {
        left[i]->routeOrder = int(i) + 1;
        const SupportPlacement &at = *left[i];
        const auto distance = [&at](const SupportPlacement *s) {
            return std::hypot(s->xMm - at.xMm, s->yMm - at.yMm, s->zMm - at.zMm);
        };
        auto next = std::min_element(left.begin() + qsizetype(i) + 1, left.end(),
                                     [&](auto *a, auto *b) { return distance(a) < distance(b); });
        // At the last saddle the range is empty and min_element returns end, so no swap happens.
        if (next != left.end())
            std::iter_swap(left.begin() + qsizetype(i) + 1, next);
    }
}

// Supports spread over the six surfaces, one in ten a pipe saddle, the same for every run.
QList<SupportPlacement> crowdedSupports(int count, RouteOrder order = RouteOrder::alongPipe)
{
    const Room &room = bigRoom();
    // The fixed seed gives the same supports on every run; count only decides how many are drawn.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> unit(0.02, 0.98);
    QList<SupportPlacement> supports;
    supports.reserve(count);
    for (int i = 0; i < count; ++i) {
        SupportPlacement s;
        s.id = QStringLiteral("support-%1").arg(i);
        s.roomId = room.id;
        s.label = QStringLiteral("S%1").arg(i + 1);
        s.surface = allMountSurfaces()[i % 6];
        s.xMm = unit(random) * room.lengthMm;
        s.yMm = unit(random) * room.widthMm;
        s.zMm = unit(random) * room.heightMm;
        // Pins the coordinate that the mounting surface fixes, overwriting that axis's random
        // value.
        switch (s.surface) {
        case MountSurface::floor:
            s.zMm = 0;
            break;
        case MountSurface::ceiling:
            s.zMm = room.heightMm;
            break;
        case MountSurface::xMin:
            s.xMm = 0;
            break;
        case MountSurface::xMax:
            s.xMm = room.lengthMm;
            break;
        case MountSurface::yMin:
            s.yMm = 0;
            break;
        case MountSurface::yMax:
            s.yMm = room.widthMm;
            break;
        }
        s.plateLengthMm = 200 + 100 * unit(random);
        s.plateWidthMm = 120 + 80 * unit(random);
        // Rotations cycle through 0, 15, 30 and 45 degrees.
        s.rotationDeg = (i % 4) * 15;
        // One support in ten (i = 0, 10, 20, …) is a saddle. Its route order i / 10 + 1 follows
        // list order; RouteOrder::zigzag keeps it, and numberSaddlesAlongPipe replaces it
        // otherwise.
        if (i % 10 == 0) {
            s.kind = SupportKind::pipeSaddle;
            s.supportHeightMm = 600;
            s.pipeDiameterMm = 114.3;
            s.routeOrder = i / 10 + 1;
        }
        supports.append(s);
    }
    if (order == RouteOrder::alongPipe)
        numberSaddlesAlongPipe(supports);
    return supports;
}

// Turns on details and the pipe route at zoom 1.3 and selects the middle support, so supports must
// not be empty.
TechnicalViewState benchState(TechnicalViewMode mode, const QList<SupportPlacement> &supports)
{
    TechnicalViewState state;
    state.mode = mode;
    state.zoom = 1.3;
    state.showDetails = true;
    state.showPipeRoute = true;
    state.selectedId = supports[supports.size() / 2].id;
    return state;
}

// Each frame builds a new painter, as every change of the view does.
void paintFrames(benchmark::State &state, TechnicalViewMode mode,
                 RouteOrder order = RouteOrder::alongPipe)
{
    // state.range(0) is the Arg value, the number of supports. The supports and the view are built
    // before the timed loop.
    const QList<SupportPlacement> supports = crowdedSupports(int(state.range(0)), order);
    const TechnicalViewState view = benchState(mode, supports);
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const TechnicalPainter painter(bigRoom(), supports, view, SurfacePalette(),
                                       TechnicalColors::dark(), Strings());
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        painter.paint(p, QSizeF(image.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintPerspective(benchmark::State &state)
{
    paintFrames(state, TechnicalViewMode::perspective);
}

void BM_PaintPerspectiveZigzagRoute(benchmark::State &state)
{
    paintFrames(state, TechnicalViewMode::perspective, RouteOrder::zigzag);
}

void BM_PaintTop(benchmark::State &state)
{
    paintFrames(state, TechnicalViewMode::top);
}

// Computes the labels once and times only placePlateNumbers. The placed counter reports how many
// numbers the last iteration placed.
void BM_PlaceNumbersPerspective(benchmark::State &state)
{
    const QList<SupportPlacement> supports = crowdedSupports(int(state.range(0)));
    const TechnicalPainter painter(bigRoom(), supports,
                                   benchState(TechnicalViewMode::perspective, supports),
                                   SurfacePalette(), TechnicalColors::dark(), Strings());
    const QSizeF size(1400, 900);
    const TechnicalPainter::Labels labels = painter.plateLabels(size);
    qsizetype placed = 0;
    for (auto _ : state) {
        const QList<PlacedNumber> numbers
            = placePlateNumbers(labels.labels, labels.textSizes, size);
        placed = numbers.size();
        benchmark::DoNotOptimize(numbers.constData());
    }
    state.counters["placed"] = double(placed);
}

// A reference frame of plain drawing work (1,000 turned quads, 1,000 short texts, 1,000 dashed
// lines, 3,000 dots), timed in the same run so that figures from a busy machine can be judged.
void BM_ReferenceFrame(benchmark::State &state)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0, 1400), y(0, 900), turn(0, 6.28);
    // One random point, angle and text per item; the quad, line and text passes each draw every
    // item.
    struct Item
    {
        QPointF at;
        double angle;
        QStaticText text;
    };
    std::vector<Item> items;
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    for (int i = 0; i < 1000; ++i) {
        QStaticText text(QString::number(i + 1));
        // Preparing lays the text out once, so the timed loop measures drawing and not text
        // layout.
        text.prepare(QTransform(), font);
        items.push_back({QPointF(x(random), y(random)), turn(random), text});
    }
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    QPen dashed(Qt::gray, 0.9);
    // QPen dash lengths are in units of the pen width, so dividing by 0.9 gives 6 px dashes and 4
    // px gaps.
    dashed.setDashPattern({6 / 0.9, 4 / 0.9});
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(image.rect(), QColor(16, 21, 25));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 120, 60));
        // Dots go 70 per row at 20 px spacing. The last dot, i = 2999, lands at row 42, column 59,
        // that is (1180, 840), inside the 1400 × 900 image.
        for (int i = 0; i < 3000; ++i) {
            const int row = i / 70;
            p.drawEllipse(QPointF(20 * (i % 70), 20 * row), 0.65, 0.65);
        }
        p.setBrush(QColor(233, 163, 92));
        for (const Item &item : items) {
            // Corners of a square turned by angle around item.at. At angle 0, c = 8 and s = 0 give
            // corners (±8, ±8), a 16 px square.
            const double c = std::cos(item.angle) * 8, s = std::sin(item.angle) * 8;
            const QPointF quad[4]
                = {item.at + QPointF(-c + s, -s - c), item.at + QPointF(c + s, s - c),
                   item.at + QPointF(c - s, s + c), item.at + QPointF(-c - s, -s + c)};
            p.drawConvexPolygon(quad, 4);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(dashed);
        for (const Item &item : items)
            p.drawLine(item.at,
                       item.at + QPointF(60 * std::cos(item.angle), 60 * std::sin(item.angle)));
        p.setFont(font);
        p.setPen(Qt::white);
        for (const Item &item : items)
            p.drawStaticText(item.at + QPointF(10, -6), item.text);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Every benchmark here uses this count with aggregates only, so the reference frame and the scenes
// are summarised the same way within one run.
constexpr int kRepetitions = 10;

BENCHMARK(BM_ReferenceFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// The perspective is timed at 1,000 and 4,000 supports; the zig-zag route and the top view only at
// 1,000.
BENCHMARK(BM_PaintPerspective)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintPerspectiveZigzagRoute)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintTop)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlaceNumbersPerspective)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // TAVOLUNE_BENCH_DUMP=folder saves one frame of each scene there, to look at what is timed.
    if (const QString folder = qEnvironmentVariable("TAVOLUNE_BENCH_DUMP"); !folder.isEmpty()) {
        // For each of the three scenes and both view modes, one PNG is saved, named like
        // bench_<mode>_1000.png or bench_<mode>_zigzag1000.png.
        for (int count : {0, 1000, 4000}) {
            // 0 stands for the zig-zag route of 1000 supports.
            const QList<SupportPlacement> supports
                = count == 0 ? crowdedSupports(1000, RouteOrder::zigzag) : crowdedSupports(count);
            for (TechnicalViewMode mode :
                 {TechnicalViewMode::perspective, TechnicalViewMode::top}) {
                QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                TechnicalPainter(bigRoom(), supports, benchState(mode, supports), SurfacePalette(),
                                 TechnicalColors::dark(), Strings())
                    .paint(p, QSizeF(image.size()));
                p.end();
                image.save(
                    QStringLiteral("%1/bench_%2_%3.png")
                        .arg(folder, valueName(mode),
                             count == 0 ? QStringLiteral("zigzag1000") : QString::number(count)));
            }
        }
    }
    // The dump above runs before the benchmark arguments are parsed, so it is written even when
    // they are then rejected.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
