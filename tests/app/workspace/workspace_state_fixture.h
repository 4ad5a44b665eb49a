/*
 * Builds WorkspaceState tests on a real LocalStore kept in a temporary folder. SetUp opens the
 * store and fills in one project. open() writes a new room and its supports, then builds, starts
 * and settles a WorkspaceState whose notice and fileSaved signals feed the notices list. plate()
 * and saddle() make support records with fixed sizes. stored(), storedIds() and setting() read
 * back what the store holds, so a test can compare the state's list with the stored rows.
 */
#pragma once

#include "app/workspace/workspace_state.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "tests/support/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tavolune::testing {

using Axis = WorkspaceState::CoordinateAxis;

// Room sizes in millimetres and origin settings that open() hands to the Room constructor; the
// defaults give a 5000 × 4000 × 3000 room.
struct RoomShape
{
    double length = 5000;
    double width = 4000;
    double height = 3000;
    OriginCorner corner = OriginCorner::bottomLeft;
    bool swap = false;
};

// Every plate is 200 × 120 and by default sits at (1000, 1000, 0), which lies inside the default
// 5000 × 4000 room.
inline SupportPlacement plate(const QString &id, const QString &label, MountSurface surface = {},
                              double x = 1000, double y = 1000, double z = 0)
{
    SupportPlacement s;
    s.id = id;
    s.label = label;
    s.surface = surface;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    s.plateLengthMm = 200;
    s.plateWidthMm = 120;
    return s;
}

// Only the kind, saddle height, pipe diameter and routeOrder differ from a default plate(), so the
// saddle also sits at (1000, 1000).
inline SupportPlacement saddle(const QString &id, const QString &label, int routeOrder)
{
    SupportPlacement s = plate(id, label);
    s.kind = SupportKind::pipeSaddle;
    s.supportHeightMm = 150;
    s.pipeDiameterMm = 60;
    s.routeOrder = routeOrder;
    return s;
}

// A real store in a temporary folder, one project, and a fresh room for each workspace opened.
class WorkspaceStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = dbs.openStore();
        project.id = QStringLiteral("p-ws");
        project.name = QStringLiteral("Chantier");
        project.status = QStringLiteral("in_progress");
    }

    // Stores a room holding the given supports and opens a started, loaded workspace on it.
    std::unique_ptr<WorkspaceState> open(QList<SupportPlacement> supports = {},
                                         RoomShape shape = {}, MeasureUnit unit = MeasureUnit::mm,
                                         const QString &language = QStringLiteral("fr"))
    {
        // roomCount grows before use, so rooms are "r1", "r2", and so on. Only the first room
        // creates the fixture's project; later ones go through createRoom(), which files "r2"
        // under the project id "p-wsr2".
        const QString roomId = QStringLiteral("r%1").arg(++roomCount);
        Room room(roomId, project.id, QStringLiteral("Local"), shape.length, shape.width,
                  shape.height, shape.corner, shape.swap);
        if (roomCount == 1)
            await(store->createProjectWithRoom(project, room));
        else
            await(createRoom(room));
        // The supports are written with the new room's id before the state exists, so start()
        // finds them on its first read.
        for (SupportPlacement &s : supports) {
            s.roomId = roomId;
            await(store->saveSupport(s));
        }
        auto state = std::make_unique<WorkspaceState>(project, room, store, unit, SurfacePalette(),
                                                      Strings::load(language));
        QObject::connect(state.get(), &WorkspaceState::notice,
                         [this](const QString &text) { notices.append(text); });
        QObject::connect(state.get(), &WorkspaceState::fileSaved,
                         [this](const QString &what, const QString &path) {
                             notices.append(what + QLatin1Char(' ') + path);
                         });
        state->start();
        settle(*state);
        return state;
    }

    QFuture<void> createRoom(const Room &room)
    {
        // A second room of the same project, through the store's own project-with-room write
        // would make a second project; this one adds only the room.
        Project other = project;
        other.id = project.id + room.id;
        Room inOther = room;
        inOther.projectId = other.id;
        return store->createProjectWithRoom(other, inOther);
    }

    static void settle(WorkspaceState &state)
    {
        // Processes events for up to ten seconds until the state has no store work in flight; a
        // timeout fails the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.pendingOperations() == 0; }, 10000));
    }

    // Reads the row from the store, not from the state's list. A missing id records a failure and
    // returns a default support, so the test can go on.
    SupportPlacement stored(const WorkspaceState &state, const QString &id) const
    {
        for (const SupportPlacement &s : await(store->supports(state.room().id))) {
            if (s.id == id)
                return s;
        }
        ADD_FAILURE() << "no stored support " << id.toStdString();
        return {};
    }

    QStringList storedIds(const WorkspaceState &state) const
    {
        QStringList ids;
        for (const SupportPlacement &s : await(store->supports(state.room().id)))
            ids.append(s.id);
        return ids;
    }

    std::optional<QString> setting(const QString &key) const { return await(store->setting(key)); }

    TempDatabases dbs;
    std::shared_ptr<LocalStore> store;
    Project project;
    int roomCount = 0;
    QStringList notices;
};

inline const QString kOutside = QStringLiteral("Coordonnée en dehors du local.");

} // namespace tavolune::testing
