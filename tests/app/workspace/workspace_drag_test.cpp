// Moving supports by hand in the drawing (drag and nudge), zooming about the pointer, fitting
// and measuring: the state's side, with a canvas of a known size.
#include "tests/app/workspace/workspace_state_fixture.h"

#include "technical_view/direct_manipulation.h"
#include "technical_view/technical_painter.h"

#include <cmath>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

constexpr QSizeF kCanvas(800, 600);

// The room of RoomShape{} (5000 × 4000) in the top view at zoom 1: one pixel per this many mm.
ViewGeometry geometryOf(const WorkspaceState &state)
{
    return makeViewGeometry(state.room(), state.viewState(), state.canvasSize(), IsometricFrame{});
}

QPointF canvasOf(const WorkspaceState &state, const PlanPoint &point)
{
    return geometryOf(state).point(point.x, point.y, point.z);
}

PlanPoint position(const SupportPlacement &s)
{
    return {s.xMm, s.yMm, s.zMm};
}

PlanPoint shownAt(const WorkspaceState &state, const QString &id)
{
    for (const SupportPlacement &s : state.supports()) {
        if (s.id == id)
            return position(s);
    }
    ADD_FAILURE() << "no support " << id.toStdString();
    return {};
}

// Whether the drawing of the state's view, as the painter projects it, has all eight corners of
// the room box inside the canvas.
bool wholeRoomShown(const WorkspaceState &state)
{
    const TechnicalPainter painter(state.room(), state.supports(), state.viewState(),
                                   SurfacePalette(), TechnicalColors::dark(), Strings());
    const ViewGeometry view = painter.viewGeometry(state.canvasSize());
    const QRectF canvas(QPointF(), state.canvasSize());
    const Room &room = state.room();
    for (const double x : {0.0, room.lengthMm}) {
        for (const double y : {0.0, room.widthMm}) {
            for (const double z : {0.0, room.heightMm}) {
                if (!canvas.contains(view.point(x, y, z)))
                    return false;
            }
        }
    }
    return true;
}

QPointF drawnAt(const WorkspaceState &state, const QString &id)
{
    const TechnicalPainter painter(state.room(), state.supports(), state.viewState(),
                                   SurfacePalette(), TechnicalColors::dark(), Strings());
    const PlanPoint p = shownAt(state, id);
    return painter.viewGeometry(state.canvasSize()).point(p.x, p.y, p.z);
}

// The middle of the perspective's drawing area in kCanvas, where a centred support is drawn.
constexpr QPointF kPerspectiveCentre(24 + (800 - 48) / 2.0, 48 + (600 - 86) / 2.0);

} // namespace

class WorkspaceDragTest : public WorkspaceStateTest
{
protected:
    std::unique_ptr<WorkspaceState> openTop(QList<SupportPlacement> supports, RoomShape shape = {})
    {
        auto state = open(std::move(supports), shape);
        state->setCanvasSize(kCanvas);
        state->setViewMode(TechnicalViewMode::top);
        return state;
    }

    // The canvas offset that moves a support by these millimetres across and up the view.
    static QPointF offsetFor(const WorkspaceState &state, double acrossMm, double upMm)
    {
        const double scale = pixelsPerMm(geometryOf(state));
        return {acrossMm * scale, -upMm * scale};
    }
};

TEST_F(WorkspaceDragTest, ZoomingAboutThePointerKeepsThePointUnderIt)
{
    auto state = openTop({});
    // Wheel steps in and out, clamped at both ends, about points inside and outside the room;
    // then a pinch about a moving focal point.
    const struct
    {
        QPointF at;
        double delta;
        int steps;
    } cases[] = {{{400, 300}, -120, 1},
                 {{120, 90}, -120, 30},
                 {{700, 520}, 120, 30},
                 {{10, 590}, 120, 2},
                 {{633, 77}, -120, 4}};
    for (const auto &c : cases) {
        const PlanPoint under = planPointAt(geometryOf(*state), c.at, {});
        for (int i = 0; i < c.steps; ++i)
            state->wheelZoomAt(c.delta, c.at);
        const QPointF after = canvasOf(*state, under);
        // Points beyond the room's edge are drawn on it, so only those inside are compared.
        if (geometryOf(*state).rect.contains(c.at)) {
            EXPECT_NEAR(after.x(), c.at.x(), 1e-6) << c.at.x() << "," << c.at.y();
            EXPECT_NEAR(after.y(), c.at.y(), 1e-6) << c.at.x() << "," << c.at.y();
        }
        EXPECT_GE(state->orthographicZoom(), WorkspaceState::kMinOrthographicZoom);
        EXPECT_LE(state->orthographicZoom(), WorkspaceState::kMaxOrthographicZoom);
    }

    state->fitRoom();
    const QPointF focal(300, 250);
    const PlanPoint under = planPointAt(geometryOf(*state), focal, {});
    state->beginGesture();
    state->updateGesture(focal + QPointF(12, -8), {12, -8}, 1.7, 2);
    state->endGesture();
    const QPointF after = canvasOf(*state, under);
    EXPECT_NEAR(after.x(), focal.x() + 12, 1e-6);
    EXPECT_NEAR(after.y(), focal.y() - 8, 1e-6);
}

TEST_F(WorkspaceDragTest, FitRoomAndFitSelection)
{
    auto state = openTop({plate("a", "S-01", MountSurface::floor, 4200, 900)});
    state->wheelZoomAt(-120, {100, 100});
    state->wheelZoomAt(-120, {100, 100});
    state->fitRoom();
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), 1);
    EXPECT_EQ(state->orthographicPan(), QPointF());

    // Nothing selected: the room.
    state->wheelZoomAt(-120, {100, 100});
    state->fitSelection();
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), 1);
    EXPECT_EQ(state->orthographicPan(), QPointF());

    // The selected support in the middle of the canvas, enlarged.
    state->select("a");
    state->fitSelection();
    EXPECT_GT(state->orthographicZoom(), 1.5);
    const QPointF at = canvasOf(*state, position(state->supports().at(0)));
    EXPECT_NEAR(at.x(), 400, 1e-6);
    EXPECT_NEAR(at.y(), 300, 1e-6);

    // The perspective centres on the selection by itself: fitting zooms in, fitting the room out.
    state->setViewMode(TechnicalViewMode::perspective);
    state->fitSelection();
    EXPECT_GT(state->zoom(), 1.5);
    state->fitRoom();
    EXPECT_DOUBLE_EQ(state->zoom(), 1);
}

TEST_F(WorkspaceDragTest, FramingThePerspectiveShowsTheWholeRoomWhileASupportStaysSelected)
{
    const struct
    {
        const char *name;
        void (*frame)(WorkspaceState &);
    } framings[] = {{"fit room",
                     [](WorkspaceState &s) {
                         s.fitRoom();
                     }},
                    {"reset view", [](WorkspaceState &s) {
                         s.resetDrawingView();
                     }}};
    for (const auto &framing : framings) {
        SCOPED_TRACE(framing.name);
        // Supports near two far corners of the room, so that centring on either pushes part of
        // the room out of the canvas.
        auto state = open({plate("a", "S-01", MountSurface::floor, 4900, 3900),
                           plate("b", "S-02", MountSurface::ceiling, 100, 100, 3000)});
        state->setCanvasSize(kCanvas);
        ASSERT_EQ(state->viewMode(), TechnicalViewMode::perspective);
        EXPECT_TRUE(wholeRoomShown(*state));

        // Choosing a support centres the perspective on it.
        state->select("a");
        EXPECT_NEAR(drawnAt(*state, "a").x(), kPerspectiveCentre.x(), 1e-6);
        EXPECT_NEAR(drawnAt(*state, "a").y(), kPerspectiveCentre.y(), 1e-6);
        EXPECT_FALSE(wholeRoomShown(*state));

        // Framing brings the whole room back, from zoom 1 as from a zoomed view, and keeps the
        // selection.
        framing.frame(*state);
        EXPECT_TRUE(wholeRoomShown(*state));
        state->wheelZoom(-120);
        state->wheelZoom(-120);
        framing.frame(*state);
        EXPECT_TRUE(wholeRoomShown(*state));
        EXPECT_DOUBLE_EQ(state->zoom(), 1);
        EXPECT_EQ(state->selectedId(), QStringLiteral("a"));
        // Turning the framed view does not go back to the support.
        state->beginGesture();
        state->updateGesture({400, 300}, {15, 0}, 1, 1);
        state->endGesture();
        EXPECT_TRUE(wholeRoomShown(*state));

        // Another support chosen afterwards is centred again, and fitting the selection centres
        // the framed one.
        state->select("b");
        EXPECT_NEAR(drawnAt(*state, "b").x(), kPerspectiveCentre.x(), 1e-6);
        EXPECT_NEAR(drawnAt(*state, "b").y(), kPerspectiveCentre.y(), 1e-6);
        framing.frame(*state);
        state->fitSelection();
        EXPECT_GT(state->zoom(), 1.5);
        EXPECT_NEAR(drawnAt(*state, "b").x(), kPerspectiveCentre.x(), 1e-6);
        EXPECT_NEAR(drawnAt(*state, "b").y(), kPerspectiveCentre.y(), 1e-6);
    }
}

TEST_F(WorkspaceDragTest, ADragSnapsStopsAtTheWallsAndIsOneUndoStep)
{
    auto state = openTop({plate("a", "S-01", MountSurface::floor, 1000, 1000),
                          plate("w", "S-02", MountSurface::xMin, 0, 2000, 1500)});
    state->setSnapMm(10);
    settle(*state);
    ASSERT_TRUE(state->beginSupportDrag("a"));
    EXPECT_EQ(state->selectedId(), "a");
    EXPECT_EQ(state->viewState().draggedId, "a");
    // Across and up the top view, snapped to the 10 mm grid of the survey coordinates.
    const struct
    {
        double across;
        double up;
        double x;
        double y;
    } moves[] = {{123.4, 0, 1120, 1000}, {-56, 244.9, 940, 1240},    {99999, 0, 5000, 1000},
                 {-99999, -99999, 0, 0}, {3999.6, 2998, 5000, 4000}, {17, -3, 1020, 1000}};
    for (const auto &m : moves) {
        state->updateSupportDrag(offsetFor(*state, m.across, m.up));
        EXPECT_NEAR(state->supports().at(0).xMm, m.x, 1e-9) << m.across << "," << m.up;
        EXPECT_NEAR(state->supports().at(0).yMm, m.y, 1e-9) << m.across << "," << m.up;
        EXPECT_EQ(state->supports().at(0).zMm, 0);
    }
    EXPECT_EQ(state->pendingOperations(), 0) << "the drag wrote before its release";
    EXPECT_EQ(stored(*state, "a").xMm, 1000);

    state->endSupportDrag();
    settle(*state);
    EXPECT_FALSE(state->supportDragActive());
    EXPECT_EQ(stored(*state, "a").xMm, 1020);
    EXPECT_EQ(stored(*state, "a").yMm, 1000);
    EXPECT_EQ(state->undoSteps(), 1);
    EXPECT_EQ(state->history()->undoText(),
              state->strings()(QStringLiteral("undoMove")).arg("S-01"));
    state->undo();
    settle(*state);
    EXPECT_EQ(stored(*state, "a").xMm, 1000);

    // A wall plate seen from above slides along its wall and never leaves it.
    ASSERT_TRUE(state->beginSupportDrag("w"));
    state->updateSupportDrag(offsetFor(*state, 700, -300));
    EXPECT_EQ(state->supports().at(1).xMm, 0);
    EXPECT_EQ(state->supports().at(1).yMm, 1700);
    EXPECT_EQ(state->supports().at(1).zMm, 1500);
    state->endSupportDrag();
    settle(*state);
    EXPECT_EQ(stored(*state, "w").yMm, 1700);
}

TEST_F(WorkspaceDragTest, EscapeOrNoMovementStoresNothing)
{
    auto state = openTop({plate("a", "S-01", MountSurface::floor, 1000, 1000)});
    ASSERT_TRUE(state->beginSupportDrag("a"));
    state->updateSupportDrag(offsetFor(*state, 500, 500));
    EXPECT_EQ(state->supports().at(0).xMm, 1500);
    state->cancelSupportDrag();
    EXPECT_FALSE(state->supportDragActive());
    EXPECT_EQ(state->supports().at(0).xMm, 1000);
    EXPECT_EQ(state->supports().at(0).yMm, 1000);
    // A release after Escape is no second end.
    state->endSupportDrag();
    settle(*state);
    EXPECT_EQ(state->undoSteps(), 0);
    EXPECT_EQ(stored(*state, "a").xMm, 1000);

    // Moved and brought back: nothing changed, nothing stored.
    ASSERT_TRUE(state->beginSupportDrag("a"));
    state->updateSupportDrag(offsetFor(*state, 300, 0));
    state->updateSupportDrag(offsetFor(*state, 0.2, 0));
    state->endSupportDrag();
    settle(*state);
    EXPECT_EQ(state->undoSteps(), 0);

    // An undo while the support is held lets go of it: the release stores nothing over it.
    state->moveSupportCoordinate(state->supports().at(0), Axis::y, QStringLiteral("2000"));
    settle(*state);
    ASSERT_TRUE(state->beginSupportDrag("a"));
    state->updateSupportDrag(offsetFor(*state, 600, 0));
    state->undo();
    EXPECT_FALSE(state->supportDragActive());
    state->endSupportDrag();
    settle(*state);
    EXPECT_EQ(position(stored(*state, "a")), (PlanPoint{1000, 1000, 0}));
    EXPECT_EQ(position(state->supports().at(0)), (PlanPoint{1000, 1000, 0}));
    EXPECT_EQ(state->undoSteps(), 0);

    // No drag in the perspective, nor of a support the side view does not show.
    state->setViewMode(TechnicalViewMode::perspective);
    EXPECT_FALSE(state->beginSupportDrag("a"));
    auto other = openTop({plate("b", "S-01", MountSurface::xMax, 5000, 1000, 1000)});
    other->setViewMode(TechnicalViewMode::side); // looks at yMin
    EXPECT_FALSE(other->beginSupportDrag("b"));
}

TEST_F(WorkspaceDragTest, SideViewDragsMoveAcrossTheWallAndUpItsHeight)
{
    auto state = openTop({plate("wall", "S-01", MountSurface::yMin, 1000, 0, 1200),
                          plate("floor", "S-02", MountSurface::floor, 2000, 1500)});
    state->setViewMode(TechnicalViewMode::side); // the yMin wall: x across, z up
    state->setSnapMm(5);
    ASSERT_TRUE(state->beginSupportDrag("wall"));
    state->updateSupportDrag(offsetFor(*state, 402, 301));
    EXPECT_EQ(position(state->supports().at(0)), (PlanPoint{1400, 0, 1500}));
    state->updateSupportDrag(offsetFor(*state, 402, 9000));
    EXPECT_EQ(state->supports().at(0).zMm, 3000); // the ceiling stops it
    state->endSupportDrag();
    // A floor plate seen from the side moves along the floor only.
    ASSERT_TRUE(state->beginSupportDrag("floor"));
    state->updateSupportDrag(offsetFor(*state, -500, 800));
    EXPECT_EQ(position(state->supports().at(1)), (PlanPoint{1500, 1500, 0}));
    state->endSupportDrag();
    settle(*state);
    EXPECT_EQ(position(stored(*state, "wall")), (PlanPoint{1400, 0, 3000}));
    EXPECT_EQ(position(stored(*state, "floor")), (PlanPoint{1500, 1500, 0}));
    EXPECT_EQ(state->undoSteps(), 2);
}

TEST_F(WorkspaceDragTest, NudgesMoveBySnapStepsAndAHeldKeyIsOneStep)
{
    auto state = openTop({plate("a", "S-01", MountSurface::floor, 1000, 1000)});
    state->setSnapMm(5);
    state->nudgeSelected(1, 0, false, false); // nothing selected: nothing moves
    EXPECT_EQ(state->undoSteps(), 0);
    state->select("a");

    // A press, then the key held: one step, written once the keys rest.
    state->nudgeSelected(1, 0, false, false);
    for (int i = 0; i < 5; ++i)
        state->nudgeSelected(1, 0, false, true);
    EXPECT_EQ(state->supports().at(0).xMm, 1030);
    EXPECT_EQ(state->undoSteps(), 1);
    EXPECT_TRUE(state->nudgePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->nudgePending(); }, 3000));
    settle(*state);
    EXPECT_EQ(stored(*state, "a").xMm, 1030);

    // The key held again after the write: it still merges into its press.
    state->nudgeSelected(0, 1, true, false); // Alt+Shift+Up: ten steps
    EXPECT_EQ(state->supports().at(0).yMm, 1050);
    state->nudgeSelected(0, 1, true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->nudgePending(); }, 3000));
    settle(*state);
    state->nudgeSelected(0, 1, true, true);
    EXPECT_EQ(state->supports().at(0).yMm, 1150);
    EXPECT_EQ(state->undoSteps(), 2);

    // Undo before the write: the nudge does not come back after the older list.
    state->undo();
    settle(*state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->pendingOperations() == 0; }, 3000));
    EXPECT_EQ(state->supports().at(0).yMm, 1000);
    EXPECT_EQ(stored(*state, "a").yMm, 1000);
    EXPECT_EQ(stored(*state, "a").xMm, 1030);
    state->undo();
    settle(*state);
    EXPECT_EQ(stored(*state, "a").xMm, 1000);

    // Against the wall nothing moves and nothing is recorded.
    auto walled = openTop({plate("b", "S-01", MountSurface::floor, 0, 1000)});
    walled->select("b");
    walled->nudgeSelected(-1, 0, false, false);
    EXPECT_EQ(walled->undoSteps(), 0);
    EXPECT_FALSE(walled->nudgePending());
    // Closing writes the nudge still waiting.
    walled->nudgeSelected(1, 0, false, false);
    walled->close();
    settle(*walled);
    EXPECT_EQ(stored(*walled, "b").xMm, 1);
}

TEST_F(WorkspaceDragTest, SeveralSelectedNudgeTogetherAsOneGroup)
{
    auto state = openTop({plate("a", "S-01", MountSurface::floor, 1000, 1000),
                          plate("b", "S-02", MountSurface::floor, 4990, 2000),
                          plate("w", "S-03", MountSurface::xMin, 0, 1500, 1200),
                          plate("c", "S-04", MountSurface::floor, 3000, 3000)});
    state->setSnapMm(5);
    settle(*state);
    state->setSelection({"a", "b"}, "a");

    // The held key moves both until b meets the wall; then the group stops, a with it.
    state->nudgeSelected(1, 0, false, false);
    for (int i = 0; i < 4; ++i)
        state->nudgeSelected(1, 0, false, true);
    EXPECT_EQ(position(state->supports().at(0)), (PlanPoint{1010, 1000, 0}));
    EXPECT_EQ(position(state->supports().at(1)), (PlanPoint{5000, 2000, 0}));
    EXPECT_EQ(state->undoSteps(), 1);
    EXPECT_EQ(state->history()->undoText(),
              state->strings()(QStringLiteral("undoMoveSeveral")).arg(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->nudgePending(); }, 3000));
    settle(*state);
    EXPECT_EQ(stored(*state, "a").xMm, 1010);
    EXPECT_EQ(stored(*state, "b").xMm, 5000);

    // Against the wall the whole group stays and nothing is recorded.
    state->nudgeSelected(1, 0, false, false);
    EXPECT_EQ(state->undoSteps(), 1);
    EXPECT_FALSE(state->nudgePending());

    // A wall plate held on x does not hold the others back along y, and moves with them.
    state->setSelection({"a", "b", "w"}, "w");
    state->nudgeSelected(0, 1, true, false);
    state->nudgeSelected(0, 1, true, true);
    EXPECT_EQ(position(state->supports().at(0)), (PlanPoint{1010, 1100, 0}));
    EXPECT_EQ(position(state->supports().at(1)), (PlanPoint{5000, 2100, 0}));
    EXPECT_EQ(position(state->supports().at(2)), (PlanPoint{0, 1600, 1200}));
    EXPECT_EQ(position(state->supports().at(3)), (PlanPoint{3000, 3000, 0}));
    EXPECT_EQ(state->undoSteps(), 2);
    // Another selection's repeat is a step of its own.
    state->setSelection({"a", "c"}, "a");
    state->nudgeSelected(0, -1, false, true);
    EXPECT_EQ(state->undoSteps(), 3);
    EXPECT_EQ(stored(*state, "w").yMm, 1600) << "the previous group was written first";

    // One undo puts the whole group back, in the store too.
    state->undo();
    settle(*state);
    state->undo();
    settle(*state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->pendingOperations() == 0; }, 3000));
    for (const auto &[id, at] :
         {std::pair{"a", PlanPoint{1010, 1000, 0}}, std::pair{"b", PlanPoint{5000, 2000, 0}},
          std::pair{"w", PlanPoint{0, 1500, 1200}}, std::pair{"c", PlanPoint{3000, 3000, 0}}}) {
        EXPECT_EQ(position(stored(*state, id)), at) << id;
        EXPECT_EQ(shownAt(*state, id), at) << id;
    }

    // Closing writes the group's nudge still waiting.
    state->setSelection({"a", "c"}, "a");
    state->nudgeSelected(-1, 0, false, false);
    state->close();
    settle(*state);
    EXPECT_EQ(stored(*state, "a").xMm, 1005);
    EXPECT_EQ(stored(*state, "c").xMm, 2995);
}

TEST_F(WorkspaceDragTest, DraggingOneOfSeveralSelectedMovesThemAll)
{
    auto state = openTop({plate("a", "S-01", MountSurface::floor, 1000, 1000),
                          plate("b", "S-02", MountSurface::floor, 4000, 3000),
                          plate("c", "S-03", MountSurface::floor, 2000, 2000)});
    state->setSnapMm(10);
    settle(*state);
    state->setSelection({"a", "b"}, "a");
    ASSERT_TRUE(state->beginSupportDrag("b"));
    EXPECT_EQ(state->selectedId(), "b");
    EXPECT_EQ(state->selectedIds().size(), 2);
    // b snaps to the grid, a follows by b's offset; the first to meet a wall stops both.
    const struct
    {
        double across;
        double up;
        PlanPoint a;
        PlanPoint b;
    } moves[] = {{123.4, 0, {1120, 1000, 0}, {4120, 3000, 0}},
                 {2000, 0, {2000, 1000, 0}, {5000, 3000, 0}},
                 {-99999, 0, {0, 1000, 0}, {3000, 3000, 0}},
                 {-200, 1500, {800, 2000, 0}, {3800, 4000, 0}}};
    for (const auto &m : moves) {
        state->updateSupportDrag(offsetFor(*state, m.across, m.up));
        EXPECT_EQ(position(state->supports().at(0)), m.a) << m.across << "," << m.up;
        EXPECT_EQ(position(state->supports().at(1)), m.b) << m.across << "," << m.up;
        EXPECT_EQ(position(state->supports().at(2)), (PlanPoint{2000, 2000, 0}));
    }
    // Escape puts both back and stores nothing.
    state->cancelSupportDrag();
    EXPECT_EQ(position(state->supports().at(0)), (PlanPoint{1000, 1000, 0}));
    EXPECT_EQ(position(state->supports().at(1)), (PlanPoint{4000, 3000, 0}));
    settle(*state);
    EXPECT_EQ(state->undoSteps(), 0);
    EXPECT_EQ(stored(*state, "b").xMm, 4000);

    // Released: both stored, one undo step that takes both back.
    ASSERT_TRUE(state->beginSupportDrag("a"));
    state->updateSupportDrag(offsetFor(*state, 300, 200));
    state->endSupportDrag();
    settle(*state);
    EXPECT_EQ(position(stored(*state, "a")), (PlanPoint{1300, 1200, 0}));
    EXPECT_EQ(position(stored(*state, "b")), (PlanPoint{4300, 3200, 0}));
    EXPECT_EQ(state->undoSteps(), 1);
    EXPECT_EQ(state->history()->undoText(),
              state->strings()(QStringLiteral("undoMoveSeveral")).arg(2));
    state->undo();
    settle(*state);
    EXPECT_EQ(position(stored(*state, "a")), (PlanPoint{1000, 1000, 0}));
    EXPECT_EQ(position(stored(*state, "b")), (PlanPoint{4000, 3000, 0}));

    // Pressed on a support outside the selection: that one alone, selected alone.
    ASSERT_TRUE(state->beginSupportDrag("c"));
    EXPECT_EQ(state->selectedIds().size(), 1);
    state->updateSupportDrag(offsetFor(*state, 100, 0));
    state->endSupportDrag();
    settle(*state);
    EXPECT_EQ(stored(*state, "c").xMm, 2100);
    EXPECT_EQ(stored(*state, "a").xMm, 1000);
}

TEST_F(WorkspaceDragTest, KeyboardZoomKeepsTheMiddleOfTheDrawing)
{
    auto state = openTop({});
    state->wheelZoomAt(-120, {150, 100}); // off the room's own middle
    const QPointF middle(kCanvas.width() / 2, kCanvas.height() / 2);
    const PlanPoint under = planPointAt(geometryOf(*state), middle, {});
    for (const double delta : {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0, 1.0, 1.0}) {
        const double before = state->orthographicZoom();
        state->zoomAtCanvasCentre(delta);
        EXPECT_NE(state->orthographicZoom(), before);
        const QPointF after = canvasOf(*state, under);
        EXPECT_NEAR(after.x(), middle.x(), 1e-6) << delta;
        EXPECT_NEAR(after.y(), middle.y(), 1e-6) << delta;
    }
}

TEST_F(WorkspaceDragTest, TheMeasureToolPicksSupportsOrPointsUntilEscape)
{
    auto state = openTop({plate("a", "S-01", MountSurface::floor, 1000, 1000),
                          plate("b", "S-02", MountSurface::ceiling, 4000, 5000 - 1000, 3000)});
    state->measurePick({400, 300}); // the tool is off
    EXPECT_TRUE(state->measurePoints().isEmpty());
    state->setMeasuring(true);
    EXPECT_TRUE(state->viewState().measuring);
    state->measurePick(canvasOf(*state, {1000, 1000, 0}) + QPointF(5, -3));
    state->measurePick(canvasOf(*state, {4000, 4000, 3000}));
    ASSERT_EQ(state->measurePoints().size(), 2);
    EXPECT_EQ(state->measurePoints().at(0), (PlanPoint{1000, 1000, 0}));
    EXPECT_NEAR(*state->measuredDistance(), std::hypot(3000, 3000, 3000), 1e-9);
    EXPECT_EQ(state->viewState().measurePoints, state->measurePoints());

    // A third pick starts a new pair; points on the floor where no support is.
    const QPointF empty = canvasOf(*state, {2500, 500, 0});
    state->measurePick(empty);
    ASSERT_EQ(state->measurePoints().size(), 1);
    EXPECT_NEAR(state->measurePoints().at(0).x, 2500, 5000.0 / 700);
    EXPECT_FALSE(state->measuredDistance());

    state->setMeasuring(false);
    EXPECT_TRUE(state->measurePoints().isEmpty());
    EXPECT_FALSE(state->viewState().measuring);
}
