// LocalStore::open: the schema steps that every start runs, and the one-time seed data.

#include "core/database/local_store.h"

#include "core/database/store_rows.h"
#include "core/demo_records.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/record_id.h"
#include "core/settings_keys.h"
#include "platform/platform_registry.h"
#include "platform/sql_database.h"
#include "platform/sqlite_service.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace tavolune {

namespace {

// Reads a SQL asset from the Qt resource tree under :/assets/database/ and decodes it as UTF-8. A
// missing resource throws StateError. In open() that error becomes a failed future. In onUpgrade
// it fails the open itself.
QString loadAsset(const QString &name)
{
    QFile file(QStringLiteral(":/assets/database/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Cannot read the asset database/%1").arg(name));
    return QString::fromUtf8(file.readAll());
}

void runScript(SqlExecutor &executor, const QString &script)
{
    // Splits on every semicolon with no regard for quoting or trigger bodies, so a script may only
    // hold plain statements. Blank pieces, such as the one after a final semicolon, are skipped.
    const QStringList pieces = script.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        const QString statement = piece.trimmed();
        if (!statement.isEmpty())
            executor.execute(statement);
    }
}

QSet<QString> columnNames(SqlExecutor &executor, const QString &table)
{
    QSet<QString> names;
    // PRAGMA takes no bound argument; the table names are the program's own.
    for (const RowMap &row : executor.query(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        names.insert(row.value(u"name").toString());
    return names;
}

// Pairs a column name with the SQL text that follows it in ALTER TABLE ADD COLUMN, meaning its
// type, constraints and default.
struct ColumnDefinition
{
    const char *name;
    const char *definition;
};

// Adds each listed column that the table lacks, in list order, and notes it in existing.
template<std::size_t N>
void addMissingColumns(SqlExecutor &executor, const QString &table, QSet<QString> &existing,
                       const ColumnDefinition (&columns)[N])
{
    // SQLite refuses to add a NOT NULL column without a non-null default, so every listed
    // definition carries a DEFAULT, and existing rows take that value.
    for (const ColumnDefinition &column : columns) {
        const QString name = QLatin1String(column.name);
        if (existing.contains(name))
            continue;
        // Table and column names are the program's own constants, never values.
        executor.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(table, name, QLatin1String(column.definition)));
        // Keeps the set in step with the table, so addTemplateColumns can return the columns as
        // they are after the additions.
        existing.insert(name);
    }
}

// Tables every file of ours holds from the version given on.
bool holdsOurTables(const QSet<QString> &tables, int version)
{
    // Extra tables do not matter; only these must be present. For example, a version 1 file needs
    // projects, rooms and supports, while a version 2 or later file also needs settings.
    QStringList required
        = {QStringLiteral("projects"), QStringLiteral("rooms"), QStringLiteral("supports")};
    if (version >= 2)
        required.append(QStringLiteral("settings"));
    return std::all_of(required.cbegin(), required.cend(),
                       [&tables](const QString &name) { return tables.contains(name); });
}

QSet<QString> tableNames(SqlExecutor &executor)
{
    QSet<QString> names;
    // Leaves out SQLite's internal tables. The underscore is escaped because in LIKE it matches
    // any single character.
    for (const RowMap &row : executor.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
             "ESCAPE '\\'")))
        names.insert(row.value(u"name").toString());
    return names;
}

// Refuses, before anything is written, a database that another program made (chosen by mistake
// with --database, or found at our path) and one that a newer release has moved on.
void refuseForeignOrNewer(SqlExecutor &executor, int version)
{
    // A version of 0 with tables present counts as foreign, as does any file missing a required
    // table. qMin checks a newer file only against the tables this build knows, so a foreign file
    // reports as foreign even when its version is high. The newer-version error comes only once
    // the tables look like ours.
    const QSet<QString> tables = tableNames(executor);
    if (version == 0 && tables.isEmpty())
        return; // a new or empty file: ours to build
    if (version == 0 || !holdsOurTables(tables, qMin(version, LocalStore::kSchemaVersion)))
        throw StateError(QStringLiteral("This database is not a Tavolune+ database (it holds "
                                        "tables of another program); it was left untouched"));
    if (version > LocalStore::kSchemaVersion)
        throw StateError(QStringLiteral("This database was created by a newer version of "
                                        "Tavolune+ (schema %1, this version knows up to %2); it "
                                        "was left untouched")
                             .arg(version)
                             .arg(LocalStore::kSchemaVersion));
}

// IF NOT EXISTS makes this a no-op on files that already hold the table. There the older table
// stays as it is, and addTemplateColumns fills in the missing columns.
void createTemplateTable(SqlExecutor &executor)
{
    executor.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS support_templates ("
                                    "id TEXT PRIMARY KEY, "
                                    "name TEXT NOT NULL COLLATE NOCASE UNIQUE, "
                                    "length_mm REAL NOT NULL, "
                                    "width_mm REAL NOT NULL, "
                                    "thickness_mm REAL NOT NULL, "
                                    "hole_count INTEGER NOT NULL, "
                                    "hole_diameter_mm REAL NOT NULL, "
                                    "spacing_x_mm REAL NOT NULL, "
                                    "spacing_y_mm REAL NOT NULL)"));
}

// Brings an older rooms table up to the current columns; rows already there take the listed
// defaults.
void addRoomColumns(SqlExecutor &executor)
{
    QSet<QString> existing = columnNames(executor, QStringLiteral("rooms"));
    static const ColumnDefinition additions[] = {
        {"origin_corner", "TEXT NOT NULL DEFAULT 'bottomLeft'"},
        {"swap_xy", "INTEGER NOT NULL DEFAULT 0"},
    };
    addMissingColumns(executor, QStringLiteral("rooms"), existing, additions);
}

// Brings an older supports table up to the current columns; existing supports become plain plates
// with rotation, height, diameter and route order at 0.
void addSupportColumns(SqlExecutor &executor)
{
    QSet<QString> existing = columnNames(executor, QStringLiteral("supports"));
    static const ColumnDefinition additions[] = {
        {"rotation_deg", "REAL NOT NULL DEFAULT 0"},
        {"support_kind", "TEXT NOT NULL DEFAULT 'plate'"},
        {"support_height_mm", "REAL NOT NULL DEFAULT 0"},
        {"pipe_diameter_mm", "REAL NOT NULL DEFAULT 0"},
        {"route_order", "INTEGER NOT NULL DEFAULT 0"},
    };
    addMissingColumns(executor, QStringLiteral("supports"), existing, additions);
}

// Returns the template table's columns after the additions, legacy ones included.
QSet<QString> addTemplateColumns(SqlExecutor &executor)
{
    // The returned set still includes plate_length_mm and plate_width_mm when present, which is
    // how convertLegacyTemplates detects an old table.
    QSet<QString> existing = columnNames(executor, QStringLiteral("support_templates"));
    static const ColumnDefinition additions[] = {
        {"length_mm", "REAL NOT NULL DEFAULT 200"},
        {"width_mm", "REAL NOT NULL DEFAULT 120"},
        {"thickness_mm", "REAL NOT NULL DEFAULT 10"},
        {"hole_count", "INTEGER NOT NULL DEFAULT 4"},
        {"hole_diameter_mm", "REAL NOT NULL DEFAULT 12"},
        {"spacing_x_mm", "REAL NOT NULL DEFAULT 140"},
        {"spacing_y_mm", "REAL NOT NULL DEFAULT 70"},
        {"support_kind", "TEXT NOT NULL DEFAULT 'plate'"},
        {"support_height_mm", "REAL NOT NULL DEFAULT 0"},
        {"pipe_diameter_mm", "REAL NOT NULL DEFAULT 0"},
    };
    addMissingColumns(executor, QStringLiteral("support_templates"), existing, additions);
    return existing;
}

// Older libraries named the plate size plate_length_mm and plate_width_mm: copy them over, then
// rebuild the table without them (the rebuilt name column is no longer UNIQUE).
void convertLegacyTemplates(SqlExecutor &executor, const QSet<QString> &templateColumns)
{
    // The copies run before the rebuild because the rebuilt table keeps only the new names. If
    // only one legacy column exists, the other size keeps the default written by
    // addTemplateColumns.
    const bool legacyLength = templateColumns.contains(QStringLiteral("plate_length_mm"));
    const bool legacyWidth = templateColumns.contains(QStringLiteral("plate_width_mm"));
    if (legacyLength)
        executor.execute(
            QStringLiteral("UPDATE support_templates SET length_mm = plate_length_mm"));
    if (legacyWidth)
        executor.execute(QStringLiteral("UPDATE support_templates SET width_mm = plate_width_mm"));
    // Without legacy columns the table is left as it is, so the rebuild runs at most once. After
    // it, no plate_ columns remain for the next start to find.
    if (!legacyLength && !legacyWidth)
        return;
    // Groups rename, create, copy and drop in one transaction so they commit together.
    SqlTransaction transaction(executor);
    executor.execute(
        QStringLiteral("ALTER TABLE support_templates RENAME TO support_templates_legacy"));
    // The rebuilt table keeps the twelve current columns. Legacy columns are dropped because the
    // copy below names only these.
    executor.execute(QStringLiteral("CREATE TABLE support_templates ("
                                    "id TEXT PRIMARY KEY, "
                                    "name TEXT NOT NULL COLLATE NOCASE, "
                                    "length_mm REAL NOT NULL, "
                                    "width_mm REAL NOT NULL, "
                                    "thickness_mm REAL NOT NULL, "
                                    "hole_count INTEGER NOT NULL, "
                                    "hole_diameter_mm REAL NOT NULL, "
                                    "spacing_x_mm REAL NOT NULL, "
                                    "spacing_y_mm REAL NOT NULL, "
                                    "support_kind TEXT NOT NULL DEFAULT 'plate', "
                                    "support_height_mm REAL NOT NULL DEFAULT 0, "
                                    "pipe_diameter_mm REAL NOT NULL DEFAULT 0)"));
    // support_kind, support_height_mm and pipe_diameter_mm exist in the legacy table only because
    // addTemplateColumns ran before this conversion.
    executor.execute(QStringLiteral(
        "INSERT INTO support_templates (id, name, length_mm, width_mm, thickness_mm, "
        "hole_count, hole_diameter_mm, spacing_x_mm, spacing_y_mm, support_kind, "
        "support_height_mm, pipe_diameter_mm) "
        "SELECT id, name, length_mm, width_mm, thickness_mm, hole_count, hole_diameter_mm, "
        "spacing_x_mm, spacing_y_mm, support_kind, support_height_mm, pipe_diameter_mm "
        "FROM support_templates_legacy"));
    executor.execute(QStringLiteral("DROP TABLE support_templates_legacy"));
    transaction.commit();
}

// A support deleted with photos, then brought back by an undo (which inserts its row again), gets
// its photos back: the cascade keeps them aside as it removes them, and the new row takes them
// back. A photo deleted on its own, its support still there, is not kept. The bodies hold
// semicolons, so these are statements of their own rather than lines of 003_photos.sql.
void createPhotoUndoTriggers(SqlExecutor &executor)
{
    // The WHEN clause tells a cascade apart from a lone delete. The photo is removed only after
    // its support row is already gone. INSERT OR REPLACE lets a photo kept twice under the same id
    // hold its latest copy.
    executor.execute(QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS support_photos_keep_for_undo "
        "BEFORE DELETE ON support_photos "
        "WHEN NOT EXISTS (SELECT 1 FROM supports WHERE id = OLD.support_id) "
        "BEGIN "
        "INSERT OR REPLACE INTO support_photos_undo (id, support_id, position, caption, taken_at, "
        "jpeg, thumbnail) VALUES (OLD.id, OLD.support_id, OLD.position, OLD.caption, "
        "OLD.taken_at, OLD.jpeg, OLD.thumbnail); "
        "END"));
    // Runs for every support insert, not only undos. Photos are restored by support id, then
    // cleared from the undo table so they cannot come back twice. OR IGNORE keeps any photo row
    // that already has the same id.
    executor.execute(QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS support_photos_back_with_support "
        "AFTER INSERT ON supports "
        "BEGIN "
        "INSERT OR IGNORE INTO support_photos (id, support_id, position, caption, taken_at, jpeg, "
        "thumbnail) SELECT id, support_id, position, caption, taken_at, jpeg, thumbnail "
        "FROM support_photos_undo WHERE support_id = NEW.id; "
        "DELETE FROM support_photos_undo WHERE support_id = NEW.id; "
        "END"));
    // An undo history lasts a session; a day leaves a session open in the program untouched by
    // the tool's own opens meanwhile.
    executor.execute(QStringLiteral(
        "DELETE FROM support_photos_undo WHERE deleted_at < datetime('now', '-1 day')"));
}

// Runs on every open, new file or old, so each step is written to be repeatable. The order
// matters: the photos script comes before the triggers and the purge, which name support_photos
// and support_photos_undo. The template columns are added before the conversion, which copies
// them.
void migrate(SqlExecutor &executor, const QString &photosScript)
{
    createTemplateTable(executor);
    runScript(executor, photosScript);
    createPhotoUndoTriggers(executor);
    addRoomColumns(executor);
    addSupportColumns(executor);
    convertLegacyTemplates(executor, addTemplateColumns(executor));
}

// Only the key's presence counts; the stored value is never read.
bool hasFlag(SqlExecutor &executor, const QString &flag)
{
    return !executor.query(QStringLiteral("SELECT key FROM settings WHERE key = ?"), {flag})
                .isEmpty();
}

// Called only inside seedStep after hasFlag found the key absent, so it never meets an existing
// flag row.
void insertFlag(SqlExecutor &executor, const QString &flag)
{
    executor.execute(QStringLiteral("INSERT INTO settings (key, value) VALUES (?, '1')"), {flag});
}

// Runs one seed step in a transaction (a savepoint of the open's) of its own, unless its flag is
// already stored.
template<typename Fn>
void seedStep(SqlExecutor &executor, const QString &flag, Fn insertRows)
{
    // The check, the rows and the flag commit together. A step whose rows fail therefore leaves no
    // flag and is retried on the next start.
    SqlTransaction transaction(executor);
    if (!hasFlag(executor, flag))
        insertRows();
    transaction.commit();
}

void seedDemoProject(SqlExecutor &executor)
{
    // Each seed has its own flag, so deleting the demo project later does not bring it back on the
    // next start.
    const QString flag = settingKeys::demoSeeded.key();
    seedStep(executor, flag, [&] {
        const Project demo = demo::project();
        // The same timestamp is used for both the created and updated times.
        storeRows::insertProject(executor, demo, isoTimestampNow());
        // origin_corner and swap_xy take their column defaults.
        const Room room = demo::room();
        executor.execute(
            QStringLiteral("INSERT INTO rooms (id, project_id, name, length_mm, "
                           "width_mm, height_mm) VALUES (?, ?, ?, ?, ?, ?)"),
            {room.id, room.projectId, room.name, room.lengthMm, room.widthMm, room.heightMm});
        insertFlag(executor, flag);
    });
}

// Depends on seedDemoProject having run first in seed(), since the supports belong to the demo
// room.
void seedDemoSupports(SqlExecutor &executor)
{
    const QString flag = settingKeys::demoSupportsSeeded.key();
    seedStep(executor, flag, [&] {
        // If the user removed the demo room before this step first ran, no supports are inserted
        // but the flag is still set. The step is then never tried again.
        const bool roomExists = !executor
                                     .query(QStringLiteral("SELECT id FROM rooms WHERE id = ?"),
                                            {QStringLiteral("demo-room")})
                                     .isEmpty();
        if (roomExists) {
            // Writes the plate size into the supports table's plate_ columns, while templates use
            // length_mm and width_mm.
            for (const SupportPlacement &d : demo::supports()) {
                // Rotation, kind, height, diameter and route order take their column defaults.
                executor.execute(
                    QStringLiteral("INSERT INTO supports (id, room_id, label, surface, x_mm, "
                                   "y_mm, z_mm, plate_length_mm, plate_width_mm, "
                                   "plate_thickness_mm, hole_count, hole_diameter_mm, "
                                   "spacing_x_mm, spacing_y_mm, model, notes) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {d.id, d.roomId, d.label, storedName(d.surface), d.xMm, d.yMm, d.zMm,
                     d.plateLengthMm, d.plateWidthMm, d.plateThicknessMm, qint64(d.holeCount),
                     d.holeDiameterMm, d.spacingXmm, d.spacingYmm, d.model, d.notes});
            }
        }
        insertFlag(executor, flag);
    });
}

// Fills only the plate fields. The kind and pipe fields are not written by
// insertTemplateFixedColumns, so the table defaults apply.
SupportTemplate plateTemplate(const char *id, const QString &name, double length, double width,
                              double thickness, int holes, double holeDiameter, double spacingX,
                              double spacingY)
{
    SupportTemplate t;
    t.id = QString::fromLatin1(id);
    t.name = name;
    t.lengthMm = length;
    t.widthMm = width;
    t.thicknessMm = thickness;
    t.holeCount = holes;
    t.holeDiameterMm = holeDiameter;
    t.spacingXmm = spacingX;
    t.spacingYmm = spacingY;
    return t;
}

// The verb is put in front of the statement, so a caller chooses plain INSERT or an OR variant.
// With plain INSERT, an existing row with the same id, or a same name where the UNIQUE name column
// still holds, fails the statement and with it the open.
void insertTemplateFixedColumns(SqlExecutor &executor, const SupportTemplate &t,
                                const QString &verb)
{
    // The nine columns every template table has; kind and pipe columns take their defaults.
    executor.execute(verb
                         + QStringLiteral(" INTO support_templates (id, name, length_mm, "
                                          "width_mm, thickness_mm, hole_count, "
                                          "hole_diameter_mm, spacing_x_mm, spacing_y_mm) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {t.id, t.name, t.lengthMm, t.widthMm, t.thicknessMm, qint64(t.holeCount),
                      t.holeDiameterMm, t.spacingXmm, t.spacingYmm});
}

// Each plate gives length, width, thickness, hole count, hole diameter and spacing in millimetres.
// The first is 200 × 120 × 10 with four 12 mm holes spaced 140 by 70.
void seedStandardTemplates(SqlExecutor &executor)
{
    const QString flag = settingKeys::supportTemplatesSeeded.key();
    seedStep(executor, flag, [&] {
        insertTemplateFixedColumns(executor,
                                   plateTemplate("template-standard-200x120",
                                                 QStringLiteral("Platine standard 200 \u00d7 120"),
                                                 200, 120, 10, 4, 12, 140, 70),
                                   QStringLiteral("INSERT"));
        insertTemplateFixedColumns(executor,
                                   plateTemplate("template-standard-300x180",
                                                 QStringLiteral("Platine standard 300 \u00d7 180"),
                                                 300, 180, 12, 4, 14, 220, 110),
                                   QStringLiteral("INSERT"));
        insertFlag(executor, flag);
    });
}

// Writes all twelve columns because the saddle differs from a plate: kind pipe_saddle, 900 mm
// high, for a 114.3 mm pipe. It runs after the standard seeds and under its own flag, so files
// that had the standard plates still get it once.
void seedPipeSaddleTemplate(SqlExecutor &executor)
{
    const QString flag = settingKeys::pipeSupportTemplateSeeded.key();
    seedStep(executor, flag, [&] {
        // An existing row with the same id or name is kept as it is.
        executor.execute(
            QStringLiteral("INSERT OR IGNORE INTO support_templates (id, name, length_mm, "
                           "width_mm, thickness_mm, hole_count, hole_diameter_mm, spacing_x_mm, "
                           "spacing_y_mm, support_kind, support_height_mm, pipe_diameter_mm) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("template-pipe-saddle-dn100"),
             QStringLiteral("Support tuyauterie DN100 \u00b7 berceau"), 260.0, 200.0, 12.0,
             qint64(4), 14.0, 190.0, 130.0, QStringLiteral("pipe_saddle"), 900.0, 114.3});
        // INSERT OR REPLACE here, rather than insertFlag, tolerates an existing row for the key.
        executor.execute(
            QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES (?, '1')"), {flag});
    });
}

// The demo project comes first because the demo supports need its room. Each later step is
// independent of the others.
void seed(SqlExecutor &executor)
{
    seedDemoProject(executor);
    seedDemoSupports(executor);
    seedStandardTemplates(executor);
    seedPipeSaddleTemplate(executor);
}

} // namespace

QFuture<std::shared_ptr<LocalStore>> LocalStore::open()
{
    // A missing SQLite service is reported through the returned future rather than thrown.
    const std::shared_ptr<SqliteService> sqlite = PlatformRegistry::instance().sqlite();
    if (!sqlite)
        return QtFuture::makeExceptionalFuture<std::shared_ptr<LocalStore>>(
            std::make_exception_ptr(StateError(QStringLiteral("No SQLite service registered"))));
    return open(*sqlite);
}

// Both always-needed scripts are loaded before the file is touched, so a missing asset fails the
// open with nothing written. 002_workspace.sql is loaded only when an upgrade needs it.
QFuture<std::shared_ptr<LocalStore>> LocalStore::open(SqliteService &sqlite)
{
    SqlOpenCallbacks callbacks;
    try {
        const QString initialScript = loadAsset(QStringLiteral("001_initial.sql"));
        const QString photosScript = loadAsset(QStringLiteral("003_photos.sql"));
        // SQLite turns foreign keys off for each new connection unless asked. The cascades that
        // the photo undo trigger relies on depend on this.
        callbacks.onConfigure = [](SqlExecutor &executor) {
            executor.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        };
        // Runs before create or upgrade, so a refused file is never written to.
        callbacks.onInspect = refuseForeignOrNewer;
        // The script text is captured by value because the callbacks outlive this function.
        callbacks.onCreate = [initialScript](SqlExecutor &executor, int) {
            runScript(executor, initialScript);
        };
        // Only files at version 1 or below need the workspace script; the target version is not
        // used.
        callbacks.onUpgrade = [](SqlExecutor &executor, int oldVersion, int) {
            if (oldVersion <= 1)
                runScript(executor, loadAsset(QStringLiteral("002_workspace.sql")));
        };
        // The schema steps and the seeds share the open's transaction: a failure anywhere leaves
        // the file as it was, and the next start runs the whole open again.
        callbacks.onOpened = [photosScript](SqlExecutor &executor) {
            // Runs on every open, after create or upgrade, and brings any file this build accepts
            // up to its current columns, triggers and template layout.
            migrate(executor, photosScript);
            try {
                seed(executor);
            } catch (...) {
                // The error is logged, then rethrown so the open fails and its transaction is
                // undone.
                qCWarning(lcStore) << "seeding failed; the open is undone";
                throw;
            }
        };
    } catch (...) {
        // Covers only the asset loads and callback setup; errors during the open itself reach the
        // caller through openDatabase's future.
        return QtFuture::makeExceptionalFuture<std::shared_ptr<LocalStore>>(
            std::current_exception());
    }

    // The file name is fixed and lives in the service's databases folder.
    const QString path = QDir(sqlite.databasesPath()).filePath(kDatabaseFileName);
    return sqlite.openDatabase(path, kSchemaVersion, std::move(callbacks))
        .then(QtFuture::Launch::Sync, [](std::shared_ptr<SqlDatabase> database) {
            return std::make_shared<LocalStore>(std::move(database));
        });
}

} // namespace tavolune
