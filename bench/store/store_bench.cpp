// The store's replaceSupports and supports(roomId) on a room of 1,000 supports, each next to a
// raw SQLite C API baseline in the same run: one prepared statement in one transaction.
//
//   build-release/bench/store/store_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true

#include "core/database/local_store.h"
#include "core/support_placement.h"
#include "sqlite/native_sqlite_service.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace tavolune;

namespace {

// Number of supports in every window and the row count both read benchmarks check. The write
// benchmarks step the window by half of it, 500.
constexpr int kSupports = 1000;
// The store's room and the raw baseline's room share this id, so both databases hold their rows
// under the same room.
const QString kRoom = QStringLiteral("bench-room");

// Builds support n from n alone, except xMm, which also adds shift, so the same n with a new shift
// is an update of an existing row. For n = 20: surface index 2, x = 100 + 20*10 + shift = 300 +
// shift, y = 400, z = 200, rotation 0, and a pipe saddle with route order 2.
SupportPlacement makeSupport(int n, double shift)
{
    SupportPlacement s;
    s.id = QStringLiteral("support-%1").arg(n);
    s.roomId = kRoom;
    s.label = QStringLiteral("P%1").arg(n);
    // n % 6 cycles through the first six entries of allMountSurfaces(), so that list must hold at
    // least six.
    s.surface = allMountSurfaces()[n % 6];
    s.xMm = 100 + n % 50 * 10 + shift;
    s.yMm = 200 + n % 40 * 10;
    s.zMm = n % 3 * 100;
    s.plateLengthMm = 240;
    s.plateWidthMm = 160;
    s.plateThicknessMm = 12;
    s.holeDiameterMm = 14;
    s.spacingXmm = 180;
    s.spacingYmm = 100;
    s.rotationDeg = n % 4 * 45;
    s.kind = n % 10 == 0 ? SupportKind::pipeSaddle : SupportKind::plate;
    s.routeOrder = n % 10 == 0 ? n / 10 : 0;
    s.notes = QStringLiteral("Contrôler le dégagement avant perçage.");
    return s;
}

// Supports first..first+999: against the previous window, half are updated and half are new
// (and the 500 that fell out of the window are deleted).
QList<SupportPlacement> window(int first, double shift)
{
    QList<SupportPlacement> list;
    // Ids are consecutive, so the window starting at first = 500 holds support-500 … support-1499.
    for (int n = first; n < first + kSupports; ++n)
        list.append(makeSupport(n, shift));
    return list;
}

// Two databases built the same way: one reached through LocalStore, the other a raw sqlite3 handle
// on a file that a second store created and then closed. Members are destroyed in reverse order,
// so the temporary directories are removed only after the destructor body has closed both
// connections.
struct Fixture
{
    QTemporaryDir storeDir;
    QTemporaryDir rawDir;
    std::unique_ptr<host::NativeSqliteService> storeService;
    std::shared_ptr<LocalStore> store;
    sqlite3 *raw = nullptr;

    Fixture()
    {
        storeService = std::make_unique<host::NativeSqliteService>(storeDir.path());
        // result() waits for the open to finish, so the store is ready before the project is
        // created.
        store = LocalStore::open(*storeService).result();
        Project project;
        project.id = QStringLiteral("bench-project");
        project.name = QStringLiteral("Bench");
        project.status = QStringLiteral("in_progress");
        store
            ->createProjectWithRoom(
                project, Room(kRoom, project.id, QStringLiteral("Salle"), 20000, 12000, 4000))
            .waitForFinished();
        // Seeds support-0 … support-999, the window the first timed replacement moves from.
        store->replaceSupports(kRoom, window(0, 0)).waitForFinished();

        // The baseline works on its own file with the very same schema and rows.
        host::NativeSqliteService rawService(rawDir.path());
        // The raw file gets its schema and rows through the same store calls as the timed store,
        // from a service and store that are local to this constructor.
        auto rawStore = LocalStore::open(rawService).result();
        rawStore
            ->createProjectWithRoom(
                project, Room(kRoom, project.id, QStringLiteral("Salle"), 20000, 12000, 4000))
            .waitForFinished();
        rawStore->replaceSupports(kRoom, window(0, 0)).waitForFinished();
        // The store is closed and waited on before the raw handle opens the same file.
        rawStore->close().waitForFinished();
        const QByteArray path
            = QDir(rawDir.path()).filePath(LocalStore::kDatabaseFileName).toUtf8();
        sqlite3_open(path.constData(), &raw);
        // SQLite leaves foreign keys off on each new connection, so this turns them on for the raw
        // writes.
        sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }

    // Closes the raw handle, then waits for the store to close while the QCoreApplication still
    // exists.
    ~Fixture()
    {
        sqlite3_close(raw);
        store->close().waitForFinished();
    }
};

// Made on first use, taken down in main while the application object still exists (waiting on
// a future needs it).
std::unique_ptr<Fixture> sharedFixture;

// Builds the single fixture lazily and shares it among all four benchmarks, so the rows left by
// one benchmark are what the next one sees.
Fixture &fixture()
{
    if (!sharedFixture)
        sharedFixture = std::make_unique<Fixture>();
    return *sharedFixture;
}

// Each iteration shifts the window by 500 and hands the store the whole new list. Against the
// previous window, 500 ids are updated with a new x, 500 are new and 500 drop out. For the first
// iteration first becomes 500, so support-0 … support-499 leave and support-1000 … support-1499
// arrive. Building the list is paused out, so only replaceSupports and its wait are timed.
void BM_StoreReplaceSupports(benchmark::State &state)
{
    Fixture &f = fixture();
    int first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        first += kSupports / 2;
        const QList<SupportPlacement> next = window(first, first);
        state.ResumeTiming();
        f.store->replaceSupports(kRoom, next).waitForFinished();
    }
}

// Binds the i-th value of the row map to parameter i + 1, so the map's values must come in the
// order of SupportPlacement::rowColumns(), which lists the statement's columns. Strings are bound
// as UTF-8 text, 64-bit integers as int64, and every other type as a double.
void bindSupport(sqlite3_stmt *statement, const SupportPlacement &s)
{
    const RowMap row = s.toMap();
    const QVariantList &values = row.values();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        if (v.metaType().id() == QMetaType::QString) {
            const QByteArray utf8 = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed at the end
            // of this branch, before sqlite3_step runs.
            sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()),
                              SQLITE_TRANSIENT);
        } else if (v.metaType().id() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement, i + 1, v.toLongLong());
        } else {
            sqlite3_bind_double(statement, i + 1, v.toDouble());
        }
    }
}

// The raw baseline for replaceSupports runs one INSERT OR REPLACE per support inside a single
// BEGIN/COMMIT. This overwrites the kept ids and adds the new ones; rows that left the window are
// deleted afterwards while timing is paused.
void BM_RawUpsertSupports(benchmark::State &state)
{
    Fixture &f = fixture();
    QStringList marks;
    // One ? per column, so the statement reads INSERT OR REPLACE INTO supports (c1, c2, …) VALUES
    // (?, ?, …).
    marks.fill(QStringLiteral("?"), SupportPlacement::rowColumns().size());
    const QByteArray sql = QStringLiteral("INSERT OR REPLACE INTO supports (%1) VALUES (%2)")
                               .arg(SupportPlacement::rowColumns().join(", "), marks.join(", "))
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(f.raw, sql.constData(), -1, &statement, nullptr);
    int first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        first += kSupports / 2;
        const QList<SupportPlacement> next = window(first, first);
        state.ResumeTiming();
        sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
        for (const SupportPlacement &s : next) {
            bindSupport(statement, s);
            // A failed step marks the benchmark as errored, but the loop still resets and goes on
            // with the next support.
            if (sqlite3_step(statement) != SQLITE_DONE)
                state.SkipWithError("raw insert failed");
            // Reset lets the same prepared statement run again; the next bindSupport call
            // overwrites every parameter.
            sqlite3_reset(statement);
        }
        sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr);
        // Keep the raw room at 1,000 rows like the store's, outside the timed part.
        state.PauseTiming();
        // Ids look like support-N and "support-" is eight characters, so substr(id, 9) is N. With
        // first = 500 this deletes support-0 … support-499.
        const QByteArray prune = QStringLiteral("DELETE FROM supports WHERE CAST(substr(id, 9) "
                                                "AS INTEGER) < %1")
                                     .arg(first)
                                     .toUtf8();
        sqlite3_exec(f.raw, prune.constData(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_finalize(statement);
}

// Reads the room back through the store. The count check turns a room that does not hold exactly
// 1,000 rows into an error instead of a time.
void BM_StoreReadSupports(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const QList<SupportPlacement> supports = f.store->supports(kRoom).result();
        if (supports.size() != kSupports)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(supports.data());
    }
}

// sqlite3_column_bytes gives the length, so the text is not scanned for a terminator. A NULL
// column yields a null pointer with zero bytes, which becomes an empty string.
QString columnText(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Builds each SupportPlacement by hand from the column positions of rowColumns(): 0 is id, 3 the
// stored surface name, 10 and 18 the integer columns, 15 the kind name. Reordering rowColumns()
// shifts every one of these indices.
void BM_RawReadSupports(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT %1 FROM supports WHERE room_id = ? ORDER BY "
                                          "label COLLATE NOCASE")
                               .arg(SupportPlacement::rowColumns().join(", "))
                               .toUtf8();
    sqlite3_prepare_v2(f.raw, sql.constData(), -1, &statement, nullptr);
    const QByteArray room = kRoom.toUtf8();
    for (auto _ : state) {
        // SQLITE_STATIC is enough because room outlives the statement.
        sqlite3_bind_text(statement, 1, room.constData(), int(room.size()), SQLITE_STATIC);
        QList<SupportPlacement> supports;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            SupportPlacement s;
            s.id = columnText(statement, 0);
            s.roomId = columnText(statement, 1);
            s.label = columnText(statement, 2);
            // A surface name that does not parse falls back to floor.
            s.surface = mountSurfaceFromStoredName(columnText(statement, 3))
                            .value_or(MountSurface::floor);
            s.xMm = sqlite3_column_double(statement, 4);
            s.yMm = sqlite3_column_double(statement, 5);
            s.zMm = sqlite3_column_double(statement, 6);
            s.plateLengthMm = sqlite3_column_double(statement, 7);
            s.plateWidthMm = sqlite3_column_double(statement, 8);
            s.plateThicknessMm = sqlite3_column_double(statement, 9);
            s.holeCount = sqlite3_column_int(statement, 10);
            s.holeDiameterMm = sqlite3_column_double(statement, 11);
            s.spacingXmm = sqlite3_column_double(statement, 12);
            s.spacingYmm = sqlite3_column_double(statement, 13);
            s.rotationDeg = sqlite3_column_double(statement, 14);
            s.kind = supportKindFromStoredName(columnText(statement, 15));
            s.supportHeightMm = sqlite3_column_double(statement, 16);
            s.pipeDiameterMm = sqlite3_column_double(statement, 17);
            s.routeOrder = sqlite3_column_int(statement, 18);
            s.model = columnText(statement, 19);
            s.notes = columnText(statement, 20);
            supports.append(std::move(s));
        }
        // Reset after the last row rewinds the statement for the next iteration.
        sqlite3_reset(statement);
        if (supports.size() != kSupports)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(supports.data());
    }
    sqlite3_finalize(statement);
}

} // namespace

// UseRealTime measures wall-clock time, which includes the time spent waiting on the store's
// futures. Writes are reported in milliseconds and reads in microseconds.
BENCHMARK(BM_StoreReplaceSupports)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawUpsertSupports)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreReadSupports)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawReadSupports)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Must exist before any store future is waited on and until sharedFixture is reset below.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Tears the fixture down after the benchmarks but before application is destroyed.
    sharedFixture.reset();
    return 0;
}
