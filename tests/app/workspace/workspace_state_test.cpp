/*
 * Exercises WorkspaceState against a real store. The tests cover loading and load failure, the
 * undo history (one step per drag, the kUndoLimit cap, failed restores, step names), the save
 * status, the signals each change emits, per-room snap and pipe-route preferences, view gestures
 * and wheel limits, and report files. Most tests make a change, call settle() until no store work
 * is pending, then compare the state's list with the stored rows. Reports run through
 * PlatformRegistry doubles: a file chooser the test answers by hand and a print service that
 * always fails. Tests that register doubles clear the registry at their end.
 */
#include "tests/app/workspace/workspace_state_fixture.h"

#include "core/support_text.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "platform/print_share_service.h"

#include <QFile>
#include <QPromise>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace tavolune;
using namespace tavolune::testing;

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
    // Accepts a UTC timestamp in ISO form with three or six fractional digits and a closing Z; the
    // text is printed on failure.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?Z$)"))
            .match(at)
            .hasMatch())
        << at.toStdString();
}

TEST_F(WorkspaceStateTest, AFailedReadShowsTheErrorStateAndRefusesNewSupports)
{
    // The room is written directly rather than through open(), because the store must be closed
    // before the state ever reads it.
    Room room(QStringLiteral("r-closed"), project.id, QStringLiteral("Local"), 5000, 4000, 3000);
    await(store->createProjectWithRoom(project, room));
    await(store->close());
    WorkspaceState state(project, room, store, MeasureUnit::mm, {}, Strings::load("fr"));
    // A new state already reports loading before start() is called.
    EXPECT_TRUE(state.loading());
    state.start();
    settle(state);
    EXPECT_FALSE(state.loading());
    EXPECT_TRUE(state.loadFailed());
    EXPECT_FALSE(state.canEditSupports());
    // With the load failed, a report request does not begin generating.
    state.report(WorkspaceState::ReportAction::save);
    EXPECT_FALSE(state.generatingReport());
}

TEST_F(WorkspaceStateTest, ASliderDragIsOneUndoStepAndPreviewsAreNeverStored)
{
    auto state = open({plate("a", "S-01"), plate("b", "S-02")});
    state->beginRotationDrag();
    // Ten previews at 4.5, 9, and so on up to 45 degrees; the list shows the last one and none is
    // written.
    for (int step = 1; step <= 10; ++step)
        state->previewSupportRotation("b", step * 4.5);
    EXPECT_EQ(state->pendingOperations(), 0) << "a preview wrote to the store";
    EXPECT_DOUBLE_EQ(state->supports().at(1).rotationDeg, 45);
    EXPECT_DOUBLE_EQ(stored(*state, "b").rotationDeg, 0);

    // Saving ends the drag and makes one step. Its undo restores 0, the angle before
    // beginRotationDrag, not the preview before last.
    state->saveSupportRotation(state->supports().at(1), 45);
    settle(*state);
    EXPECT_DOUBLE_EQ(stored(*state, "b").rotationDeg, 45);
    EXPECT_EQ(state->undoSteps(), 1);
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
    // Each move sets x to 1000 plus the move number (1001 to 1051), settling after every move so
    // each one becomes its own step.
    for (int move = 1; move <= 51; ++move) {
        state->moveSupportCoordinate(state->supports().first(), Axis::x,
                                     QString::number(1000 + move));
        settle(*state);
    }
    // The 51 steps exceed kUndoLimit, so the oldest one, from 1000 to 1001, is dropped.
    EXPECT_EQ(state->undoSteps(), WorkspaceState::kUndoLimit);
    while (state->canUndo()) {
        state->undo();
        settle(*state);
    }
    // Undoing every kept step stops at 1001, the value after the first move, not the original
    // 1000.
    EXPECT_DOUBLE_EQ(stored(*state, "s").xMm, 1001);
    EXPECT_EQ(state->redoSteps(), WorkspaceState::kUndoLimit);
}

TEST_F(WorkspaceStateTest, UndoingACreationDropsTheSelectionAndRedoDoesNotRestoreIt)
{
    auto state = open({plate("a", "S-01")});
    // A fresh id and the label the state suggests, as an editor answer for a new support carries.
    SupportPlacement created = plate(WorkspaceState::id(), state->suggestedLabel());
    created.roomId = state->room().id;
    state->storeEditedSupport(created);
    settle(*state);
    // Storing a new support selects it.
    EXPECT_EQ(state->selectedId(), created.id);
    EXPECT_EQ(storedIds(*state), QStringList({"a", created.id}));

    state->undo();
    settle(*state);
    EXPECT_EQ(storedIds(*state), QStringList{"a"});
    EXPECT_EQ(state->supports().size(), 1);
    EXPECT_TRUE(state->selectedId().isEmpty());

    // Redo writes the row again, but the selection stays empty.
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
    // A change on y after undoing the x move clears the redo side.
    state->moveSupportCoordinate(state->supports().first(), Axis::y, "3000");
    settle(*state);
    EXPECT_FALSE(state->canRedo());
    // With redo empty nothing is queued, so x stays at the undone 1000 and only y has moved.
    state->redo();
    EXPECT_EQ(state->pendingOperations(), 0) << "redo with nothing to redo wrote";
    const SupportPlacement after = stored(*state, "s");
    EXPECT_DOUBLE_EQ(after.xMm, 1000);
    EXPECT_DOUBLE_EQ(after.yMm, 3000);
}

TEST_F(WorkspaceStateTest, UndoWithAnEmptyHistoryWritesNothing)
{
    auto state = open({plate("s", "S-01")});
    // The spy's name hides the fixture's stored() inside this test.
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
    // Records a step whose undo would write stray. Its room id does not exist, so the restore is
    // refused.
    state->rememberChange(QList<SupportPlacement>{stray});
    // Drops the notices from opening and from the move, so only the undo's notice is compared.
    notices.clear();

    state->undo();
    settle(*state);
    // Both steps stay on the undo side: the refused stray step and the earlier move.
    EXPECT_EQ(state->undoSteps(), 2);
    EXPECT_EQ(state->redoSteps(), 0);
    EXPECT_DOUBLE_EQ(state->supports().first().xMm, 2000);
    EXPECT_EQ(storedIds(*state), QStringList{"s"});
    EXPECT_EQ(notices, QStringList{Strings::load("fr")("supportSaveError")});
}

// The mirror of a failed undo: the step goes back to the redo side, where it can be tried again.
TEST_F(WorkspaceStateTest, AFailedRedoPutsTheStepBack)
{
    auto state = open({plate("s", "S-01")});
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    settle(*state);
    state->undo();
    settle(*state);
    ASSERT_EQ(state->redoSteps(), 1);
    // Closing the store after the undo makes the redo's write fail.
    await(store->close());
    notices.clear();

    state->redo();
    settle(*state);
    EXPECT_EQ(state->undoSteps(), 0);
    EXPECT_EQ(state->redoSteps(), 1);
    // The list keeps the undone value, matching what the store holds.
    EXPECT_DOUBLE_EQ(state->supports().first().xMm, 1000);
    EXPECT_EQ(notices, QStringList{Strings::load("fr")("supportSaveError")});
}

// Each kind of change names itself in the history, in the interface's language; undoing it
// hands the same name to redo.
TEST_F(WorkspaceStateTest, EveryChangeNamesItsStepForUndoAndRedo)
{
    // Each case opens a new room holding S-03. "create" adds S-04 and "edit" relabels S-03 to
    // "S-03 bis", so the step names the support as it is after the change, while a duplicate names
    // its source.
    const struct
    {
        const char *language;
        const char *operation;
        const char *text;
    } cases[] = {
        {"fr", "move", "le déplacement de S-03"},
        {"fr", "rotation", "la rotation de S-03"},
        {"fr", "duplicate", "la duplication de S-03"},
        {"fr", "delete", "la suppression de S-03"},
        {"fr", "create", "la création de S-04"},
        {"fr", "edit", "la modification de S-03 bis"},
        {"en", "move", "move of S-03"},
        {"en", "delete", "deletion of S-03"},
        {"en", "create", "creation of S-04"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.operation);
        auto state = open({plate("s", "S-03")}, {}, MeasureUnit::mm, QLatin1String(c.language));
        const SupportPlacement s = state->supports().first();
        const QLatin1String operation(c.operation);
        if (operation == QLatin1String("move")) {
            state->moveSupportCoordinate(s, Axis::x, "2000");
        } else if (operation == QLatin1String("rotation")) {
            state->saveSupportRotationText(s, "30");
        } else if (operation == QLatin1String("duplicate")) {
            state->duplicate(s);
        } else if (operation == QLatin1String("delete")) {
            state->deleteSupport(s);
        } else {
            // Any other operation is an editor answer: a new support for "create", otherwise the
            // existing support with the same id and a new label.
            const bool creating = operation == QLatin1String("create");
            SupportPlacement answer = creating ? plate(WorkspaceState::id(), "S-04") : s;
            if (!creating)
                answer.label = QStringLiteral("S-03 bis");
            answer.roomId = state->room().id;
            state->storeEditedSupport(answer);
        }
        settle(*state);
        ASSERT_EQ(state->undoSteps(), 1);
        // The same name shows on the undo side after the change and on the redo side after undoing
        // it.
        EXPECT_EQ(state->history()->undoText(), QString::fromUtf8(c.text));
        state->undo();
        settle(*state);
        EXPECT_EQ(state->history()->redoText(), QString::fromUtf8(c.text));
        EXPECT_TRUE(state->history()->undoText().isEmpty());
    }
}

// The save status reads the history's clean index: saved once the shown supports are the stored
// ones, saving while a change is on its way, and saved again after a write that failed (the
// list then shows what the store holds).
TEST_F(WorkspaceStateTest, TheSaveStatusFollowsTheCleanIndex)
{
    const QString saved = QStringLiteral("Enregistré à ");
    const QString saving = QStringLiteral("Sauvegarde automatique");
    auto state = open({plate("s", "S-01")});
    ASSERT_TRUE(state->history()->isClean());
    QSignalSpy statusChanges(state.get(), &WorkspaceState::changed);

    // The status switches to the saving text at once, before any store work settles.
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    EXPECT_FALSE(state->history()->isClean());
    EXPECT_EQ(state->saveStatusText(), saving);
    EXPECT_GE(statusChanges.count(), 1);
    settle(*state);
    EXPECT_TRUE(state->saveStatusText().startsWith(saved)) << state->saveStatusText().toStdString();

    state->undo();
    EXPECT_EQ(state->saveStatusText(), saving);
    settle(*state);
    EXPECT_TRUE(state->saveStatusText().startsWith(saved));

    // This create targets a room that does not exist, so the store refuses it.
    SupportPlacement refused = plate("new", "S-02");
    refused.roomId = QStringLiteral("no-such-room");
    state->storeEditedSupport(refused);
    settle(*state);
    // After the refusal the status reads saved again, because the list falls back to what the
    // store holds.
    EXPECT_TRUE(state->saveStatusText().startsWith(saved));
    // The refused create still counts as one undo step.
    EXPECT_EQ(state->undoSteps(), 1);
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
    EXPECT_EQ(state->undoSteps(), 1);
    // The refused answer neither selects the new id nor clears the earlier selection.
    EXPECT_EQ(state->selectedId(), QStringLiteral("s"));
}

// Each change says what moved and nothing more: a panel that listens only for what it shows is
// then never refreshed for a click elsewhere.
TEST_F(WorkspaceStateTest, EachChangeSignalsOnlyWhatMoved)
{
    using Set = QSet<QString>;
    // Each case lists the signals its change must raise. An empty set means none may fire, as when
    // selecting the support already selected.
    const struct
    {
        const char *name;
        std::function<void(WorkspaceState &)> change;
        Set signalled;
    } cases[] = {
        {"select another", [](WorkspaceState &s) { s.select("b"); }, {"selection"}},
        {"select the same", [](WorkspaceState &s) { s.select("a"); }, {}},
        {"select none", [](WorkspaceState &s) { s.select({}); }, {"selection"}},
        {"view mode", [](WorkspaceState &s) { s.setViewMode(TechnicalViewMode::top); }, {"view"}},
        {"wall", [](WorkspaceState &s) { s.setObservedWall(MountSurface::yMax); }, {"view"}},
        {"wheel", [](WorkspaceState &s) { s.wheelZoom(1); }, {"view"}},
        {"snap step", [](WorkspaceState &s) { s.setSnapMm(5); }, {"preferences"}},
        {"route shown",
         [](WorkspaceState &s) { s.setShowPipeRoute(!s.showPipeRoute()); },
         {"preferences"}},
        {"route mode",
         [](WorkspaceState &s) { s.setPipeRouteMode(PipeRouteMode::fortyFive); },
         {"preferences"}},
        {"room renamed",
         [](WorkspaceState &s) {
             Room renamed = s.room();
             renamed.name = QStringLiteral("Autre");
             s.setRoom(renamed);
         },
         {"room"}},
        // The save status moves with a stored change (written, then saved).
        {"typed move",
         [](WorkspaceState &s) { s.moveSupportCoordinate(s.supports().first(), Axis::x, "2000"); },
         {"supports", "flags"}},
        {"undo", [](WorkspaceState &s) { s.undo(); }, {}}, // nothing to undo in a fresh room
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own room, selects "a" and settles before connecting, so the signals
        // raised during setup are not counted.
        auto state = open({plate("a", "S-01"), plate("b", "S-02")});
        state->select("a");
        settle(*state);
        Set signalled;
        QList<std::pair<QString, QString>> selections;
        // Makes a slot that records the given name. The name is copied into each slot, while
        // signalled is shared by reference.
        const auto note = [&](const char *name) {
            return [&, name] {
                signalled.insert(name);
            };
        };
        QObject::connect(state.get(), &WorkspaceState::changed, note("flags"));
        QObject::connect(state.get(), &WorkspaceState::roomChanged, note("room"));
        QObject::connect(state.get(), &WorkspaceState::supportsChanged, note("supports"));
        QObject::connect(state.get(), &WorkspaceState::viewChanged, note("view"));
        QObject::connect(state.get(), &WorkspaceState::preferencesChanged, note("preferences"));
        QObject::connect(state.get(), &WorkspaceState::selectionChanged,
                         [&](const QString &previous, const QString &selected) {
                             signalled.insert("selection");
                             selections.append({previous, selected});
                         });
        c.change(*state);
        settle(*state);
        EXPECT_EQ(signalled, c.signalled);
        // A selection change fires once, carrying "a" as the previous id and the new selection,
        // which is empty for "select none".
        if (c.signalled.contains("selection")) {
            ASSERT_EQ(selections.size(), 1);
            EXPECT_EQ(selections.first().first, QStringLiteral("a"));
            EXPECT_EQ(selections.first().second, state->selectedId());
        }
    }
}

TEST_F(WorkspaceStateTest, SharedTextsFollowTheUnit)
{
    // n() keeps at most one decimal and drops a zero one: 8000 stays "8000", 12.46 gives "12.5"
    // and -0.25 gives "-0.3", so a half rounds away from zero.
    EXPECT_EQ(WorkspaceState::n(8000), "8000");
    EXPECT_EQ(WorkspaceState::n(12.46), "12.5");
    EXPECT_EQ(WorkspaceState::n(-0.25), "-0.3");
    auto inches = open({}, {}, MeasureUnit::inch);
    // Inch texts carry two decimals: 25.4 mm reads "1.00 in" and 50.8 mm reads "2.00" without the
    // unit, while millimetres keep one decimal.
    EXPECT_EQ(inches->measure(25.4), "1.00 in");
    EXPECT_EQ(inches->measureValue(50.8), "2.00");
    // With the default palette, the yMax wall gets the default wall colour.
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
    // Both settings are stored as text. A snap step the chooser does not offer, or a route name
    // not spelled exactly as stored, falls back to 1 mm and ninety.
    const QList<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt, 1, PipeRouteMode::ninety},
        {"five and forty-five", "5.0", "fortyFive", 5, PipeRouteMode::fortyFive},
        {"ten and ninety", "10.0", "ninety", 10, PipeRouteMode::ninety},
        {"a step the chooser lacks", "2.0", "45", 1, PipeRouteMode::ninety},
        {"not a number", "grille", "FortyFive", 1, PipeRouteMode::ninety},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are written under the room id that open() is about to use, before the state
        // reads them in start().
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
    // The snap step is stored as text with one decimal, and the route mode by its name.
    EXPECT_EQ(setting("workspace_snap_mm_" + id), QStringLiteral("10.0"));
    EXPECT_EQ(setting("pipe_route_mode_" + id), QStringLiteral("fortyFive"));
    EXPECT_TRUE(state->showPipeRoute()) << "choosing an angle shows the route again";
    // 7 is not an offered step, so the call keeps 10 and writes nothing.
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
    // A drag of (1000, −1000) clamps pitch at kMaxPitch and turns yaw past 2π. The reverse drag of
    // (0, 1000) then clamps pitch at kMinPitch, and neither drag changes the zoom.
    state->updateGesture({100, 100}, {1000, -1000}, 1, 1);
    EXPECT_DOUBLE_EQ(state->pitch(), WorkspaceState::kMaxPitch);
    EXPECT_GT(state->yaw(), 2 * M_PI);
    state->updateGesture({100, 100}, {0, 1000}, 1, 1);
    EXPECT_DOUBLE_EQ(state->pitch(), WorkspaceState::kMinPitch);
    EXPECT_DOUBLE_EQ(state->zoom(), 1);
    // A pinch only zooms, from the value at the gesture's start.
    const double yaw = state->yaw();
    // A scale of 10 clamps the zoom at kMaxZoom, and the translation of (30, 40) leaves yaw
    // unchanged.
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
    // Trace with focal point (100, 50), translation (10, 0) and scale 2: x = 100 + (10 − 100) × 2
    // = −80 and y = 50 + (0 − 50) × 2 = −50.
    state->updateGesture({100, 50}, {10, 0}, 2, 2);
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), 2);
    EXPECT_EQ(state->orthographicPan(), QPointF(-80, -50)); // f + (0 + Δ − f) × 2
    // A scale of 0.01, taken from the gesture's start, clamps the zoom at kMinOrthographicZoom.
    state->updateGesture({100, 50}, {0, 0}, 0.01, 2);
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), WorkspaceState::kMinOrthographicZoom);
    state->endGesture();
    state->resetDrawingView();
    // After resetDrawingView the zoom starts from 1, and a positive delta multiplies it by 0.9.
    state->wheelZoom(120);
    EXPECT_DOUBLE_EQ(state->orthographicZoom(), 0.9);
    // A negative delta and a zero delta each multiply by 1.1 (0.9 → 0.99 → 1.089), and wheel steps
    // never move the pan from the origin.
    state->wheelZoom(-120);
    state->wheelZoom(0);
    EXPECT_NEAR(state->orthographicZoom(), 0.9 * 1.1 * 1.1, 1e-12);
    EXPECT_EQ(state->orthographicPan(), QPointF());
}

TEST_F(WorkspaceStateTest, WheelStepsHideDetailsUntilTheyHaveSettled)
{
    auto state = open();
    for (int step = 0; step < 10; ++step) {
        // Steps 10 ms apart each restart the settle timer, so the interaction, with its hidden
        // details, lasts through all ten.
        state->wheelZoom(-1);
        QTest::qWait(10);
        EXPECT_TRUE(state->interacting());
    }
    EXPECT_TRUE(state->interactionTimerPending());
    // Once the steps stop, the timer ends the interaction within a second and the details show
    // again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state->interacting(); }, 1000));
    EXPECT_TRUE(state->viewState().showDetails);
    state->wheelZoom(-1);
    // close() stops the timer started by the last wheel step.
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

    // Open requests finish at once with no path.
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

// Print and share both fail with a StateError, so each report action that reaches them ends in its
// error notice.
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
    // While the first save waits on the dialog, a second save and a print are refused, so calls
    // stays at 1.
    state->report(WorkspaceState::ReportAction::save);
    state->report(WorkspaceState::ReportAction::print);
    QTest::qWait(20);
    EXPECT_EQ(chooser->calls, 1) << "a second request ran while the first was busy";
    // Cancelling the dialog ends the report without any notice.
    chooser->answer(std::nullopt);
    settle(*state);
    EXPECT_FALSE(state->generatingReport());
    EXPECT_TRUE(notices.isEmpty());

    state->report(WorkspaceState::ReportAction::save);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->calls == 2; }, 5000));
    // A failing dialog gives pdfSaveError. The failing print and share then give pdfPrintError and
    // pdfError, in that order.
    chooser->fail();
    settle(*state);
    state->report(WorkspaceState::ReportAction::print);
    settle(*state);
    state->report(WorkspaceState::ReportAction::share);
    settle(*state);
    EXPECT_EQ(notices, QStringList({fr("pdfSaveError"), fr("pdfPrintError"), fr("pdfError")}));
    EXPECT_FALSE(state->generatingReport());
    // The registry is shared by the whole process, so the doubles are removed before later tests
    // run.
    PlatformRegistry::instance().clear();
}

TEST_F(WorkspaceStateTest, EachSavedFileIsAnnouncedForWhatItHolds)
{
    auto chooser = std::make_shared<HeldChooser>();
    PlatformRegistry::instance().registerFileChooser(chooser);
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        WorkspaceState::ReportAction action;
        QString file;
        QByteArray start;
        QString french;
        QString english;
    };
    // Each file is checked by its first bytes: "%PDF-" for the report, the UTF-8 byte order mark
    // for the CSV, and a group code 0 followed by SECTION for the DXF plan.
    const QList<Case> cases{
        {"report", WorkspaceState::ReportAction::save, "room.pdf", "%PDF-",
         QStringLiteral("Rapport enregistré :"), QStringLiteral("Report saved:")},
        {"coordinates", WorkspaceState::ReportAction::coordinates, "room.csv", "\xEF\xBB\xBF",
         QStringLiteral("Coordonnées enregistrées :"), QStringLiteral("Coordinates saved:")},
        {"plan", WorkspaceState::ReportAction::plan, "room.dxf", "  0\r\nSECTION",
         QStringLiteral("Plan enregistré :"), QStringLiteral("Plan saved:")},
    };
    // One chooser serves both states, so calls counts saveFile() requests across both languages,
    // and each wait expects exactly one more.
    int calls = 0;
    for (const QString &language : {QStringLiteral("fr"), QStringLiteral("en")}) {
        auto state = open({plate("s", "S-01")}, {}, MeasureUnit::mm, language);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + language.toStdString());
            notices.clear();
            // The language prefix keeps the French and English files apart in the folder.
            const QString path = folder.filePath(language + c.file);
            state->report(c.action);
            ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->calls == calls + 1; }, 5000));
            ++calls;
            chooser->answer(path);
            settle(*state);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !state->generatingReport(); }, 10000));
            const QString text = language == QLatin1String("fr") ? c.french : c.english;
            // The notice comes from fileSaved: the announcement, a space, then the chosen path.
            EXPECT_EQ(notices, QStringList{text + QLatin1Char(' ') + path});
            QFile written(path);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_TRUE(written.readAll().startsWith(c.start));
        }
    }
    PlatformRegistry::instance().clear();
}

TEST_F(WorkspaceStateTest, AChainFinishingAfterCloseLeavesTheStateAlone)
{
    auto state = open({plate("s", "S-01")});
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    // close() is called before the move's store work settles.
    state->close();
    settle(*state);
    EXPECT_DOUBLE_EQ(stored(*state, "s").xMm, 2000) << "the store work still finishes";
    // The state's list keeps 1000, because results that arrive after close() are not applied to
    // it.
    EXPECT_DOUBLE_EQ(state->supports().first().xMm, 1000);
}

TEST_F(WorkspaceStateTest, ResizingTheRoomForgetsTheHistory)
{
    auto state = open({plate("s", "S-01")});
    state->moveSupportCoordinate(state->supports().first(), Axis::x, "2000");
    settle(*state);
    Room renamed = state->room();
    renamed.name = QStringLiteral("Autre nom");
    // A new name alone keeps the undo history.
    state->setRoom(renamed);
    EXPECT_TRUE(state->canUndo());
    Room taller = renamed;
    taller.heightMm = 3500;
    // A new height clears both the undo and the redo sides.
    state->setRoom(taller);
    EXPECT_FALSE(state->canUndo());
    EXPECT_FALSE(state->canRedo());
}
