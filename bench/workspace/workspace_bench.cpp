// The workspace on a room of 1,000 supports, each figure next to its baseline timed in the same
// run: the store work and the painter frames the screen cannot do without.
//
//   QT_QPA_PLATFORM=offscreen build/bench/workspace/workspace_bench
//       --benchmark_enable_random_interleaving=true          (one command line)
//
// Interleaving the repetitions puts each figure and its baseline under the same machine load.
//
// Pairs (screen / baseline, with the ratio each must stay under):
//   OpenToFirstCompletePaint / ReadSupportsAndDetailedFrame   1.5 (1,000 supports), 2 (10)
//     (the open as the user meets it: the shell idle before, the screen made ahead; the
//     OpenCold figures beside it have none made ahead and no target)
//   DragStep                 / FrameWithoutDetails            1.25
//   UndoByKey                / ReplaceSupportsAndFrame        1.5
//   TypedMove                / SaveReadAndFrame               1.5
//   RotationPreviewStep      / DetailedFrameWithSelection     1.25

#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/project_shell_host.h"
#include "app/shell/projects/workspace_opener.h"
#include "app/widgets/page_stack.h"
#include "app/workspace/details_sheet.h"
#include "app/workspace/drawing_area.h"
#include "app/workspace/inspector.h"
#include "app/workspace/rotation_editor.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "bench/workspace/crowded_supports.h"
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
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace tavolune;

namespace {

constexpr int kSupportCount = 1000;
constexpr QSize kWindowSize(1600, 1000);

// Runs the event loop until done() holds; false after five seconds.
template<typename Done>
bool runUntil(Done done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

template<typename T>
T await(QFuture<T> future)
{
    if (!runUntil([&] { return future.isFinished(); }))
        qFatal("store operation did not finish");
    if constexpr (!std::is_void_v<T>)
        return future.result();
    else
        future.waitForFinished();
}

// Counts the paints of every technical drawing in the application: the drawing may be built
// after the filter is installed, and its first paint must not slip by.
class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<TechnicalView *>(watched))
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

PaintCounter &paintCounter()
{
    static PaintCounter *counter = [] {
        auto *c = new PaintCounter;
        qApp->installEventFilter(c);
        return c;
    }();
    return *counter;
}

// One store with the room of 1,000 supports, shared by every benchmark of the run.
struct Bench
{
    QTemporaryDir folder;
    std::unique_ptr<host::NativeSqliteService> sqlite;
    std::shared_ptr<LocalStore> store;
    Project project;
    Room room{QStringLiteral("room-bench"),
              QStringLiteral("project-bench"),
              QStringLiteral("Hall"),
              20000,
              12000,
              4000};
    QList<SupportPlacement> supports;
    // A small room in a project of its own: what opening costs when the room costs little.
    Project smallProject;
    Room smallRoom{QStringLiteral("room-small"),
                   QStringLiteral("project-small"),
                   QStringLiteral("Local"),
                   6000,
                   4000,
                   3000};
    QList<SupportPlacement> smallSupports;
    QSize drawingSize; // of the wide layout's drawing, measured once on a real screen
    Strings strings = Strings::load(QStringLiteral("fr"));

    Bench()
    {
        sqlite = std::make_unique<host::NativeSqliteService>(folder.path());
        store = await(LocalStore::open(*sqlite));
        project.id = room.projectId;
        project.name = QStringLiteral("Banc d’essai");
        project.status = QStringLiteral("in_progress");
        await(store->createProjectWithRoom(project, room));
        supports = bench::crowdedSupports(room, kSupportCount);
        await(store->replaceSupports(room.id, supports));
        // The order the store reads them in, which is what the screen shows.
        supports = await(store->supports(room.id));
        smallProject = project;
        smallProject.id = smallRoom.projectId;
        QList<SupportPlacement> few = bench::crowdedSupports(smallRoom, 10);
        for (SupportPlacement &support : few)
            support.id.replace(QStringLiteral("bench"), QStringLiteral("small"));
        await(store->insertProjectWithRooms(smallProject, {smallRoom}, few));
        smallSupports = await(store->supports(smallRoom.id));
    }

    // The room of count supports: 1,000 or 10.
    const Room &roomOf(int count) const { return count == kSupportCount ? room : smallRoom; }

    WorkspaceInputs inputs(int count = kSupportCount) const
    {
        WorkspaceInputs in;
        in.project = count == kSupportCount ? project : smallProject;
        in.room = roomOf(count);
        in.store = store;
        in.unit = MeasureUnit::mm;
        in.onChanged = [] {
        };
        in.strings = strings;
        return in;
    }
};

Bench &bench()
{
    static Bench *instance = new Bench;
    return *instance;
}

// A shown, loaded workspace whose drawing has painted all the supports.
struct OpenScreen
{
    std::unique_ptr<WorkspaceScreen> screen;
    TechnicalView *drawing = nullptr;

    OpenScreen()
    {
        screen = std::make_unique<WorkspaceScreen>(bench().inputs(), kWindowSize.width());
        screen->resize(kWindowSize);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        const bool ready = runUntil([&] {
            return !screen->state()->loading() && screen->desktopDrawing()
                   && screen->desktopDrawing()->drawing()->painter()
                   && screen->desktopDrawing()->drawing()->painter()->supports().size()
                          == kSupportCount;
        });
        if (!ready)
            qFatal("the workspace did not load");
        drawing = screen->desktopDrawing()->drawing();
        bench().drawingSize = drawing->size();
        settle();
    }
    ~OpenScreen()
    {
        settle();
        screen.reset();
        QCoreApplication::processEvents();
    }
    void settle() const
    {
        runUntil([&] { return screen->state()->pendingOperations() == 0; });
        // Lets the repaints the last change asked for happen outside the measure.
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Runs the event loop until the drawing has painted after the given count.
    bool repaintedAfter(int paints) const
    {
        return runUntil([&] { return paintCounter().paints > paints; });
    }
};

// One frame of the painter alone, with the view the screen shows at that moment (the selected
// support draws its marks and guides too).
void paintFrame(const QList<SupportPlacement> &supports, bool details, QImage &image,
                const QString &selectedId = {}, const Room *room = nullptr)
{
    TechnicalViewState view;
    view.mode = TechnicalViewMode::perspective;
    view.showDetails = details;
    view.selectedId = selectedId;
    const TechnicalPainter painter(room ? *room : bench().room, supports, view, SurfacePalette(),
                                   TechnicalColors::dark(), bench().strings);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter.paint(p, QSizeF(image.size()));
    p.end();
    benchmark::DoNotOptimize(image.constBits());
}

QImage frameImage()
{
    if (!bench().drawingSize.isValid()) {
        OpenScreen open;
        bench().drawingSize = open.drawing->size();
    }
    return QImage(bench().drawingSize, QImage::Format_ARGB32_Premultiplied);
}

// ---- Open ----------------------------------------------------------------------------------

// The application's window around the workspace: the page stack with an idle page under it,
// where the opener keeps its screen made ahead as the running program does.
struct OpenWindow
{
    std::unique_ptr<PageStack> pages = std::make_unique<PageStack>();
    ProjectListState list{shellInputs(), &host};

    struct NoHost final : ProjectShellHost
    {
        void showNotice(const QString &) override {}
        QFuture<std::optional<Room>> chooseRoom(const QList<Room> &) override { return {}; }
        QFuture<std::optional<ProjectDraft>> askNewProject(MeasureUnit) override { return {}; }
        QFuture<bool> confirmDelete(const Project &) override { return {}; }
        QFuture<void> openWorkspace(const Project &, const Room &) override { return {}; }
    } host;

    static ShellInputs shellInputs()
    {
        ShellInputs inputs;
        inputs.store = bench().store;
        inputs.language = bench().strings.languageCode();
        inputs.unit = MeasureUnit::mm;
        inputs.strings = bench().strings;
        return inputs;
    }

    OpenWindow()
    {
        auto *shell = new QWidget;
        shell->setAttribute(Qt::WA_StyledBackground);
        pages->setBasePage(shell);
        pages->resize(kWindowSize);
        pages->show();
        QApplication::setActiveWindow(pages.get());
        keepWorkspaceReady(*pages, shellInputs());
    }

    WorkspaceSpare &spare() const { return WorkspaceSpare::of(*pages); }

    // The shell shown alone and idle; with madeAhead, once the opener has made its screen as it
    // does after a paint, without it with no screen made ahead.
    void idle(bool madeAhead)
    {
        pages->popAll();
        // No event loop runs here to delete what was closed: the program's would have by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pages->update();
        if (!runUntil([&] { return spare().spare() != nullptr; }))
            qFatal("no workspace was made ahead");
        // Taken away once made: the opener waits for no other one until the next open.
        if (!madeAhead)
            delete spare().take(spare().spare()->inputs());
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

OpenWindow &openWindow()
{
    static OpenWindow *window = new OpenWindow;
    return *window;
}

// From the request to open the room, as the project card's click makes it, to the first paint
// of the drawing with every support of the room.
void measureOpen(benchmark::State &state, bool madeAhead)
{
    paintCounter();
    const int count = int(state.range(0));
    OpenWindow &window = openWindow();
    const Bench &b = bench();
    const Project &project = count == kSupportCount ? b.project : b.smallProject;
    for (auto _ : state) {
        window.idle(madeAhead); // outside the measure: the iteration's time is the timer's
        QElapsedTimer timer;
        timer.start();
        const int paintsBefore = paintCounter().paints;
        pushWorkspace(*window.pages, OpenWindow::shellInputs(), project, b.roomOf(count),
                      window.list);
        auto *screen = qobject_cast<WorkspaceScreen *>(window.pages->topPage());
        int paintsAtLoad = -1;
        const bool done = screen && runUntil([&] {
                              if (paintsAtLoad < 0 && !screen->state()->loading())
                                  paintsAtLoad = std::max(paintsBefore, paintCounter().paints - 1);
                              if (paintsAtLoad < 0 || !screen->desktopDrawing())
                                  return false;
                              const TechnicalPainter *painter
                                  = screen->desktopDrawing()->drawing()->painter();
                              return painter && painter->supports().size() == count
                                     && paintCounter().paints > paintsAtLoad;
                          });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!done) {
            state.SkipWithError("no complete paint");
            break;
        }
        runUntil([&] { return screen->state()->pendingOperations() == 0; });
    }
    window.pages->popAll();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// As the user opens a room: the shell was idle before, and the opener had its screen ready.
void BM_OpenToFirstCompletePaint(benchmark::State &state)
{
    measureOpen(state, true);
}

// The same open with no screen made ahead: a room opened at once after start-up, or after
// another open within the moment the next screen takes to be made.
void BM_OpenColdToFirstCompletePaint(benchmark::State &state)
{
    measureOpen(state, false);
}

void BM_ReadSupportsAndDetailedFrame(benchmark::State &state)
{
    QImage image = frameImage();
    const Room &room = bench().roomOf(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<SupportPlacement> supports = await(bench().store->supports(room.id));
        paintFrame(supports, true, image, {}, &room);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// ---- Drag ----------------------------------------------------------------------------------

void BM_DragStep(benchmark::State &state)
{
    OpenScreen open;
    TechnicalView *view = open.drawing;
    QPointF at(view->width() / 2.0, view->height() / 2.0);
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // Past the drag distance once, so every measured step is a gesture update.
    at += QPointF(QApplication::startDragDistance() + 10, 0);
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    open.repaintedAfter(paintCounter().paints);
    int step = 0;
    for (auto _ : state) {
        at += QPointF((++step % 2) ? 4 : -4, 0); // back and forth, so the view stays comparable
        QElapsedTimer timer;
        timer.start();
        const int paints = paintCounter().paints;
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        const bool done = open.repaintedAfter(paints);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!done)
            state.SkipWithError("no repaint");
    }
    if (!open.screen->state()->interacting())
        state.SkipWithError("the mouse did not start a gesture");
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

void BM_FrameWithoutDetails(benchmark::State &state)
{
    QImage image = frameImage();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        paintFrame(bench().supports, false, image);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// ---- Undo ----------------------------------------------------------------------------------

void BM_UndoByKey(benchmark::State &state)
{
    OpenScreen open;
    WorkspaceState *ws = open.screen->state();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // One step to undo: a typed move of a support, done and repainted before the measure.
        ws->moveSupportCoordinate(ws->supports().at(10), WorkspaceState::CoordinateAxis::x,
                                  QString::number(5000 + (++step % 2) * 10));
        open.settle();
        int paintsAtStore = -1;
        const QMetaObject::Connection stored = QObject::connect(
            ws, &WorkspaceState::storeChanged, [&] { paintsAtStore = paintCounter().paints; });
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(open.screen.get(), Qt::Key_Z, Qt::ControlModifier);
        const bool done
            = runUntil([&] { return paintsAtStore >= 0 && paintCounter().paints > paintsAtStore; });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QObject::disconnect(stored);
        if (!done)
            state.SkipWithError("Ctrl+Z did not undo and repaint");
    }
}

void BM_ReplaceSupportsAndFrame(benchmark::State &state)
{
    QImage image = frameImage();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        await(bench().store->replaceSupports(bench().room.id, bench().supports));
        paintFrame(bench().supports, true, image);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// ---- Typed move ----------------------------------------------------------------------------

void BM_TypedMove(benchmark::State &state)
{
    OpenScreen open;
    WorkspaceState *ws = open.screen->state();
    ws->select(ws->supports().at(10).id);
    open.settle();
    QLineEdit *x = open.screen->inspector()->coordinateField(0);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        x->setFocus();
        x->setText(QString::number(6000 + (++step % 2) * 10));
        int paintsAtStore = -1;
        const QMetaObject::Connection stored = QObject::connect(
            ws, &WorkspaceState::storeChanged, [&] { paintsAtStore = paintCounter().paints; });
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(x, Qt::Key_Return);
        const bool done
            = runUntil([&] { return paintsAtStore >= 0 && paintCounter().paints > paintsAtStore; });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QObject::disconnect(stored);
        if (!done)
            state.SkipWithError("Enter did not store, re-read and repaint");
        state.PauseTiming();
        open.settle();
        // The coordinate field is rebuilt after each move.
        x = open.screen->inspector()->coordinateField(0);
        state.ResumeTiming();
    }
}

void BM_SaveReadAndFrame(benchmark::State &state)
{
    QImage image = frameImage();
    SupportPlacement moved = bench().supports.at(10);
    int step = 0;
    for (auto _ : state) {
        moved.xMm = 6000 + (++step % 2) * 10;
        QElapsedTimer timer;
        timer.start();
        await(bench().store->saveSupport(moved));
        const QList<SupportPlacement> supports = await(bench().store->supports(bench().room.id));
        paintFrame(supports, true, image, moved.id);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// ---- Rotation preview ----------------------------------------------------------------------

void BM_RotationPreviewStep(benchmark::State &state)
{
    OpenScreen open;
    WorkspaceState *ws = open.screen->state();
    ws->select(ws->supports().at(10).id);
    open.settle();
    QSlider *slider = open.screen->inspector()->rotationEditor()->slider();
    slider->setSliderDown(true);
    int step = 0;
    for (auto _ : state) {
        const int position = -180 + 5 * (++step % 40); // every step a new angle on the 5° grid
        QElapsedTimer timer;
        timer.start();
        const int paints = paintCounter().paints;
        slider->setSliderPosition(position);
        const bool done = open.repaintedAfter(paints);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!done)
            state.SkipWithError("no repaint");
    }
    slider->setSliderDown(false);
    if (ws->undoSteps() != 1)
        state.SkipWithError("the drag was not one undo step");
}

void BM_DetailedFrameWithSelection(benchmark::State &state)
{
    QImage image = frameImage();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        paintFrame(bench().supports, true, image, bench().supports.at(10).id);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// The console's figures, then each pair's ratio of medians with both spreads, so that a run
// reads as the README quotes it.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate)
                m_figures[run.run_name.function_name + "/" + run.run_name.args][run.aggregate_name]
                    = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const struct
        {
            const char *screen;
            const char *baseline;
            double target;
        } pairs[] = {
            {"BM_OpenToFirstCompletePaint/1000", "BM_ReadSupportsAndDetailedFrame/1000", 1.5},
            {"BM_OpenToFirstCompletePaint/10", "BM_ReadSupportsAndDetailedFrame/10", 2},
            // No target: what an open costs when no screen was made ahead, for comparison.
            {"BM_OpenColdToFirstCompletePaint/1000", "BM_ReadSupportsAndDetailedFrame/1000", 0},
            {"BM_OpenColdToFirstCompletePaint/10", "BM_ReadSupportsAndDetailedFrame/10", 0},
            {"BM_DragStep/", "BM_FrameWithoutDetails/", 1.25},
            {"BM_UndoByKey/", "BM_ReplaceSupportsAndFrame/", 1.5},
            {"BM_TypedMove/", "BM_SaveReadAndFrame/", 1.5},
            {"BM_RotationPreviewStep/", "BM_DetailedFrameWithSelection/", 1.25},
        };
        for (const auto &pair : pairs) {
            const auto screen = m_figures.find(pair.screen);
            const auto baseline = m_figures.find(pair.baseline);
            if (screen == m_figures.end() || baseline == m_figures.end()
                || !screen->second.count("median") || !baseline->second.count("median")
                || baseline->second.at("median") <= 0)
                continue;
            const double median = screen->second.at("median");
            const double base = baseline->second.at("median");
            std::printf("%s %.2f ms (stddev %.2f) against %s %.2f ms (stddev %.2f): %.2fx ",
                        pair.screen, median, screen->second["stddev"], pair.baseline, base,
                        baseline->second["stddev"], median / base);
            if (pair.target > 0)
                std::printf("(target <= %.2f)\n", pair.target);
            else
                std::printf("(no screen made ahead)\n");
        }
    }

private:
    // By "function/arguments": the two rooms of the open are two figures.
    std::map<std::string, std::map<std::string, double>> m_figures;
};

void configure(benchmark::internal::Benchmark *b, int iterations)
{
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Iterations(iterations);
}

} // namespace

BENCHMARK(BM_OpenToFirstCompletePaint)->Arg(kSupportCount)->Apply([](auto *b) { configure(b, 5); });
BENCHMARK(BM_OpenColdToFirstCompletePaint)->Arg(kSupportCount)->Apply([](auto *b) {
    configure(b, 5);
});
BENCHMARK(BM_ReadSupportsAndDetailedFrame)->Arg(kSupportCount)->Apply([](auto *b) {
    configure(b, 5);
});
// The small room: 2 against its baseline.
BENCHMARK(BM_OpenToFirstCompletePaint)->Arg(10)->Apply([](auto *b) { configure(b, 20); });
BENCHMARK(BM_OpenColdToFirstCompletePaint)->Arg(10)->Apply([](auto *b) { configure(b, 20); });
BENCHMARK(BM_ReadSupportsAndDetailedFrame)->Arg(10)->Apply([](auto *b) { configure(b, 20); });
BENCHMARK(BM_DragStep)->Apply([](auto *b) { configure(b, 30); });
BENCHMARK(BM_FrameWithoutDetails)->Apply([](auto *b) { configure(b, 30); });
BENCHMARK(BM_UndoByKey)->Apply([](auto *b) { configure(b, 10); });
BENCHMARK(BM_ReplaceSupportsAndFrame)->Apply([](auto *b) { configure(b, 10); });
BENCHMARK(BM_TypedMove)->Apply([](auto *b) { configure(b, 10); });
BENCHMARK(BM_SaveReadAndFrame)->Apply([](auto *b) { configure(b, 10); });
BENCHMARK(BM_RotationPreviewStep)->Apply([](auto *b) { configure(b, 30); });
BENCHMARK(BM_DetailedFrameWithSelection)->Apply([](auto *b) { configure(b, 30); });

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
