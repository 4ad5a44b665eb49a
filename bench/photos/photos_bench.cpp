// Taking in photos against decoding and resizing the same files alone, alternated in each round
// so both meet the same machine load; medians and spread in milliseconds. Then the import as the
// interface starts it (one pool job per file) with a timer on the interface thread that records
// its longest wait between two ticks.

#include "core/database/local_store.h"
#include "services/photos/photo_import.h"
#include "sqlite/native_sqlite_service.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// A store with one support to hang the photos on.
struct Store
{
    QTemporaryDir dir;
    std::shared_ptr<LocalStore> store;

    Store()
    {
        host::NativeSqliteService sqlite(dir.path());
        store = LocalStore::open(sqlite).result();
        SupportPlacement support;
        support.id = QStringLiteral("demo-bench-support");
        support.roomId = QStringLiteral("demo-room");
        support.label = QStringLiteral("Bench");
        support.plateLengthMm = 200;
        support.plateWidthMm = 120;
        store->saveSupport(support).waitForFinished();
    }
    ~Store() { store->close().waitForFinished(); }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// One thread each, file after file: the work itself, without the pool's parallelism.
void BM_ImportAgainstDecodeAndResize(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    std::vector<double> alone, import, ratio, store_ms, takeIn;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : fixture.files) {
            const QImage image
                = PhotoImport::decodeScaled(readWhole(path), path, SupportPhoto::kMaxLongSide);
            benchmark::DoNotOptimize(image);
        }
        alone.push_back(timer.nsecsElapsed() / 1e6);

        Store store;
        double storing = 0;
        timer.start();
        for (const QString &path : fixture.files) {
            const SupportPhoto photo = PhotoImport::fromFile(path);
            QElapsedTimer insert;
            insert.start();
            store.store->addSupportPhotos(QStringLiteral("demo-bench-support"), {photo})
                .waitForFinished();
            storing += insert.nsecsElapsed() / 1e6;
        }
        import.push_back(timer.nsecsElapsed() / 1e6);
        store_ms.push_back(storing);
        takeIn.push_back((import.back() - storing) / alone.back());
        ratio.push_back(import.back() / alone.back());
    }
    state.counters["alone_ms"] = median(alone);
    state.counters["alone_min_ms"] = *std::min_element(alone.begin(), alone.end());
    state.counters["alone_max_ms"] = *std::max_element(alone.begin(), alone.end());
    state.counters["import_ms"] = median(import);
    state.counters["import_min_ms"] = *std::min_element(import.begin(), import.end());
    state.counters["import_max_ms"] = *std::max_element(import.begin(), import.end());
    state.counters["ratio"] = median(ratio);
    // The same without the database's commits (one per photo, each waiting for the disk).
    state.counters["store_ms"] = median(store_ms);
    state.counters["ratio_without_store"] = median(takeIn);
    state.counters["files_MB"] = double(fixture.bytes) / 1e6;
}

// As the interface starts it: one pool job per file, the results stored as they come, while a
// 5 ms timer on this thread notes its longest wait.
void BM_InterfaceStallDuringImport(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    std::vector<double> stalls, walls;
    for (auto _ : state) {
        Store store;
        QEventLoop loop;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        int pending = int(fixture.files.size());
        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        ticker.start();
        std::vector<std::unique_ptr<QFutureWatcher<SupportPhoto>>> watchers;
        for (const QString &path : fixture.files) {
            auto watcher = std::make_unique<QFutureWatcher<SupportPhoto>>();
            QFutureWatcher<SupportPhoto> *w = watcher.get();
            QObject::connect(w, &QFutureWatcherBase::finished, [&, w] {
                // The interface hands the photo to the store and does not wait for it.
                store.store->addSupportPhotos(QStringLiteral("demo-bench-support"), {w->result()});
                if (--pending == 0)
                    loop.quit();
            });
            w->setFuture(PhotoImport::fromFileInBackground(path));
            watchers.push_back(std::move(watcher));
        }
        loop.exec();
        ticker.stop();
        store.store->supportPhotoCounts(QStringLiteral("demo-room")).waitForFinished();
        walls.push_back(wall.nsecsElapsed() / 1e6);
        // The ticks' own 5 ms are not a stall.
        stalls.push_back(std::max(0.0, longest - 5));
    }
    state.counters["longest_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["stall_median_ms"] = median(stalls);
    state.counters["wall_ms"] = median(walls);
}

} // namespace

BENCHMARK(BM_ImportAgainstDecodeAndResize)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterfaceStallDuringImport)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
