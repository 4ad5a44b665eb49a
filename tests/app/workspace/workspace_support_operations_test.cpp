/*
 * Table-driven tests of the support operations of WorkspaceState, built on the fixture's helpers.
 * Each case opens a fresh state with its own supports, room shape, unit and language. It calls one
 * operation, lets the state settle, then checks up to four things: the stored record, the
 * in-memory list, the count of undo steps and the notices gathered in the fixture's list. The
 * cases cover typed coordinates, typed rotation, label suggestion, duplication, deletion and wall
 * names.
 */
#include "tests/app/workspace/workspace_state_fixture.h"

#include <QSignalSpy>

using namespace tavolune;
using namespace tavolune::testing;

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
        // A refused or unreadable entry leaves the support at the plate defaults 1000, 1000, 0 (or
        // its own wall position) and adds no undo step.
        bool stores; // false: the stored support is unchanged
        double x, y, z;
        bool outsideNotice;
    };
    // From the cases, the default room is 5000 long, 4000 wide and 3000 high: 5000 is accepted on
    // X, 4001 is refused when X runs along the width, and 3001 is refused on Z.
    const RoomShape plain;
    RoomShape swapped;
    swapped.swap = true;
    RoomShape farCorner;
    // With the origin in the far corner, a typed X is measured back from the length, so 1000 is
    // stored as 5000 - 1000 = 4000.
    farCorner.corner = OriginCorner::topRight;
    const SupportPlacement onFloor = plate("s", "S-01");
    // A wall or ceiling mount pins one coordinate: typing on the pinned axis still counts as a
    // stored edit but leaves that value where the surface puts it.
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
        // Notices accumulate across cases, so each case starts from an empty list.
        notices.clear();
        auto state = open({c.support}, c.shape, c.unit);
        // Snapping works on millimetres after the unit conversion: 1 inch is 25.4 mm and rounds to
        // 25 with a snap of 1, and 1233 / 5 = 246.6 rounds to 247 × 5 = 1235.
        state->setSnapMm(c.snap);
        state->moveSupportCoordinate(state->supports().first(), c.axis, QString::fromUtf8(c.text));
        settle(*state);
        const SupportPlacement after = stored(*state, QStringLiteral("s"));
        EXPECT_DOUBLE_EQ(after.xMm, c.x);
        EXPECT_DOUBLE_EQ(after.yMm, c.y);
        EXPECT_DOUBLE_EQ(after.zMm, c.z);
        // Every stored edit is exactly one undo step, even one whose pinned axis did not move;
        // refusals leave none.
        EXPECT_EQ(state->undoSteps(), c.stores ? 1 : 0);
        // Only values outside the room raise the outside notice; letters and empty text are
        // ignored silently.
        EXPECT_EQ(notices, c.outsideNotice ? QStringList{kOutside} : QStringList{});
        if (c.stores) {
            // The in-memory list must agree with what was written to the store.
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
        // Rotation starts at 30 in every case, so an empty optional means the value must still
        // read 30.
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
        // The clamp range is -180 to 180: 200 stores 180 and -190 stores -180.
        EXPECT_DOUBLE_EQ(stored(*state, "s").rotationDeg, c.stored.value_or(30));
        EXPECT_DOUBLE_EQ(state->supports().first().rotationDeg, c.stored.value_or(30));
        // An undo step exists exactly when a value was stored; refused and ignored text leave
        // none.
        EXPECT_EQ(state->canUndo(), c.stored.has_value());
        EXPECT_EQ(notices,
                  c.invalidNotice
                      ? QStringList{QStringLiteral("Saisissez un angle de rotation valide.")}
                      : QStringList{});
    }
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
    // With no id, every label is listed; with an id, that support's own label is left out so the
    // editor can check the others for clashes.
    EXPECT_EQ(state->otherLabels(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(state->otherLabels("b"), QStringList({"A", "C"}));
    // Saddles are numbered 1 and 2 in the route, so the next route order is 3; the plate does not
    // count.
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
        // A default placement is filled in by the loop with the support whose id matches the
        // case's original.
        SupportPlacement original;
        for (const SupportPlacement &s : state->supports()) {
            if (s.id == QLatin1String(c.original))
                original = s;
        }
        state->duplicate(original);
        settle(*state);
        // After duplicating, the copy becomes the selection, which is how the test reaches it.
        const std::optional<SupportPlacement> copy = state->selected();
        ASSERT_TRUE(copy.has_value());
        EXPECT_NE(copy->id, original.id);
        // The copy gets a fresh id with the support- prefix, while its position and kind come from
        // the original.
        EXPECT_TRUE(copy->id.startsWith(QStringLiteral("support-")));
        EXPECT_EQ(copy->label, QString::fromUtf8(c.label));
        EXPECT_EQ(copy->routeOrder, c.routeOrder);
        EXPECT_EQ(copy->xMm, original.xMm);
        EXPECT_EQ(copy->kind, original.kind);
        EXPECT_EQ(stored(*state, copy->id).label, copy->label);
        // The duplicate is stored as one undo step.
        EXPECT_EQ(state->undoSteps(), 1);
    }
}

TEST_F(WorkspaceStateTest, DeletingClearsTheSelectionAndIsOneStep)
{
    auto state = open({plate("a", "S-01"), plate("b", "S-02")});
    state->select("b");
    // The spy is made after open and select, so it counts only signals from the deletion.
    QSignalSpy storeChanged(state.get(), &WorkspaceState::storeChanged);
    state->deleteSupport(state->supports().at(1));
    settle(*state);
    EXPECT_EQ(storedIds(*state), QStringList{"a"});
    EXPECT_TRUE(state->selectedId().isEmpty());
    EXPECT_EQ(state->undoSteps(), 1);
    // Deleting the selected support emits storeChanged exactly once, even though it also clears
    // the selection.
    EXPECT_EQ(storeChanged.count(), 1);
}

TEST_F(WorkspaceStateTest, WallNamesGiveTheSurveyPlaneInTheDisplayUnit)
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
        {"inches name their unit", O::bottomLeft, false, MeasureUnit::inch, "en", S::xMax,
         "East wall · X = 314.96 in"},
        {"centimetres name their unit", O::topRight, false, MeasureUnit::cm, "fr", S::xMin,
         "Mur ouest · X = 800 cm"},
        {"inches at the origin", O::bottomLeft, false, MeasureUnit::inch, "fr", S::xMin,
         "Mur ouest · X = 0.00 in"},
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
        // A fractional width shows how millimetre values are printed: 5000.5 keeps its decimal,
        // while whole values such as 8000 print with no decimals and no unit.
        shape.width = 5000.5;
        shape.corner = c.corner;
        shape.swap = c.swap;
        auto state = open({}, shape, c.unit, QString::fromUtf8(c.language));
        EXPECT_EQ(state->surfaceName(c.surface), QString::fromUtf8(c.expected));
    }
}
