// The template library's two costs: one frame of a turning 3D preview (with its blurred shadow,
// next to the same frame without it) and opening the library until its cards are painted, with
// 300 templates next to 3.
//
//   QT_QPA_PLATFORM=offscreen build-release/bench/templates/template_bench

#include "app/shell/library/library_section.h"
#include "app/shell/library/template_library_state.h"
#include "app/shell/library/template_list.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "sqlite/native_sqlite_service.h"
#include "technical_view/plate_3d_painter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <memory>

using namespace tavolune;

namespace {

// One fixed plate template: it is both the preview's subject and the base of every template that
// Library adds, which then changes its id, name and a few sizes by index.
SupportTemplate plateWith24Holes()
{
    SupportTemplate t;
    t.id = QStringLiteral("bench-plate");
    t.name = QStringLiteral("Platine 24 trous");
    t.lengthMm = 400;
    t.widthMm = 250;
    t.thicknessMm = 12;
    t.holeCount = 24;
    t.holeDiameterMm = 14;
    t.spacingXmm = 340;
    t.spacingYmm = 190;
    return t;
}

// Each iteration is one step of a drag: the angles move as a mouse would move them.
void previewFrame(benchmark::State &state, bool shadow)
{
    // One image serves every iteration; the fill below clears it first, so no frame is drawn over
    // the previous one.
    QImage image(600, 360, QImage::Format_ARGB32_Premultiplied);
    const SupportTemplate t = plateWith24Holes();
    // Both angles advance on each iteration, 0.01 and 0.02, so no two frames share a view: after
    // 100 iterations alpha is 0.44 and beta is 2.24.
    double alpha = -0.56;
    double beta = 0.24;
    for (auto _ : state) {
        alpha += 0.01;
        beta += 0.02;
        image.fill(QColor::fromRgba(0xFF101519));
        // The painter is made inside the loop and ended before DoNotOptimize, so all painting is
        // finished before the bits are read.
        QPainter painter(&image);
        const Plate3DPainter plate(t, alpha, beta);
        // paint gets only the size and draws the full frame; the other branch draws just the model
        // from the same scene, so the gap between the two figures is what paint adds beyond the
        // model.
        if (shadow) {
            plate.paint(painter, QSizeF(600, 360));
        } else {
            plate.paintModel(painter, plate.scene(QSizeF(600, 360)));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PreviewDragFrameWithShadow(benchmark::State &state)
{
    previewFrame(state, true);
}

void BM_PreviewDragFrameWithoutShadow(benchmark::State &state)
{
    previewFrame(state, false);
}

// Pumps the event loop in 5 ms slices until done() holds; it returns false once 20 s have passed,
// checked only between slices.
template<typename Done>
bool runUntil(Done done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Flags that its watched object received a paint event; the flag is never reset, so each iteration
// makes a new spy, and the event still goes on to its target.
class PaintSpy final : public QObject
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

// A database folder holding `count` templates (the two seeded ones among them).
struct Library
{
    // The folder is declared first, so it exists before the service opens its path and is
    // destroyed after it.
    QTemporaryDir dir;
    std::unique_ptr<host::NativeSqliteService> service;
    std::shared_ptr<LocalStore> store;

    explicit Library(int count)
    {
        service = std::make_unique<host::NativeSqliteService>(dir.path());
        store = LocalStore::open(*service).result();
        // Only the templates missing from count are added to what a fresh store already holds;
        // when that already reaches count, none are added.
        const int seeded = int(store->supportTemplates().result().size());
        for (int i = seeded; i < count; ++i) {
            SupportTemplate t = plateWith24Holes();
            t.id = QStringLiteral("bench-%1").arg(i);
            // Names are padded to three digits, i = 7 giving "Modèle 007"; lengths run 200 to 399,
            // hole counts 0 to 24, and every index divisible by 3 becomes a pipe saddle.
            t.name = QStringLiteral("Modèle %1").arg(i, 3, 10, QLatin1Char('0'));
            t.lengthMm = 200 + i % 200;
            t.holeCount = i % 25;
            if (i % 3 == 0) {
                t.kind = SupportKind::pipeSaddle;
                t.supportHeightMm = 300;
                t.pipeDiameterMm = 114.3;
            }
            store->saveSupportTemplate(t).waitForFinished();
        }
    }
};

void BM_OpenLibraryUntilPainted(benchmark::State &state)
{
    // The library is filled once, outside the loop, so filling the store is never timed.
    Library library(int(state.range(0)));
    ShellInputs inputs;
    inputs.store = library.store;
    inputs.strings = Strings::load(QStringLiteral("fr"));
    for (auto _ : state) {
        // A new scroll area on each iteration takes ownership of the section and deletes it at the
        // iteration's end, so every open starts from nothing.
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(1400, 900);
        area.show();
        QElapsedTimer timer;
        // The timer starts after the area is shown, so it covers building the section, its load
        // and the list's paint.
        timer.start();
        auto *section = new LibrarySection(inputs, true);
        area.setWidget(section);
        PaintSpy spy;
        section->list()->viewport()->installEventFilter(&spy);
        // Done needs both the loaded state and a paint of the list's viewport.
        const bool done = runUntil([&] {
            return section->state()->load() == TemplateLibraryState::Load::loaded && spy.painted;
        });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!done)
            state.SkipWithError("the library was not painted");
        // The counter is set on every iteration, so the last iteration's value is reported.
        state.counters["previews"] = section->list()->cardDelegate()->renderedPreviews();
    }
}

} // namespace

BENCHMARK(BM_PreviewDragFrameWithShadow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PreviewDragFrameWithoutShadow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Manual time with a fixed 10 iterations for each library size, 3 and 300 templates; each time is
// the iteration's own timer.
BENCHMARK(BM_OpenLibraryUntilPainted)
    ->Arg(3)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    // The application is made before any widget; it takes argc by reference and may remove its own
    // options before the benchmark library reads the rest.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
