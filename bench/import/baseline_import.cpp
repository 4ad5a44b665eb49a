/*
 * Imports a project file the plainest way: simdjson parses the whole text into one DOM, then one
 * project row, one row per room and one row per support go through three prepared SQLite
 * statements inside a single BEGIN/COMMIT. Ids are built locally from a kind, a fixed middle and a
 * running counter, and both timestamps are fixed strings, so no clock or random source is read. A
 * support's values are found by matching each of its keys against kSupportKeys, and a key's
 * position there fixes the column its value is bound to. Any SQLite code other than OK, DONE or
 * ROW throws through check.
 */
#include "bench/import/baseline_import.h"

#include "core/support_placement.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavolune::bench {

namespace {

void check(int rc, sqlite3 *db)
{
    // These three codes mean success for open, exec and step alike, so one helper can wrap every
    // call.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void bindText(sqlite3_stmt *statement, int index, std::string_view text)
{
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must outlive the
    // step; the id strings and the parser's DOM both last until after every step.
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
}

double numberOf(simdjson::dom::element value)
{
    // Integers are converted directly, and a value that reads as neither an integer nor a double
    // gives 0 instead of failing the import.
    double number = 0;
    if (value.is_int64())
        return double(int64_t(value));
    if (value.get(number) != simdjson::SUCCESS)
        return 0;
    return number;
}

// The current layout's support keys, from the records' shared field list: a key renamed there is
// renamed here, so the baseline keeps reading what the real reader reads.
constexpr std::array<std::string_view, 19> kSupportKeys = [] {
    // Position i here is the index into fields in the supports loop, so the columns bound there
    // follow kSupportFields's order.
    std::array<std::string_view, 19> keys{};
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = kSupportFields[i].fileKey;
    return keys;
}();

} // namespace

void baselineImport(const QByteArray &text, const QString &databasePath)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(databasePath.toUtf8().constData(), &db), db);
    // Foreign keys are a per-connection setting, so they are switched on right after opening; this
    // is why the project goes in before its rooms and each room before its supports.
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db);

    simdjson::dom::parser parser;
    // The capacity is passed as the buffer's allocated length, so simdjson can use the
    // QByteArray's spare bytes past the text as its padding.
    const simdjson::padded_string_view view(text.constData(), size_t(text.size()),
                                            size_t(text.capacity()));
    // The parser owns the DOM, and the string_views bound with SQLITE_STATIC below point into it,
    // so the parser must stay alive until the last step.
    const simdjson::dom::element root = parser.parse(view);

    sqlite3_stmt *project = nullptr;
    sqlite3_stmt *room = nullptr;
    sqlite3_stmt *support = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO projects (id, name, reference, site, author, revision, "
                             "unit, status, is_demo, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
                             -1, &project, nullptr),
          db);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO rooms (id, project_id, name, length_mm, width_mm, "
                             "height_mm, origin_corner, swap_xy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &room, nullptr),
          db);
    // The statements are written out by hand on purpose, as the plainest import would be: the
    // baseline stays the floor the real import is measured against.
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO supports (id, room_id, label, surface, x_mm, y_mm, z_mm, "
              "plate_length_mm, plate_width_mm, plate_thickness_mm, hole_count, "
              "hole_diameter_mm, spacing_x_mm, spacing_y_mm, rotation_deg, support_kind, "
              "support_height_mm, pipe_diameter_mm, route_order, model, notes) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              -1, &support, nullptr),
          db);
    // Every insert from here to the COMMIT is one transaction.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);

    const std::string base = "-1765921461123456-1234567890-";
    int counter = 0;
    // One counter serves all kinds, so ids are unique across the import: the project gets
    // "project-1765921461123456-1234567890-0", the first room ends in 1, and its supports continue
    // from 2.
    const auto nextId = [&](const char *kind) {
        return kind + base + std::to_string(counter++);
    };
    const std::string projectId = nextId("project");
    const simdjson::dom::object projectObject = root["project"];
    bindText(project, 1, projectId);
    // Placeholders 2 to 8 take the seven keys in order; is_demo is the literal 0, so the
    // timestamps are placeholders 9 and 10.
    int column = 2;
    for (const char *key : {"name", "reference", "site", "author", "revision", "unit", "status"})
        bindText(project, column++, std::string_view(projectObject[key]));
    bindText(project, 9, "2026-12-16T21:00:00.000Z");
    bindText(project, 10, "2026-12-16T21:00:00.000Z");
    check(sqlite3_step(project), db);

    for (const simdjson::dom::object roomObject : simdjson::dom::array(root["rooms"])) {
        const std::string roomId = nextId("room");
        bindText(room, 1, roomId);
        bindText(room, 2, projectId);
        bindText(room, 3, std::string_view(roomObject["name"]));
        sqlite3_bind_double(room, 4, numberOf(roomObject["lengthMm"]));
        sqlite3_bind_double(room, 5, numberOf(roomObject["widthMm"]));
        sqlite3_bind_double(room, 6, numberOf(roomObject["heightMm"]));
        bindText(room, 7, std::string_view(roomObject["originCorner"]));
        sqlite3_bind_int(room, 8, bool(roomObject["swapXY"]) ? 1 : 0);
        check(sqlite3_step(room), db);
        // Reset lets the same statement run for the next room; its bindings stay and are
        // overwritten there.
        sqlite3_reset(room);

        for (const simdjson::dom::object supportObject :
             simdjson::dom::array(roomObject["supports"])) {
            // A key absent from the object leaves its slot default-constructed.
            std::array<simdjson::dom::element, 19> fields;
            // Each key is compared against up to 19 names and the first match wins; keys not in
            // the list are ignored.
            for (const simdjson::dom::key_value_pair field : supportObject) {
                for (size_t i = 0; i < kSupportKeys.size(); ++i) {
                    if (field.key == kSupportKeys[i]) {
                        fields[i] = field.value;
                        break;
                    }
                }
            }
            const std::string supportId = nextId("support");
            bindText(support, 1, supportId);
            bindText(support, 2, roomId);
            bindText(support, 3, std::string_view(fields[0]));
            bindText(support, 4, std::string_view(fields[1]));
            // fields[i] goes to column i + 3: i = 2 is column 5 (x_mm), i = 12 is column 15
            // (rotation_deg), and i = 8 lands in column 11, hole_count, bound as an integer.
            for (int i = 2; i <= 12; ++i) {
                if (i == 8)
                    sqlite3_bind_int64(support, 11, int64_t(numberOf(fields[i])));
                else
                    sqlite3_bind_double(support, i + 3, numberOf(fields[i]));
            }
            // From here the shift is still 3: fields 13 to 18 fill columns 16 to 21, with 16
            // (route_order) again an integer.
            bindText(support, 16, std::string_view(fields[13]));
            sqlite3_bind_double(support, 17, numberOf(fields[14]));
            sqlite3_bind_double(support, 18, numberOf(fields[15]));
            sqlite3_bind_int64(support, 19, int64_t(numberOf(fields[16])));
            bindText(support, 20, std::string_view(fields[17]));
            bindText(support, 21, std::string_view(fields[18]));
            check(sqlite3_step(support), db);
            sqlite3_reset(support);
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // The statements are finalized only after the COMMIT has run.
    sqlite3_finalize(project);
    sqlite3_finalize(room);
    sqlite3_finalize(support);
    sqlite3_close(db);
}

} // namespace tavolune::bench
