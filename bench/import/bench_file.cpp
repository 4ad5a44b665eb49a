/*
 * Builds the import benchmarks' inputs: a project file written by ProjectFileService::encode and a
 * database file prepared by LocalStore::open. The file is encoded twice, first with empty notes to
 * learn its bare size, then with notes just long enough to bring it close to the application's
 * file limit. The database is closed before its path is returned, so callers can copy a finished
 * file.
 */
#include "bench/import/bench_file.h"

#include "core/database/local_store.h"
#include "services/project_file/project_file_service.h"
#include "sqlite/native_sqlite_service.h"

#include <QDir>

namespace tavolune::bench {

namespace {

constexpr int kRooms = 50;
// 50 rooms of 1,700 supports make 85,000 supports.
constexpr int kSupportsPerRoom = 1700;

QByteArray encodeWithNotes(int notesLength)
{
    Project project;
    project.id = QStringLiteral("bench-project");
    project.name = QStringLiteral("Raffinerie — unité 7");
    project.reference = QStringLiteral("BENCH-50MIB");
    project.site = QStringLiteral("Site nord");
    project.author = QStringLiteral("Camille Martin");
    project.status = QStringLiteral("in_progress");
    QList<Room> rooms;
    QList<SupportPlacement> supports;
    supports.reserve(qsizetype(kRooms) * kSupportsPerRoom);
    // Every support gets this same string, so its length is the only thing that changes the file's
    // size between the two encodings.
    const QString notes(notesLength, QLatin1Char('n'));
    for (int r = 0; r < kRooms; ++r) {
        const QString roomId = QStringLiteral("room-%1").arg(r);
        // Each room differs in length, cycles through four origin corners and swaps X and Y on odd
        // rooms.
        rooms.append(Room(roomId, project.id, QStringLiteral("Local %1").arg(r), 40000 + r, 30000,
                          6000, OriginCorner(r % 4), r % 2 == 1));
        for (int s = 0; s < kSupportsPerRoom; ++s) {
            SupportPlacement p;
            p.id = QStringLiteral("s-%1-%2").arg(r).arg(s);
            p.roomId = roomId;
            // Zero-padded to four digits: s = 7 gives "S0007".
            p.label = QStringLiteral("S%1").arg(s, 4, 10, QLatin1Char('0'));
            p.surface = MountSurface(s % 6);
            p.xMm = 10.5 + s * 13.25;
            // The y values repeat every 997 supports.
            p.yMm = 20.0 + (s % 997) * 17.5;
            p.zMm = (s % 6 == 1) ? 6000.0 : 1234.5;
            p.plateLengthMm = 200 + s % 100;
            p.plateWidthMm = 120 + s % 50;
            p.plateThicknessMm = 12;
            p.holeCount = 4 + s % 5;
            p.holeDiameterMm = 14;
            p.spacingXmm = 140;
            p.spacingYmm = 70.25;
            p.rotationDeg = (s % 8) * 45.0 - 90;
            p.kind = s % 3 == 0 ? SupportKind::pipeSaddle : SupportKind::plate;
            p.supportHeightMm = p.kind == SupportKind::pipeSaddle ? 900 : 0;
            p.pipeDiameterMm = p.kind == SupportKind::pipeSaddle ? 114.3 : 0;
            // Saddles are s = 0, 3, 6, …, so their route orders run 1, 2, 3, ….
            p.routeOrder = p.kind == SupportKind::pipeSaddle ? s / 3 + 1 : 0;
            p.model = QStringLiteral("Platine standard");
            p.notes = notes;
            supports.append(p);
        }
    }
    return ProjectFileService::encode(project, rooms, supports);
}

} // namespace

QByteArray generateLargeProjectFile()
{
    const qint64 target = ProjectFileService::kMaxFileBytes - 4096;
    const qint64 bare = encodeWithNotes(0).size();
    // The gap is shared out evenly and floored, so the file ends at or under the target; for
    // example a 40,000,000-byte target with a 30,000,000-byte bare file gives 10,000,000 / 85,000
    // = 117 characters. The sum rests on each 'n' costing one byte in the encoded file.
    const int notesLength = int((target - bare) / (qint64(kRooms) * kSupportsPerRoom));
    // A bare file already past the target gives a negative length, which is clamped to empty
    // notes.
    return encodeWithNotes(std::max(notesLength, 0));
}

QString makeTemplateDatabase(const QString &folder)
{
    host::NativeSqliteService sqlite(folder);
    // result() waits for the open, which creates the database file.
    const std::shared_ptr<LocalStore> store = LocalStore::open(sqlite).result();
    // The close is awaited before the path is returned, so the file is complete when it is copied.
    store->close().waitForFinished();
    return QDir(folder).filePath(LocalStore::kDatabaseFileName);
}

} // namespace tavolune::bench
