// Taking in photos through the inspector's strip, as a user does with its button, against
// decoding and resizing the same files alone, alternated in each round so both meet the same
// machine load; and the interface thread's longest pause meanwhile. Medians and spread (max - min)
// in milliseconds.

#include "app/workspace/inspector.h"
#include "app/workspace/photo_strip.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "bench/import/sample_stats.h"
#include "bench/workspace/open_crowded_room.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/photos/photo_import.h"
#include "services/report/pdf_allocator.h"
#include "sqlite/native_sqlite_service.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

using namespace tavolune;

namespace {

constexpr int kPhotos = 50;
constexpr QSize kCameraSize(4000, 3000); // 12 megapixels

// Photos that compress like photos: smooth light, texture and grain, so the files weigh what a
// phone's do (3 to 5 MB), not what a flat picture would.
QByteArray cameraJpeg(int seed)
{
    QImage image(kCameraSize, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed) + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(48));
            line[x] = qRgb((x / 16 + seed * 7 + grain) & 0xFF, (y / 12 + grain) & 0xFF,
                           ((x ^ y) / 32 + grain) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

struct Fixture
{
    QTemporaryDir dir;
    QStringList files;
    qint64 bytes = 0;

    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

private:
    Fixture()
    {
        for (int i = 0; i < kPhotos; ++i) {
            const QString path
                = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            QFile file(path);
            const QByteArray jpeg = cameraJpeg(i);
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                throw std::runtime_error("cannot write the generated photos");
            bytes += jpeg.size();
            files.append(path);
        }
    }
};

using bench::median;
// The spread printed here is highest less lowest.
double spread(const std::vector<double> &values)
{
    return bench::range(values);
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Taking in 50 large photos on a loaded machine may take a while: two minutes before giving up.
constexpr int kPatienceMs = 120000;

template<typename Done>
bool runUntil(Done done, int limitMs = kPatienceMs)
{
    return bench::runUntil(done, limitMs);
}

template<typename T>
T await(QFuture<T> future)
{
    return bench::await(std::move(future), kPatienceMs);
}

// The system's chooser, answering the generated photos at once.
class PickingChooser final : public FileChooserService
{
public:
    QStringList picked;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &,
                                             const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QStringList>> openFiles(const QString &,
                                                  const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QStringList>(picked));
    }
};

// A room of a few supports, its workspace open at a desktop size: each round adds its photos to a
// support of its own through the inspector's button, as a user does.
struct OpenRoom
{
    static constexpr int kSupports = 12;

    QTemporaryDir folder;
    std::unique_ptr<host::NativeSqliteService> sqlite;
    std::shared_ptr<LocalStore> store;
    std::unique_ptr<WorkspaceScreen> screen;
    std::shared_ptr<PickingChooser> chooser = std::make_shared<PickingChooser>();
    int nextSupport = 0;

    OpenRoom()
    {
        sqlite = std::make_unique<host::NativeSqliteService>(folder.path());
        store = await(LocalStore::open(*sqlite));
        Project project;
        project.id = QStringLiteral("project-bench");
        project.name = QStringLiteral("Banc photos");
        project.status = QStringLiteral("in_progress");
        const Room room(QStringLiteral("room-bench"), project.id, QStringLiteral("Local"), 8000,
                        6000, 3000);
        await(store->createProjectWithRoom(project, room));
        QList<SupportPlacement> supports;
        for (int i = 0; i < kSupports; ++i) {
            SupportPlacement s;
            s.id = QStringLiteral("support-bench-%1").arg(i);
            s.roomId = room.id;
            s.label = QStringLiteral("S-%1").arg(i + 1);
            s.surface = MountSurface::floor;
            s.xMm = 500 + 500 * i;
            s.yMm = 1000 + 300 * (i % 4);
            s.plateLengthMm = 200;
            s.plateWidthMm = 120;
            supports.append(s);
        }
        await(store->replaceSupports(room.id, supports));
        chooser->picked = Fixture::instance().files;
        PlatformRegistry::instance().registerFileChooser(chooser);

        WorkspaceInputs in;
        in.project = project;
        in.room = room;
        in.store = store;
        in.strings = Strings::load(QStringLiteral("fr"));
        screen = std::make_unique<WorkspaceScreen>(in, 1600);
        screen->resize(1600, 1000);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        if (!runUntil([&] { return !screen->state()->loading(); }, 10000))
            qFatal("the workspace did not load");
    }

    ~OpenRoom()
    {
        screen.reset();
        PlatformRegistry::instance().clear();
        await(store->close());
    }

    // Selects a support without photos and answers its strip.
    PhotoStrip *nextStrip()
    {
        if (nextSupport == kSupports)
            qFatal("no support left without photos");
        const QString id = QStringLiteral("support-bench-%1").arg(nextSupport++);
        screen->state()->select(id);
        PhotoStrip *strip = nullptr;
        if (!runUntil(
                [&] {
                    strip = screen->inspector()->findChild<PhotoStrip *>();
                    return strip && strip->shownSupportId() == id;
                },
                10000))
            qFatal("the inspector did not show the support");
        quietFor(100);
        return strip;
    }

    static void quietFor(int ms)
    {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// The interface thread's longest wait between two ticks of a short timer, the ticks' own
// interval taken off. PHOTOS_BENCH_TRACE=1 prints every wait above 15 ms and when it ended.
class StallProbe
{
public:
    static constexpr int kTickMs = 2;

    StallProbe()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(kTickMs);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const double gap = m_sinceTick.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, gap);
            if (qEnvironmentVariableIsSet("PHOTOS_BENCH_TRACE") && gap > 15)
                std::fprintf(stderr, "gap %.1f ms at %lld ms\n", gap,
                             static_cast<long long>(m_sinceStart.elapsed()));
            m_sinceTick.restart();
        });
        m_sinceStart.start();
        m_sinceTick.start();
        m_ticker.start();
    }

    double stop()
    {
        m_ticker.stop();
        return std::max(0.0, m_longest - kTickMs);
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick, m_sinceStart;
    double m_longest = 0;
};

// Alternated in each round so all meet the same load: the decoding and resizing alone, file after
// file on one thread of the photos' pool; the inspector's button pressed with the same files
// picked, until the strip shows them all, with a StallProbe on the interface thread; and, as the
// machine's own share of those pauses, the same probe over an idle event loop for as long.
void BM_TakeInThroughTheStrip(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    OpenRoom room;
    std::vector<double> alone, import, ratio, stalls, idleStalls;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QtConcurrent::run(PhotoImport::pool(), [&fixture] {
            for (const QString &path : fixture.files) {
                const QImage image
                    = PhotoImport::decodeScaled(readWhole(path), path, SupportPhoto::kMaxLongSide);
                benchmark::DoNotOptimize(image);
            }
        }).waitForFinished();
        alone.push_back(timer.nsecsElapsed() / 1e6);

        PhotoStrip *strip = room.nextStrip();
        StallProbe probe;
        timer.start();
        strip->addButton()->click();
        const bool shown = runUntil([&] {
            return !room.screen->state()->addingPhotos()
                   && strip->model()->rowCount() == fixture.files.size()
                   && strip->view()->isVisible();
        });
        import.push_back(timer.nsecsElapsed() / 1e6);
        // What the end of the import still asks of the interface (the list, the notice, the
        // thumbnails painted) counts too.
        OpenRoom::quietFor(300);
        stalls.push_back(probe.stop());
        if (!shown)
            qFatal("the photos were not taken in");
        ratio.push_back(import.back() / alone.back());

        StallProbe idle;
        OpenRoom::quietFor(int(import.back()) + 300);
        idleStalls.push_back(idle.stop());
    }
    state.counters["alone_ms"] = median(alone);
    state.counters["alone_spread_ms"] = spread(alone);
    state.counters["import_ms"] = median(import);
    state.counters["import_spread_ms"] = spread(import);
    state.counters["ratio"] = median(ratio);
    state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
    state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
    state.counters["stall_median_ms"] = median(stalls);
    state.counters["stall_spread_ms"] = spread(stalls);
    state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["idle_stall_median_ms"] = median(idleStalls);
    state.counters["idle_stall_max_ms"] = *std::max_element(idleStalls.begin(), idleStalls.end());
    state.counters["files_MB"] = double(fixture.bytes) / 1e6;
}

} // namespace

BENCHMARK(BM_TakeInThroughTheStrip)->Iterations(7)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The allocator as the application sets it at its start: large blocks stay on the heap.
    report::keepPdfBuffersOnHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
