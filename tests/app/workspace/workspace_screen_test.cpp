/*
 * Drives the workspace screen with Qt Test input (clicks, keys, wheel, native gestures, touch) on
 * top of the fixture, whose open() shows a screen over a store holding demo supports. Each test
 * then checks three things: what the store holds once settle() has run, what the shared
 * WorkspaceState reports, and what the widgets show. Layout tests resize the window and the
 * screen, then process events, so the width breakpoints take effect before reading. Paint counters
 * and signal spies check that gestures and selection changes refresh only the parts they concern.
 * open() must come before any use of screen or state().
 */
#include "app/workspace/workspace_style.h"
#include "services/report/report_layout.h"
#include "services/report/report_service.h"
#include "technical_view/technical_painter.h"
#include "tests/app/workspace/workspace_screen_fixture.h"

#include <QSet>
#include <QSignalSpy>

#include <memory>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// One support goes through every edit, then undo and redo. Undoing three times reverts, in order,
// the create (4 to 3 rows), the delete (the copy returns, 3 to 4) and the duplicate (4 to 3). The
// single redo then brings the duplicate back, giving the four supports checked at the end.
TEST_F(WorkspaceScreenTest, JourneyThroughEveryOperationIsStoredAndUndone)
{
    open();
    ASSERT_TRUE(screen->isWide());
    ASSERT_EQ(screen->supportModel()->rowCount(), 3);
    const QString pump = QStringLiteral("demo-support-1"); // "Console pompe", first by label

    // Select by clicking its row.
    clickRow(0);
    ASSERT_EQ(state()->selectedId(), pump);
    Inspector *inspector = screen->inspector();
    ASSERT_TRUE(inspector->showsSupport());
    EXPECT_EQ(inspector->titleText()->text(), QStringLiteral("Console pompe"));

    // Move it by typing X and Enter.
    QLineEdit *x = inspector->coordinateField(0);
    EXPECT_EQ(x->text(), QStringLiteral("1800"));
    // selectAll makes the typed "2500" replace "1800" rather than append to it. Return commits the
    // value, and settle() lets the stored write land before it is read.
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("2500"));
    QTest::keyClick(x, Qt::Key_Return);
    settle();
    EXPECT_EQ(storedSupport(pump)->xMm, 2500);
    EXPECT_EQ(x->text(), QStringLiteral("2500"));

    // Rotate it with the slider: a drag of the handle to the far right end.
    QSlider *slider = inspector->rotationEditor()->slider();
    // The option is filled like the slider's own, so subControlRect returns the handle as the
    // current style draws it; a press off the handle would not start a handle drag.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    EXPECT_TRUE(state()->rotationDragActive());
    // Eight moves of one eighth of the width each carry the pointer past the right end, so the
    // value clamps at the slider's maximum, which the check below expects to be 180.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(slider, handle.center() + QPoint(step * slider->width() / 8, 0));
    EXPECT_EQ(state()->selected()->rotationDeg, 180); // previewed, not stored
    EXPECT_EQ(storedSupport(pump)->rotationDeg, 0);
    // The release commits the previewed rotation to the store.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center() + QPoint(slider->width(), 0));
    settle();
    EXPECT_EQ(storedSupport(pump)->rotationDeg, 180);
    EXPECT_EQ(inspector->rotationEditor()->field()->text(), QStringLiteral("180"));

    // Duplicate it; the copy is selected.
    QTest::mouseClick(inspector->duplicateButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(storedSupports().size(), 4);
    // Duplicating selects the copy, so the selected id is now the new support's id.
    const QString copy = state()->selectedId();
    ASSERT_NE(copy, pump);
    EXPECT_EQ(storedSupport(copy)->label, QStringLiteral("Console pompe copie"));

    // Delete the copy, confirming.
    QTest::mouseClick(screen->inspector()->deleteButton(), Qt::LeftButton);
    // The confirmation appears only after the click, so it is polled for by object name rather
    // than looked up at once.
    auto *confirm = waitForChild<QPushButton>(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_FALSE(storedSupport(copy).has_value());
    // Deleting the selected support leaves nothing selected.
    EXPECT_TRUE(state()->selectedId().isEmpty());

    // Create a support from the pipe-saddle template.
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    auto *editor = waitForChild<SupportEditorDialog>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->libraryChoice(), nullptr);
    // Choosing the library makes the editor offer the template chooser read below.
    QTest::mouseClick(editor->libraryChoice(), Qt::LeftButton);
    QComboBox *templates = editor->templateChooser();
    ASSERT_NE(templates, nullptr);
    // The index is found by scanning the store's templates, which assumes the chooser lists them
    // in the same order; if several are saddles, the last one wins.
    int saddleIndex = -1;
    const QList<SupportTemplate> library = await(store->supportTemplates());
    for (int i = 0; i < library.size(); ++i) {
        if (library[i].kind == SupportKind::pipeSaddle)
            saddleIndex = i;
    }
    ASSERT_GE(saddleIndex, 0);
    templates->setCurrentIndex(saddleIndex);
    // setCurrentIndex does not emit activated, since that signal is only for user choices, so it
    // is emitted by hand to run the editor's handler.
    emit templates->activated(saddleIndex);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(storedSupports().size(), 4);
    const std::optional<SupportPlacement> created = state()->selected();
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->kind, SupportKind::pipeSaddle);
    EXPECT_EQ(created->label, QStringLiteral("S-01"));

    // Undo three times (create, delete, duplicate), redo once (the duplicate again).
    screen->setFocus();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_FALSE(storedSupport(created->id).has_value());
    QTest::keyClick(screen, Qt::Key_Y, Qt::ControlModifier);
    settle();

    const QList<SupportPlacement> end = storedSupports();
    ASSERT_EQ(end.size(), 4);
    // The created support stays gone, because the redo only re-applied the duplicate.
    EXPECT_FALSE(storedSupport(created->id).has_value());
    const SupportPlacement moved = *storedSupport(pump);
    EXPECT_EQ(moved.xMm, 2500);
    EXPECT_EQ(moved.rotationDeg, 180);
    const std::optional<SupportPlacement> copyBack = storedSupport(copy);
    ASSERT_TRUE(copyBack.has_value());
    // The copy carries the pump's 2500 and 180 because the duplicate was made after the move and
    // the rotation.
    EXPECT_EQ(copyBack->xMm, 2500);
    EXPECT_EQ(copyBack->rotationDeg, 180);
    EXPECT_EQ(screen->supportModel()->rowCount(), 4);
    EXPECT_TRUE(screen->titleBar()->undoButton()->isEnabled());
    // Redo stays enabled because the delete and the create are still undone.
    EXPECT_TRUE(screen->titleBar()->redoButton()->isEnabled());
    // The journey makes five edits plus three undos and one redo, and the test expects at least
    // eight change notifications from them.
    EXPECT_GE(changes, 8);
}

// The breakpoint sits between 1049 px (compact) and 1050 px (wide); the compact drawing box height
// steps down as the width falls.
TEST_F(WorkspaceScreenTest, LayoutIsWideFrom1050)
{
    open(QSize(1049, 800));
    EXPECT_FALSE(screen->isWide());
    EXPECT_NE(screen->compactDrawing(), nullptr);
    EXPECT_EQ(screen->desktopDrawing(), nullptr);
    EXPECT_EQ(screen->compactDrawing()->drawingBox()->height(), 470);

    // Both the window and the screen are resized so the screen's own width crosses the breakpoint;
    // processEvents delivers the resize so the layout can swap drawing areas.
    window->resize(1050, 800);
    screen->resize(1050, 800);
    QApplication::processEvents();
    EXPECT_TRUE(screen->isWide());
    ASSERT_NE(screen->desktopDrawing(), nullptr);
    // Only one drawing area exists at a time: going wide removes the compact one.
    EXPECT_EQ(screen->compactDrawing(), nullptr);
    EXPECT_EQ(screen->supportList()->width(), 250);
    EXPECT_EQ(screen->inspector()->width(), 310);

    // A drawing column too short for the named views keeps their icons, named in tooltips.
    QToolButton *top
        = screen->desktopDrawing()->toolbar()->viewSelector()->segment(int(TechnicalViewMode::top));
    DrawingToolbar *toolbar = screen->desktopDrawing()->toolbar();
    // The toolbar must be visible before its segments react to a resize; qWaitFor polls for up to
    // two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->isVisible(); }, 2000));
    EXPECT_EQ(top->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // At 300 px the named views no longer fit, so the segments drop their text and keep the name
    // in the tooltip.
    toolbar->resize(300, 100);
    EXPECT_EQ(top->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(top->toolTip(), QStringLiteral("Vue de dessus"));

    screen->resize(599, 800);
    QApplication::processEvents();
    EXPECT_EQ(screen->compactDrawing()->drawingBox()->height(), 390);
    screen->resize(300, 800);
    QApplication::processEvents();
    EXPECT_EQ(screen->compactDrawing()->drawingBox()->height(), 280);
}

TEST_F(WorkspaceScreenTest, TapOnTheDrawingSelectsAndOpensTheSheetWhenNarrow)
{
    open();
    state()->setViewMode(TechnicalViewMode::top);
    QApplication::processEvents();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    // pointPicking returns a point in this view that hits the given support, or nothing if none
    // does.
    const std::optional<QPoint> at = pointPicking(view, QStringLiteral("demo-support-3"));
    ASSERT_TRUE(at.has_value());
    QTest::mouseClick(view, Qt::LeftButton, {}, *at);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-3"));
    EXPECT_EQ(screen->inspector()->titleText()->text(), QStringLiteral("Suspente instrumentation"));

    // A drag is a view gesture, not a tap.
    state()->select(QString());
    QTest::mousePress(view, Qt::LeftButton, {}, *at);
    // A 40 px move turns the press into a drag, so the state reports an interaction until the
    // release.
    QTest::mouseMove(view, *at + QPoint(40, 0));
    EXPECT_TRUE(state()->interacting());
    QTest::mouseRelease(view, Qt::LeftButton, {}, *at + QPoint(40, 0));
    EXPECT_FALSE(state()->interacting());
    EXPECT_TRUE(state()->selectedId().isEmpty());
    // In the top view the drag pans, so the pan moves away from zero.
    EXPECT_NE(state()->orthographicPan(), QPointF());

    // Narrow: the tap opens the details sheet; Escape closes it and keeps the page.
    screen->resize(900, 860);
    window->resize(900, 860);
    QApplication::processEvents();
    // Resetting the view after the narrow layout gives the compact drawing its default framing
    // before a picking point is computed for it.
    state()->resetDrawingView();
    QApplication::processEvents();
    TechnicalView *compact = screen->compactDrawing()->drawing();
    const std::optional<QPoint> compactAt = pointPicking(compact, QStringLiteral("demo-support-3"));
    ASSERT_TRUE(compactAt.has_value());
    QTest::mouseClick(compact, Qt::LeftButton, {}, *compactAt);
    // In the narrow layout the tap also opens the details sheet, which exists only while open.
    ASSERT_NE(screen->detailsSheet(), nullptr);
    EXPECT_TRUE(screen->inspector()->showsSupport());
}

TEST_F(WorkspaceScreenTest, WheelHidesTheDetailsUntilItSettles)
{
    open();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    ASSERT_TRUE(view->painter()->state().showDetails);
    const QPointF centre = QRectF(view->rect()).center();
    // Three wheel notches of -120 each zoom out by 0.9, giving 0.9 cubed, 0.729.
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
    EXPECT_TRUE(state()->interacting());
    EXPECT_FALSE(view->painter()->state().showDetails);
    EXPECT_NEAR(state()->zoom(), 0.9 * 0.9 * 0.9, 1e-9); // scrolling down zooms out
    // Halfway through the settle period the details stay hidden; they come back once the period
    // passes with no further wheel events.
    QTest::qWait(WorkspaceState::kInteractionSettleMs / 2);
    EXPECT_FALSE(view->painter()->state().showDetails);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->painter()->state().showDetails; }, 1000));
    EXPECT_FALSE(state()->interacting());
}

// Counts the paints a widget receives.
class PaintCounter final : public QObject
{
public:
    // Installs itself as the widget's event filter, so it only sees events sent after
    // construction.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, paints included, still reach the widget.
        return false;
    }
};

TEST_F(WorkspaceScreenTest, OnlyTheDrawingRepaintsDuringAGesture)
{
    open();
    clickRow(0);
    TechnicalView *view = screen->desktopDrawing()->drawing();
    const QPoint from = view->rect().center();
    // A first click on the drawing: leaving the hovered row and the window's activation by the
    // pointer repaint the whole window once, before any gesture.
    QTest::mouseClick(view, Qt::LeftButton, {}, from);
    {
        // Those repaints come late on a loaded machine: wait until the list has been quiet for a
        // while rather than for a fixed time.
        PaintCounter settling(screen->supportList()->view()->viewport());
        // The predicate waits 250 ms and holds only if no paint came in that time, so the wait
        // ends after a quiet spell, bounded at five seconds; the counter stops counting when the
        // block closes.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const int before = settling.paints;
                QTest::qWait(250);
                return settling.paints == before;
            },
            5000));
    }
    // The counters are created after the settling wait, so they count only paints caused by the
    // gesture.
    PaintCounter drawing(view);
    PaintCounter list(screen->supportList()->view()->viewport());
    PaintCounter inspector(screen->inspector()->viewport());
    PaintCounter toolbar(screen->desktopDrawing()->toolbar());
    PaintCounter titleBar(screen->titleBar());
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // Six moves of (15, 4) with 20 ms pauses end at (90, 24), where the release happens.
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(view, from + QPoint(step * 15, step * 4));
        QTest::qWait(20);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(90, 24));
    QTest::qWait(50);
    // A fresh state built from the same project, room and store gives the default yaw, so this
    // shows that the drag turned the view.
    EXPECT_GT(state()->yaw(), WorkspaceState(project, room, store, MeasureUnit::mm, {}, {}).yaw());
    EXPECT_GE(drawing.paints, 3);
    // The fault this guards against is a refresh per gesture step (six or more paints of every
    // panel). On a loaded machine the window system may still deliver one late repaint of a
    // panel (a hover leave, an expose), which says nothing about the gesture.
    EXPECT_LE(list.paints, 1);
    EXPECT_LE(inspector.paints, 1);
    EXPECT_LE(toolbar.paints, 1);
    EXPECT_LE(titleBar.paints, 1);
}

// A click on another row changes the selection only: the two rows concerned repaint, the drawing
// shows the new selection from the same list of supports, the inspector shows the support, and
// nothing else is rebuilt or refreshed.
TEST_F(WorkspaceScreenTest, SelectingAnotherSupportTouchesOnlyTheSelection)
{
    open();
    clickRow(0);
    settle();
    SupportListModel *model = screen->supportModel();
    TechnicalView *drawing = screen->desktopDrawing()->drawing();
    const QList<SupportPlacement> shownBefore = drawing->painter()->supports();
    // The spies are attached after the first selection, so they record only what the second click
    // causes.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy rowChanges(model, &QAbstractItemModel::dataChanged);
    QSignalSpy flags(state(), &WorkspaceState::changed);
    QSignalSpy supports(state(), &WorkspaceState::supportsChanged);

    clickRow(1);
    const QString second = model->idAt(1);
    ASSERT_EQ(state()->selectedId(), second);
    EXPECT_EQ(resets.count(), 0);
    QSet<int> rows;
    // Each dataChanged carries top-left, bottom-right and roles. Every change must cover one row
    // and only the selected role, and together the changes must cover row 0 (deselected) and row 1
    // (selected).
    for (const QList<QVariant> &change : rowChanges) {
        const QModelIndex top = change.at(0).value<QModelIndex>();
        const QModelIndex bottom = change.at(1).value<QModelIndex>();
        EXPECT_EQ(top, bottom);
        EXPECT_EQ(change.at(2).value<QList<int>>(), QList<int>{SupportListModel::SelectedRole});
        rows.insert(top.row());
    }
    EXPECT_EQ(rows, (QSet<int>{0, 1}));
    EXPECT_EQ(drawing->painter()->state().selectedId, second);
    // isSharedWith checks that the painter still holds the same implicitly shared list data, so
    // the supports were neither copied nor rebuilt.
    EXPECT_TRUE(drawing->painter()->supports().isSharedWith(shownBefore));
    EXPECT_EQ(screen->inspector()->titleText()->text(), state()->selected()->label);
    EXPECT_EQ(flags.count(), 0);
    EXPECT_EQ(supports.count(), 0);
}

TEST_F(WorkspaceScreenTest, TrackpadAndTouchPinchesZoomThePerspective)
{
    open();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    const QPointF centre = QRectF(view->rect()).center();
    const QPointF global = view->mapToGlobal(centre);
    // The sender builds a two-point native gesture at the view's centre, where value is the step's
    // zoom delta.
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, centre, centre,
                                  global, value, QPointF());
        QApplication::sendEvent(view, &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.25);
    gesture(Qt::ZoomNativeGesture, 0.2);
    EXPECT_TRUE(state()->interacting());
    // Each zoom step multiplies the zoom by one plus its value: 1.25 times 1.2 gives 1.5.
    EXPECT_NEAR(state()->zoom(), 1.25 * 1.2, 1e-9);
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_FALSE(state()->interacting());

    // Two fingers moving apart while their centre moves: only the zoom changes.
    state()->resetDrawingView();
    const double yaw = state()->yaw();
    // The test owns the simulated device it creates.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice *touch = device.get();
    const QPoint a = view->rect().center() - QPoint(50, 0);
    const QPoint b = view->rect().center() + QPoint(50, 0);
    QTest::touchEvent(view, touch).press(0, a).press(1, b);
    // The fingers start 100 px apart and end at centre plus (-90, 30) and centre plus (110, 30),
    // 200 px apart. The zoom therefore doubles from 1 to 2, while their midpoint moves by (10, 30)
    // without turning the yaw.
    QTest::touchEvent(view, touch).move(0, a - QPoint(40, -30)).move(1, b + QPoint(60, 30));
    EXPECT_TRUE(state()->interacting());
    EXPECT_NEAR(state()->zoom(), 2.0, 1e-9);
    EXPECT_EQ(state()->yaw(), yaw);
    QTest::touchEvent(view, touch).release(0, a - QPoint(40, -30)).release(1, b + QPoint(60, 30));
    EXPECT_FALSE(state()->interacting());
}

TEST_F(WorkspaceScreenTest, TheDrawingAnswersTheKeyboardAndShowsItsFocus)
{
    open();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    auto *ring = view->findChild<QWidget *>(QStringLiteral("drawingFocusRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    // Tab focus is a keyboard focus, which is what makes the focus ring show.
    view->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring->isVisible());
    const double yaw = state()->yaw();
    // A key turn changes the yaw at once, without entering the interacting state that gestures
    // use.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_GT(state()->yaw(), yaw);
    EXPECT_FALSE(state()->interacting());
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(state()->zoom(), 1.1, 1e-9);
    // The 0 key restores both the yaw and the zoom.
    QTest::keyClick(view, Qt::Key_0);
    EXPECT_EQ(state()->yaw(), yaw);
    EXPECT_EQ(state()->zoom(), 1.0);
}

TEST_F(WorkspaceScreenTest, CompactDrawingReplacesItsPictureOver360Ms)
{
    open(QSize(800, 900));
    CompactDrawingArea *compact = screen->compactDrawing();
    ASSERT_NE(compact, nullptr);
    // The wall chooser is hidden in the starting view and shown once the side view is chosen.
    EXPECT_FALSE(compact->wallChooser()->isVisible());
    QTest::mouseClick(compact->viewChip(TechnicalViewMode::side), Qt::LeftButton);
    EXPECT_EQ(state()->viewMode(), TechnicalViewMode::side);
    EXPECT_TRUE(compact->transitionRunning());
    EXPECT_TRUE(compact->wallChooser()->isVisible());
    EXPECT_TRUE(compact->viewChip(TechnicalViewMode::side)->isChecked());
    // The wait allows 300 ms beyond the transition's own length.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !compact->transitionRunning(); },
                                CompactDrawingArea::kTransitionMs + 300));
    // Choosing the current chip does nothing.
    state()->setViewMode(TechnicalViewMode::side);
    QTest::mouseClick(compact->viewChip(TechnicalViewMode::side), Qt::LeftButton);
    EXPECT_FALSE(compact->transitionRunning());
}

} // namespace

namespace {

// The number a support carries on screen is the one the report gives it, in every view that
// numbers, and the list, the drawing and the report share one natural order of the labels.
TEST_F(WorkspaceScreenTest, BadgeNumbersAreTheReportsNumbersInNaturalOrder)
{
    // The labels mix case and numbers so that natural order is tested: 9 before 10, 2 before 10
    // before 100, and s-1 with S-2 compared regardless of case.
    const char *labels[] = {"S-100", "S-2", "S-10", "s-1", "Console 10", "Console 9"};
    int n = 0;
    for (const char *label : labels) {
        SupportPlacement s;
        s.id = QStringLiteral("order-%1").arg(n);
        s.roomId = room.id;
        s.label = QString::fromUtf8(label);
        s.surface = MountSurface::floor;
        // Plates are 1100 mm apart with alternating depth, so their badges do not overlap and each
        // one hit-tests to a single support.
        s.xMm = 700 + 1100 * n;
        s.yMm = n % 2 ? 4200 : 5200;
        s.plateLengthMm = 200;
        s.plateWidthMm = 120;
        await(store->saveSupport(s));
        ++n;
    }
    open();

    const QStringList expected{"Console 9",
                               "Console 10",
                               "Console pompe",
                               "s-1",
                               "S-2",
                               "S-10",
                               "S-100",
                               "Support chemin de câbles",
                               "Suspente instrumentation"};
    QStringList listed;
    for (int row = 0; row < screen->supportModel()->rowCount(); ++row)
        listed.append(screen->supportModel()->index(row).data(Qt::DisplayRole).toString());
    EXPECT_EQ(listed, expected);
    QStringList inState;
    for (const SupportPlacement &s : state()->supports())
        inState.append(s.label);
    EXPECT_EQ(inState, expected);

    ReportService service;
    // The report is laid out at once from the same supports the state holds, so its card titles
    // can be compared with the badges.
    const auto layout = service.layoutNow(SurfacePalette(), state()->pipeRouteMode(), project, room,
                                          state()->supports());
    QSet<QString> reportTexts;
    for (const report::ReportPage &page : layout->pages)
        for (const report::PageText &text : page.texts)
            reportTexts.insert(text.text);

    auto *view = screen->findChild<TechnicalView *>();
    ASSERT_NE(view, nullptr);
    for (const TechnicalViewMode mode : {TechnicalViewMode::top, TechnicalViewMode::perspective}) {
        state()->setViewMode(mode);
        if (mode == TechnicalViewMode::perspective && !state()->viewState().showDetails)
            continue; // the perspective numbers its plates only with the details shown
        QApplication::processEvents();
        ASSERT_NE(view->painter(), nullptr);
        const auto badges = view->painter()->plateLabels(view->size());
        int checked = 0;
        for (const PlateLabel &badge : badges.labels) {
            const SupportPlacement *s = view->supportAt(badge.point);
            ASSERT_NE(s, nullptr);
            // A report card title joins the badge number and the label with " · ".
            const QString cardTitle = badge.text + QStringLiteral(" · ") + s->label;
            EXPECT_TRUE(reportTexts.contains(cardTitle))
                << qPrintable(cardTitle) << " is not a card of the report";
            ++checked;
        }
        // S-100 is the seventh support: its badge reads 7, not the 100 of its label.
        EXPECT_TRUE(reportTexts.contains(QStringLiteral("7 · S-100")));
        // At least six of the nine badges must be checked in each numbering view.
        EXPECT_GE(checked, 6);
    }
}

// The add button floats over the page: it must never sit on the drawing (the room's corner and
// the legend under it), on the inspector's values, nor on the open details sheet.
TEST_F(WorkspaceScreenTest, TheAddButtonHidesNothing)
{
    struct Case
    {
        const char *name;
        QSize size;
    };
    for (const Case &c :
         {Case{"laptop", QSize(1280, 800)}, Case{"narrowest wide", QSize(1050, 600)},
          Case{"large screen", QSize(1920, 1080)}}) {
        SCOPED_TRACE(c.name);
        open(c.size);
        ASSERT_TRUE(screen->isWide());
        clickRow(0);
        const QRect button = screen->addButton()->geometry();
        // Widgets are mapped into the screen's coordinates, the frame in which the button's
        // geometry is compared.
        const auto onScreen = [this](QWidget *w) {
            return QRect(w->mapTo(screen, QPoint(0, 0)), w->size());
        };
        EXPECT_FALSE(button.intersects(onScreen(screen->desktopDrawing())));
        EXPECT_FALSE(button.intersects(onScreen(screen->inspector())));
        EXPECT_TRUE(screen->rect().contains(button));
        EXPECT_TRUE(screen->addButton()->isVisible());
    }

    // Narrow: the sheet, opened from the keyboard and then refreshed by a change, stays above it.
    open(QSize(800, 600));
    ASSERT_FALSE(screen->isWide());
    QListView *list = screen->supportList()->view();
    list->setFocus();
    // Down and Return open the sheet from the keyboard. The changed signal below forces it to
    // refresh, and the button's centre must still be covered by the sheet.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(screen->detailsSheet(), nullptr);
    state()->setViewMode(TechnicalViewMode::top);
    emit state()->changed();
    QApplication::processEvents();
    const QPoint centre = screen->addButton()->geometry().center();
    EXPECT_NE(screen->childAt(centre), screen->addButton());
    // Escape goes to whatever holds focus inside the sheet; once the sheet is gone, the button is
    // the topmost child at its centre again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->detailsSheet() == nullptr; }, 2000));
    EXPECT_EQ(screen->childAt(centre), screen->addButton());
}

TEST_F(WorkspaceScreenTest, TheListWidensWithTheWindowWithinBounds)
{
    open(QSize(1050, 800));
    EXPECT_EQ(screen->supportList()->width(), 250);
    // The pairs fit one fifth of the window width held between 250 and 380 px: 1280 gives 256,
    // while 1920 would give 384 and is held at 380, as is 4000.
    for (auto [windowWidth, listWidth] :
         {std::pair{1920, 380}, std::pair{1600, 320}, std::pair{1280, 256}, std::pair{4000, 380}}) {
        window->resize(windowWidth, 800);
        screen->resize(windowWidth, 800);
        QApplication::processEvents();
        EXPECT_EQ(screen->supportList()->width(), listWidth) << windowWidth;
    }
}

// The quiet texts (subtitle, hints, counts, the empty inspector) take their colour from the
// screen's one style sheet, also when their role was given before they were first polished.
TEST_F(WorkspaceScreenTest, QuietTextsTakeTheThemesMutedColourInBothThemes)
{
    for (TavolThemeStyle style : {TavolThemeStyle::anthracite, TavolThemeStyle::beige}) {
        WorkspaceInputs in = inputs();
        in.themeStyle = style;
        // Each theme gets a new window and screen, replacing the fixture's; the screen is owned by
        // its window.
        window = std::make_unique<QWidget>();
        window->resize(1280, 860);
        screen = new WorkspaceScreen(in, 1280, window.get());
        screen->setGeometry(window->rect());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        const QColor muted = workspaceGrey(screen->theme());
        const QList<QLabel *> labels{
            screen->titleBar()->subtitleText(),
            screen->findChild<QLabel *>(QStringLiteral("drawingHint")),
            screen->findChild<QLabel *>(QStringLiteral("saveStatus")),
            screen->findChild<QLabel *>(QStringLiteral("supportFilterCount")),
            screen->inspector()->emptyText(),
        };
        for (QLabel *label : labels) {
            ASSERT_NE(label, nullptr);
            // ensurePolished applies the style sheet before the palette is read. Colours are
            // compared by name, which ignores alpha.
            label->ensurePolished();
            EXPECT_EQ(label->palette().color(QPalette::WindowText).name(), muted.name())
                << label->objectName().toStdString() << " " << storedName(style).toStdString();
        }
    }
}

} // namespace
