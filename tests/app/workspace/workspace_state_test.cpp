#include "app/workspace/workspace_state.h"
#include "core/database/local_store.h"
#include "core/support_text.h"
#include "l10n/strings.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "platform/print_share_service.h"
#include "tests/support/test_support.h"

#include <QPromise>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

using namespace tavolune;
using namespace tavolune::testing;

using Axis = WorkspaceState::CoordinateAxis;

namespace {

struct RoomShape
{
    double length = 5000;
    double width = 4000;
    double height = 3000;
    OriginCorner corner = OriginCorner::bottomLeft;
    bool swap = false;
};

SupportPlacement plate(const QString &id, const QString &label, MountSurface surface = {},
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

SupportPlacement saddle(const QString &id, const QString &label, int routeOrder)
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
        const QString roomId = QStringLiteral("r%1").arg(++roomCount);
        Room room(roomId, project.id, QStringLiteral("Local"), shape.length, shape.width,
                  shape.height, shape.corner, shape.swap);
        if (roomCount == 1)
            await(store->createProjectWithRoom(project, room));
        else
            await(createRoom(room));
        for (SupportPlacement &s : supports) {
            s.roomId = roomId;
            await(store->saveSupport(s));
        }
        auto state = std::make_unique<WorkspaceState>(project, room, store, unit, SurfacePalette(),
                                                      Strings::load(language));
        QObject::connect(state.get(), &WorkspaceState::notice,
                         [this](const QString &text) { notices.append(text); });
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.pendingOperations() == 0; }, 10000));
    }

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

const QString kOutside = QStringLiteral("Coordonnée en dehors du local.");

} // namespace

TEST_F(WorkspaceStateTest, OpeningLoadsTheSupportsAndWritesTheSession)
{
    auto state = open({plate("a", "S-01"), plate("b", "S-02")});
    EXPECT_FALSE(state->loading());
    EXPECT_FALSE(state->loadFailed());
    EXPECT_EQ(state->supports().size(), 2);
    ASSERT_TRUE(state->lastSavedAt().has_value());
    EXPECT_TRUE(state->saveStatusText().startsWith(QStringLiteral("Enregistré à ")));
    EXPECT_FALSE(state->canUndo());
    EXPECT_EQ(setting("last_project_id"), project.id);
    EXPECT_EQ(setting("last_room_id"), state->room().id);
    const QString at = setting("last_workspace_at").value_or(QString());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?Z$)"))
            .match(at)
            .hasMatch())
        << at.toStdString();
}

TEST_F(WorkspaceStateTest, AFailedReadShowsTheErrorStateAndRefusesNewSupports)
{
    Room room(QStringLiteral("r-closed"), project.id, QStringLiteral("Local"), 5000, 4000, 3000);
    await(store->createProjectWithRoom(project, room));
    await(store->close());
    WorkspaceState state(project, room, store, MeasureUnit::mm, {}, Strings::load("fr"));
    EXPECT_TRUE(state.loading());
    state.start();
    settle(state);
    EXPECT_FALSE(state.loading());
    EXPECT_TRUE(state.loadFailed());
    EXPECT_FALSE(state.canEditSupports());
    state.report(WorkspaceState::ReportAction::save);
    EXPECT_FALSE(state.generatingReport());
}

TEST_F(WorkspaceStateTest, TypedCoordinatesSnapPinAndStayInTheRoom)
{
    struct Case
    {
        const char *name;
        RoomShape shape;
        MeasureUnit unit;
        double snap;
        SupportPlacement support;
        Axis axis;
        const char *text;
        bool stores; // false: the stored support is unchanged
        double x, y, z;
        bool outsideNotice;
    };
    const RoomShape plain;
    RoomShape swapped;
    swapped.swap = true;
    RoomShape farCorner;
    farCorner.corner = OriginCorner::topRight;
    const SupportPlacement onFloor = plate("s", "S-01");
    const SupportPlacement onEast = plate("s", "S-01", MountSurface::xMax, 5000, 1000, 1200);
    const SupportPlacement onCeiling = plate("s", "S-01", MountSurface::ceiling, 1000, 1000, 3000);
    const SupportPlacement onSouth = plate("s", "S-01", MountSurface::yMin, 1000, 0, 1200);
    const QList<Case> cases{
        {"snap 10 rounds 1234 to 1230", plain, MeasureUnit::mm, 10, onFloor, Axis::x, "1234", true,
         1230, 1000, 0, false},
        {"snap 5 rounds 1233 to 1235", plain, MeasureUnit::mm, 5, onFloor, Axis::x, "1233", true,
         1235, 1000, 0, false},
        {"snap 5 rounds a half away from zero", plain, MeasureUnit::mm, 5, onFloor, Axis::y,
         "1232.5", true, 1000, 1235, 0, false},
        {"snap 1 rounds 12.4 to 12", plain, MeasureUnit::mm, 1, onFloor, Axis::x, "12.4", true, 12,
         1000, 0, false},
        {"decimal comma", plain, MeasureUnit::mm, 1, onFloor, Axis::x, "12,6", true, 13, 1000, 0,
         false},
        {"inches snap on the millimetres", plain, MeasureUnit::inch, 1, onFloor, Axis::x, "1", true,
         25, 1000, 0, false},
        {"the room's length is inside", plain, MeasureUnit::mm, 1, onFloor, Axis::x, "5000", true,
         5000, 1000, 0, false},
        {"one past the length is outside", plain, MeasureUnit::mm, 1, onFloor, Axis::x, "5001",
         false, 1000, 1000, 0, true},
        {"negative is outside", plain, MeasureUnit::mm, 1, onFloor, Axis::y, "-1", false, 1000,
         1000, 0, true},
        {"swapped axes: X runs along the width", swapped, MeasureUnit::mm, 1, onFloor, Axis::x,
         "4000", true, 1000, 4000, 0, false},
        {"swapped axes: X past the width is outside", swapped, MeasureUnit::mm, 1, onFloor, Axis::x,
         "4001", false, 1000, 1000, 0, true},
        {"far origin corner: survey X from the far end", farCorner, MeasureUnit::mm, 1, onFloor,
         Axis::x, "1000", true, 4000, 1000, 0, false},
        {"floor keeps z at 0", plain, MeasureUnit::mm, 1, onFloor, Axis::z, "500", true, 1000, 1000,
         0, false},
        {"floor still refuses z above the room", plain, MeasureUnit::mm, 1, onFloor, Axis::z,
         "3001", false, 1000, 1000, 0, true},
        {"east wall keeps x at the length", plain, MeasureUnit::mm, 1, onEast, Axis::x, "2000",
         true, 5000, 1000, 1200, false},
        {"east wall moves along y", plain, MeasureUnit::mm, 10, onEast, Axis::y, "2004", true, 5000,
         2000, 1200, false},
        {"ceiling keeps z at the height", plain, MeasureUnit::mm, 1, onCeiling, Axis::z, "10", true,
         1000, 1000, 3000, false},
        {"south wall keeps y at 0", plain, MeasureUnit::mm, 1, onSouth, Axis::y, "900", true, 1000,
         0, 1200, false},
        {"letters do nothing", plain, MeasureUnit::mm, 1, onFloor, Axis::x, "douze", false, 1000,
         1000, 0, false},
        {"empty text does nothing", plain, MeasureUnit::mm, 1, onFloor, Axis::x, "", false, 1000,
         1000, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        auto state = open({c.support}, c.shape, c.unit);
        state->setSnapMm(c.snap);
        state->moveSupportCoordinate(state->supports().first(), c.axis, QString::fromUtf8(c.text));
        settle(*state);
        const SupportPlacement after = stored(*state, QStringLiteral("s"));
        EXPECT_DOUBLE_EQ(after.xMm, c.x);
        EXPECT_DOUBLE_EQ(after.yMm, c.y);
        EXPECT_DOUBLE_EQ(after.zMm, c.z);
        EXPECT_EQ(state->history().undoStack().size(), c.stores ? 1 : 0);
        EXPECT_EQ(notices, c.outsideNotice ? QStringList{kOutside} : QStringList{});
        if (c.stores) {
            EXPECT_DOUBLE_EQ(state->supports().first().xMm, c.x) << "re-read after the write";
        }
    }
}

TEST_F(WorkspaceStateTest, TypedRotationsAreReadClampedOrRefused)
{
    struct Case
    {
        const char *name;
        const char *text;
        std::optional<double> stored; // nothing: unchanged at 30
        bool invalidNotice;
    };
    const QList<Case> cases{
        {"decimal comma", "12,5", 12.5, false},
        {"beyond 180 clamps", "200", 180, false},
        {"beyond -180 clamps", "-190", -180, false},
        {"exponent", "1e2", 100, false},
        {"letters do nothing", "abc", std::nullopt, false},
        {"empty does nothing", "", std::nullopt, false},
        {"infinity is refused", "Infinity", std::nullopt, true},
        {"inf is refused", "-inf", std::nullopt, true},
        {"not a number is refused", "NaN", std::nullopt, true},
        {"too large to be finite is refused", "1e400", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        SupportPlacement s = plate("s", "S-01");
        s.rotationDeg = 30;
        auto state = open({s});
        state->saveSupportRotationText(state->supports().first(), QString::fromUtf8(c.text));
        settle(*state);
        EXPECT_DOUBLE_EQ(stored(*state, "s").rotationDeg, c.stored.value_or(30));
        EXPECT_DOUBLE_EQ(state->supports().first().rotationDeg, c.stored.value_or(30));
        EXPECT_EQ(state->canUndo(), c.stored.has_value());
        EXPECT_EQ(notices,
                  c.invalidNotice
                      ? QStringList{QStringLiteral("Saisissez un angle de rotation valide.")}
                      : QStringList{});
    }
}

TEST_F(WorkspaceStateTest, ASliderDragIsOneUndoStepAndPreviewsAreNeverStored)
{
    auto state = open({plate("a", "S-01"), plate("b", "S-02")});
    state->beginRotationDrag();
    for (int step = 1; step <= 10; ++step)
        state->previewSupportRotation("b", step * 4.5);
    EXPECT_EQ(state->pendingOperations(), 0) << "a preview wrote to the store";
    EXPECT_DOUBLE_EQ(state->supports().at(1).rotationDeg, 45);
    EXPECT_DOUBLE_EQ(stored(*state, "b").rotationDeg, 0);

    state->saveSupportRotation(state->supports().at(1), 45);
    settle(*state);
    EXPECT_DOUBLE_EQ(stored(*state, "b").rotationDeg, 45);
    EXPECT_EQ(state->history().undoStack().size(), 1);
    EXPECT_FALSE(state->rotationDragActive());

    state->undo();
    settle(*state);
    EXPECT_DOUBLE_EQ(stored(*state, "b").rotationDeg, 0);
    EXPECT_DOUBLE_EQ(state->supports().at(1).rotationDeg, 0);
    EXPECT_FALSE(state->canUndo());
}

TEST_F(WorkspaceStateTest, FiftyOneMovesKeepFiftyStepsBackToTheFirstMove)
{
    auto state = open({plate("s", "S-01")});
    for (int move = 1; move <= 51; ++move) {
        state->moveSupportCoordinate(state->supports().first(), Axis::x,
                                     QString::number(1000 + move));
        settle(*state);
    }
    EXPECT_EQ(state->history().undoStack().size(), ChangeHistory::kLimit);
    while (state->canUndo()) {
        state->undo();
        settle(*state);
    }
    EXPECT_DOUBLE_EQ(stored(*state, "s").xMm, 1001);
    EXPECT_EQ(state->history().redoStack().size(), ChangeHistory::kLimit);
}

TEST_F(WorkspaceStateTest, UndoingACreationDropsTheSelectionAndRedoDoesNotRestoreIt)
{
    auto state = open({plate("a", "S-01")});
    SupportPlacement created = plate(WorkspaceState::id(), state->suggestedLabel());
    created.roomId = state->room().id;
    state->storeEditedSupport(created);
    settle(*state);
    EXPECT_EQ(state->selectedId(), created.id);
    EXPECT_EQ(storedIds(*state), QStringList({"a", created.id}));

    state->undo();
    settle(*state);
    EXPECT_EQ(storedIds(*state), QStringList{"a"});
    EXPECT_EQ(state->supports().size(), 1);
    EXPECT_TRUE(state->selectedId().isEmpty());

    state->redo();
    settle(*state);
    EXPECT_EQ(storedIds(*state), QStringList({"a", created.id}));
    EXPECT_TRUE(state->selectedId().isEmpty());
    EXPECT_FALSE(state->selected().has_value());
}

TEST_F(WorkspaceStateTest, ANewChangeAfterUndoEmptiesRedo)
{
    auto state = open({plate("s", "S-01")});
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    settle(*state);
    state->undo();
    settle(*state);
    ASSERT_TRUE(state->canRedo());
    state->moveSupportCoordinate(state->supports().first(), Axis::y, "3000");
    settle(*state);
    EXPECT_FALSE(state->canRedo());
    state->redo();
    EXPECT_EQ(state->pendingOperations(), 0) << "redo with nothing to redo wrote";
    const SupportPlacement after = stored(*state, "s");
    EXPECT_DOUBLE_EQ(after.xMm, 1000);
    EXPECT_DOUBLE_EQ(after.yMm, 3000);
}

TEST_F(WorkspaceStateTest, UndoWithAnEmptyHistoryWritesNothing)
{
    auto state = open({plate("s", "S-01")});
    QSignalSpy stored(state.get(), &WorkspaceState::storeChanged);
    state->undo();
    EXPECT_EQ(state->pendingOperations(), 0);
    EXPECT_EQ(stored.count(), 0);
}

// Moving the stacks while the list and the store keep the old state would make the next undo
// skip a step and a redo repeat the current one.
TEST_F(WorkspaceStateTest, AFailedRestoreLeavesTheHistoryAsItWas)
{
    auto state = open({plate("s", "S-01")});
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    settle(*state);
    SupportPlacement stray = plate("stray", "S-09");
    stray.roomId = QStringLiteral("no-such-room"); // refused by the foreign key
    state->rememberChange(QList<SupportPlacement>{stray});
    notices.clear();

    state->undo();
    settle(*state);
    EXPECT_EQ(state->history().undoStack().size(), 2);
    EXPECT_TRUE(state->history().redoStack().isEmpty());
    EXPECT_DOUBLE_EQ(state->supports().first().xMm, 2000);
    EXPECT_EQ(storedIds(*state), QStringList{"s"});
    EXPECT_EQ(notices, QStringList{Strings::load("fr")("supportSaveError")});
}

TEST_F(WorkspaceStateTest, AnEditorAnswerThatCannotBeStoredKeepsItsUndoStep)
{
    auto state = open({plate("s", "S-01")});
    state->select("s");
    SupportPlacement refused = plate("new", "S-02");
    refused.roomId = QStringLiteral("no-such-room");
    state->storeEditedSupport(refused);
    settle(*state);
    EXPECT_EQ(notices, QStringList{Strings::load("fr")("supportSaveError")});
    EXPECT_EQ(state->history().undoStack().size(), 1);
    EXPECT_EQ(state->selectedId(), QStringLiteral("s"));
}

TEST_F(WorkspaceStateTest, SuggestedLabelIsTheFirstFreeNumber)
{
    struct Case
    {
        const char *name;
        QStringList labels;
        const char *expected;
    };
    QStringList ninetyNine;
    for (int n = 1; n <= 99; ++n)
        ninetyNine.append(QStringLiteral("S-%1").arg(n, 2, 10, QLatin1Char('0')));
    const QList<Case> cases{
        {"empty room", {}, "S-01"},
        {"gap after case-insensitive match", {"S-01", "s-02", "S-04"}, "S-03"},
        {"labels are not trimmed", {" S-01"}, "S-01"},
        {"single digit is not the padded form", {"S-1"}, "S-01"},
        {"past 99", ninetyNine, "S-100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<SupportPlacement> supports;
        for (const QString &label : c.labels)
            supports.append(plate(QStringLiteral("id-%1").arg(supports.size()), label));
        auto state = open(supports);
        EXPECT_EQ(state->suggestedLabel(), QString::fromUtf8(c.expected));
    }
}

TEST_F(WorkspaceStateTest, TheEditorIsGivenTheOtherLabelsAndTheNextRouteOrder)
{
    auto state = open({plate("a", "A"), saddle("b", "B", 1), saddle("c", "C", 2)});
    EXPECT_EQ(state->otherLabels(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(state->otherLabels("b"), QStringList({"A", "C"}));
    EXPECT_EQ(state->nextRouteOrder(), 3);
}

TEST_F(WorkspaceStateTest, DuplicatesGetAFreeLabelAndTheirPlaceInTheRoute)
{
    struct Case
    {
        const char *name;
        QList<SupportPlacement> supports;
        const char *original;
        const char *label;
        int routeOrder;
    };
    const QList<Case> cases{
        {"plain copy", {plate("o", "S-03")}, "o", "S-03 copie", 0},
        {"copy label taken",
         {plate("o", "S-03"), plate("x", "s-03 COPIE ")},
         "o",
         "S-03 copie 2",
         0},
        {"pipe saddle goes to the end of the route",
         {saddle("o", "T1", 1), saddle("t2", "T2", 2), saddle("t3", "T3", 3), plate("p", "P")},
         "o",
         "T1 copie",
         4},
        {"plate among saddles is not numbered",
         {saddle("t1", "T1", 1), plate("o", "P")},
         "o",
         "P copie",
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = open(c.supports);
        SupportPlacement original;
        for (const SupportPlacement &s : state->supports()) {
            if (s.id == QLatin1String(c.original))
                original = s;
        }
        state->duplicate(original);
        settle(*state);
        const std::optional<SupportPlacement> copy = state->selected();
        ASSERT_TRUE(copy.has_value());
        EXPECT_NE(copy->id, original.id);
        EXPECT_TRUE(copy->id.startsWith(QStringLiteral("support-")));
        EXPECT_EQ(copy->label, QString::fromUtf8(c.label));
        EXPECT_EQ(copy->routeOrder, c.routeOrder);
        EXPECT_EQ(copy->xMm, original.xMm);
        EXPECT_EQ(copy->kind, original.kind);
        EXPECT_EQ(stored(*state, copy->id).label, copy->label);
        EXPECT_EQ(state->history().undoStack().size(), 1);
    }
}

TEST_F(WorkspaceStateTest, DeletingClearsTheSelectionAndIsOneStep)
{
    auto state = open({plate("a", "S-01"), plate("b", "S-02")});
    state->select("b");
    QSignalSpy storeChanged(state.get(), &WorkspaceState::storeChanged);
    state->deleteSupport(state->supports().at(1));
    settle(*state);
    EXPECT_EQ(storedIds(*state), QStringList{"a"});
    EXPECT_TRUE(state->selectedId().isEmpty());
    EXPECT_EQ(state->history().undoStack().size(), 1);
    EXPECT_EQ(storeChanged.count(), 1);
}

TEST_F(WorkspaceStateTest, WallNamesGiveTheSurveyPlaneInMillimetres)
{
    struct Case
    {
        const char *name;
        OriginCorner corner;
        bool swap;
        MeasureUnit unit;
        const char *language;
        MountSurface surface;
        const char *expected;
    };
    using S = MountSurface;
    using O = OriginCorner;
    const QList<Case> cases{
        {"east wall", O::bottomLeft, false, MeasureUnit::mm, "fr", S::xMax, "Mur est · X = 8000"},
        {"inches keep millimetres", O::bottomLeft, false, MeasureUnit::inch, "fr", S::xMax,
         "Mur est · X = 8000"},
        {"english", O::bottomLeft, false, MeasureUnit::mm, "en", S::xMax, "East wall · X = 8000"},
        {"west wall at the origin", O::bottomLeft, false, MeasureUnit::mm, "fr", S::xMin,
         "Mur ouest · X = 0"},
        {"far corner, swapped", O::topRight, true, MeasureUnit::mm, "fr", S::xMin,
         "Mur ouest · Y = 8000"},
        {"south wall from the top corner", O::topLeft, false, MeasureUnit::mm, "fr", S::yMin,
         "Mur sud · Y = 5000.5"},
        {"north wall from the top corner", O::topLeft, false, MeasureUnit::mm, "fr", S::yMax,
         "Mur nord · Y = 0"},
        {"north wall swapped", O::bottomLeft, true, MeasureUnit::mm, "fr", S::yMax,
         "Mur nord · X = 5000.5"},
        {"floor", O::bottomLeft, false, MeasureUnit::mm, "fr", S::floor, "Sol"},
        {"ceiling", O::bottomLeft, false, MeasureUnit::mm, "en", S::ceiling, "Ceiling"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RoomShape shape;
        shape.length = 8000;
        shape.width = 5000.5;
        shape.corner = c.corner;
        shape.swap = c.swap;
        auto state = open({}, shape, c.unit, QString::fromUtf8(c.language));
        EXPECT_EQ(state->surfaceName(c.surface), QString::fromUtf8(c.expected));
    }
}

TEST_F(WorkspaceStateTest, SharedTextsFollowTheUnit)
{
    EXPECT_EQ(WorkspaceState::n(8000), "8000");
    EXPECT_EQ(WorkspaceState::n(12.46), "12.5");
    EXPECT_EQ(WorkspaceState::n(-0.25), "-0.3");
    auto inches = open({}, {}, MeasureUnit::inch);
    EXPECT_EQ(inches->measure(25.4), "1.00 in");
    EXPECT_EQ(inches->measureValue(50.8), "2.00");
    EXPECT_EQ(inches->surfaceColorFor(MountSurface::yMax), SurfacePalette::kDefaultWall);
    auto mm = open({}, {}, MeasureUnit::mm);
    EXPECT_EQ(mm->measure(1234.5), "1234.5 mm");
}

TEST_F(WorkspaceStateTest, StoredRoomPreferencesAndTheirDefaults)
{
    struct Case
    {
        const char *name;
        std::optional<QString> snap;
        std::optional<QString> route;
        double snapMm;
        PipeRouteMode mode;
    };
    const QList<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt, 1, PipeRouteMode::ninety},
        {"five and forty-five", "5.0", "fortyFive", 5, PipeRouteMode::fortyFive},
        {"ten and ninety", "10.0", "ninety", 10, PipeRouteMode::ninety},
        {"a step the chooser lacks", "2.0", "45", 1, PipeRouteMode::ninety},
        {"not a number", "grille", "FortyFive", 1, PipeRouteMode::ninety},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString roomId = QStringLiteral("r%1").arg(roomCount + 1); // the next open() room
        if (c.snap)
            await(store->setSetting("workspace_snap_mm_" + roomId, *c.snap));
        if (c.route)
            await(store->setSetting("pipe_route_mode_" + roomId, *c.route));
        auto state = open();
        ASSERT_EQ(state->room().id, roomId);
        EXPECT_EQ(state->snapMm(), c.snapMm);
        EXPECT_EQ(state->pipeRouteMode(), c.mode);
        EXPECT_TRUE(state->showPipeRoute());
    }
}

TEST_F(WorkspaceStateTest, ChoosingASnapStepOrRouteModeStoresIt)
{
    auto state = open();
    const QString id = state->room().id;
    state->setSnapMm(10);
    state->setShowPipeRoute(false);
    state->setPipeRouteMode(PipeRouteMode::fortyFive);
    settle(*state);
    EXPECT_EQ(setting("workspace_snap_mm_" + id), QStringLiteral("10.0"));
    EXPECT_EQ(setting("pipe_route_mode_" + id), QStringLiteral("fortyFive"));
    EXPECT_TRUE(state->showPipeRoute()) << "choosing an angle shows the route again";
    state->setSnapMm(7);
    settle(*state);
    EXPECT_EQ(state->snapMm(), 10);
    EXPECT_EQ(setting("workspace_snap_mm_" + id), QStringLiteral("10.0"));
}

TEST_F(WorkspaceStateTest, GesturesAndWheelStayWithinTheirLimits)
{
    auto state = open();
    // Perspective: a drag turns and tilts; the tilt stops at its limits, the turn does not.
    state->beginGesture();
    EXPECT_TRUE(state->interacting());
    EXPECT_FALSE(state->viewState().showDetails);
    state->updateGesture({100, 100}, {1000, -1000}, 1, 1);
    EXPECT_DOUBLE_EQ(state->pitch(), WorkspaceState::kMaxPitch);
    EXPECT_GT(state->yaw(), 2 * M_PI);
    state->updateGesture({100, 100}, {0, 1000}, 1, 1);
    EXPECT_DOUBLE_EQ(state->pitch(), WorkspaceState::kMinPitch);
    EXPECT_DOUBLE_EQ(state->zoom(), 1);
    // A pinch only zooms, from the value at the gesture's start.
    const double yaw = state->yaw();
    state->updateGesture({150, 80}, {30, 40}, 10, 2);
    EXPECT_DOUBLE_EQ(state->zoom(), WorkspaceState::kMaxZoom);
    EXPECT_DOUBLE_EQ(state->yaw(), yaw);
    state->endGesture();
    EXPECT_FALSE(state->interacting());

    // Top view: the view change resets the perspective; a pinch zooms about its focal point.
    state->setViewMode(TechnicalViewMode::top);
    EXPECT_DOUBLE_EQ(state->zoom(), 1);
    EXPECT_DOUBLE_EQ(state->pitch(), M_PI / 6);
    state->beginGesture();
    state->updateGesture({100, 50}, {10, 0}, 2, 2);
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), 2);
    EXPECT_EQ(state->orthographicPan(), QPointF(-80, -50)); // f + (0 + Δ − f) × 2
    state->updateGesture({100, 50}, {0, 0}, 0.01, 2);
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), WorkspaceState::kMinOrthographicZoom);
    state->endGesture();
    state->resetDrawingView();
    state->wheelZoom(120);
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), 0.9);
    state->wheelZoom(-120);
    state->wheelZoom(0);
    EXPECT_NEAR(state->orthographicZoom(), 0.9 * 1.1 * 1.1, 1e-12);
    EXPECT_EQ(state->orthographicPan(), QPointF());
}

TEST_F(WorkspaceStateTest, WheelStepsHideDetailsUntilTheyHaveSettled)
{
    auto state = open();
    for (int step = 0; step < 10; ++step) {
        state->wheelZoom(-1);
        QTest::qWait(10);
        EXPECT_TRUE(state->interacting());
    }
    EXPECT_TRUE(state->interactionTimerPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state->interacting(); }, 1000));
    EXPECT_TRUE(state->viewState().showDetails);
    state->wheelZoom(-1);
    state->close();
    EXPECT_FALSE(state->interactionTimerPending());
}

namespace {

// Answers the save dialog when the test says so, so a report can be caught while it runs.
class HeldChooser final : public FileChooserService
{
public:
    int calls = 0;
    std::unique_ptr<QPromise<std::optional<QString>>> pending;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &,
                                             const QList<FileTypeGroup> &) override
    {
        ++calls;
        pending = std::make_unique<QPromise<std::optional<QString>>>();
        pending->start();
        return pending->future();
    }
    void answer(std::optional<QString> path)
    {
        pending->addResult(path);
        pending->finish();
    }
    void fail()
    {
        pending->setException(std::make_exception_ptr(StateError(QStringLiteral("no dialog"))));
        pending->finish();
    }
};

class FailingPrint final : public PrintShareService
{
public:
    QFuture<bool> print(const QString &, PagePainter) override
    {
        return QtFuture::makeExceptionalFuture<bool>(
            std::make_exception_ptr(StateError(QStringLiteral("no printer"))));
    }
    QFuture<void> share(const QString &, const QByteArray &) override
    {
        return QtFuture::makeExceptionalFuture(
            std::make_exception_ptr(StateError(QStringLiteral("no share"))));
    }
};

} // namespace

TEST_F(WorkspaceStateTest, ReportIsGuardedAndACancelledSaveSaysNothing)
{
    auto chooser = std::make_shared<HeldChooser>();
    PlatformRegistry::instance().registerFileChooser(chooser);
    PlatformRegistry::instance().registerPrintShare(std::make_shared<FailingPrint>());
    auto state = open({plate("s", "S-01")});
    const Strings fr = Strings::load("fr");

    state->report(WorkspaceState::ReportAction::save);
    EXPECT_TRUE(state->generatingReport());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->calls == 1; }, 5000));
    state->report(WorkspaceState::ReportAction::save);
    state->report(WorkspaceState::ReportAction::print);
    QTest::qWait(20);
    EXPECT_EQ(chooser->calls, 1) << "a second request ran while the first was busy";
    chooser->answer(std::nullopt);
    settle(*state);
    EXPECT_FALSE(state->generatingReport());
    EXPECT_TRUE(notices.isEmpty());

    state->report(WorkspaceState::ReportAction::save);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->calls == 2; }, 5000));
    chooser->fail();
    settle(*state);
    state->report(WorkspaceState::ReportAction::print);
    settle(*state);
    state->report(WorkspaceState::ReportAction::share);
    settle(*state);
    EXPECT_EQ(notices, QStringList({fr("pdfSaveError"), fr("pdfPrintError"), fr("pdfError")}));
    EXPECT_FALSE(state->generatingReport());
    PlatformRegistry::instance().clear();
}

TEST_F(WorkspaceStateTest, AChainFinishingAfterCloseLeavesTheStateAlone)
{
    auto state = open({plate("s", "S-01")});
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    state->close();
    settle(*state);
    EXPECT_DOUBLE_EQ(stored(*state, "s").xMm, 2000) << "the store work still finishes";
    EXPECT_DOUBLE_EQ(state->supports().first().xMm, 1000);
}

TEST_F(WorkspaceStateTest, ResizingTheRoomForgetsTheHistory)
{
    auto state = open({plate("s", "S-01")});
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    settle(*state);
    Room renamed = state->room();
    renamed.name = QStringLiteral("Autre nom");
    state->setRoom(renamed);
    EXPECT_TRUE(state->canUndo());
    Room taller = renamed;
    taller.heightMm = 3500;
    state->setRoom(taller);
    EXPECT_FALSE(state->canUndo());
    EXPECT_FALSE(state->canRedo());
}
