#include "app/editors/support_editor.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/progress_indicator.h"
#include "app/widgets/segmented_selector.h"
#include "app/workspace/compact_drawing_area.h"
#include "app/workspace/details_sheet.h"
#include "app/workspace/drawing_area.h"
#include "app/workspace/drawing_toolbar.h"
#include "app/workspace/inspector.h"
#include "app/workspace/rotation_editor.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_list_panel.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_title_bar.h"
#include "core/database/local_store.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "technical_view/technical_view.h"
#include "tests/support/test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPromise>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The seeded store in a temporary folder, and the workspace of its demonstration room.
class WorkspaceScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = dbs.openStore();
        for (const Project &p : await(store->projects())) {
            if (p.isDemo)
                project = p;
        }
        const QList<Room> rooms = await(store->rooms(project.id));
        ASSERT_FALSE(rooms.isEmpty());
        room = rooms.first();
        ASSERT_EQ(room.name, QStringLiteral("Local 01"));
    }

    WorkspaceInputs inputs(const QString &language = QStringLiteral("fr"))
    {
        WorkspaceInputs in;
        in.project = project;
        in.room = room;
        in.store = store;
        in.strings = Strings::load(language);
        in.onChanged = [this] {
            ++changes;
        };
        return in;
    }

    // Opens the screen in a window of the given size and waits until it shows the room.
    WorkspaceScreen *open(QSize size = QSize(1280, 860))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        screen = new WorkspaceScreen(inputs(), size.width(), window.get());
        screen->setGeometry(window->rect());
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return screen;
    }

    void settle()
    {
        // Answers already delivered (a dialog's, a watcher's) may start more store work: let
        // them run before waiting for the state to go quiet, twice over.
        for (int round = 0; round < 2; ++round) {
            QApplication::processEvents();
            ASSERT_TRUE(QTest::qWaitFor(
                [this] { return !state()->loading() && state()->pendingOperations() == 0; },
                10000));
        }
        QApplication::processEvents();
        // A closed dialog hands the activation back to the window, as a window manager does.
        if (QWidget *top = screen->window(); top && !QApplication::activeModalWidget())
            QApplication::setActiveWindow(top);
    }

    WorkspaceState *state() const { return screen->state(); }

    QList<SupportPlacement> storedSupports() const { return await(store->supports(room.id)); }

    std::optional<SupportPlacement> storedSupport(const QString &id) const
    {
        for (const SupportPlacement &s : storedSupports()) {
            if (s.id == id)
                return s;
        }
        return std::nullopt;
    }

    void clickRow(int row)
    {
        QListView *view = screen->supportList()->view();
        const QRect rect = view->visualRect(screen->supportModel()->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }

    template<typename T>
    T *waitForChild(const QString &name = QString())
    {
        T *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = screen->findChild<T *>(name)) != nullptr; },
                              5000);
        return found;
    }

    // A point of the drawing where a tap picks the given support.
    static std::optional<QPoint> pointPicking(TechnicalView *view, const QString &id)
    {
        for (int y = 2; y < view->height(); y += 3) {
            for (int x = 2; x < view->width(); x += 3) {
                const SupportPlacement *s = view->supportAt(QPointF(x, y));
                if (s && s->id == id)
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

    TempDatabases dbs;
    std::shared_ptr<LocalStore> store;
    Project project;
    Room room = Room(QString(), QString(), QString(), 1, 1, 1);
    std::unique_ptr<QWidget> window;
    WorkspaceScreen *screen = nullptr;
    int changes = 0;
};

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
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("2500"));
    QTest::keyClick(x, Qt::Key_Return);
    settle();
    EXPECT_EQ(storedSupport(pump)->xMm, 2500);
    EXPECT_EQ(x->text(), QStringLiteral("2500"));

    // Rotate it with the slider: a drag of the handle to the far right end.
    QSlider *slider = inspector->rotationEditor()->slider();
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
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(slider, handle.center() + QPoint(step * slider->width() / 8, 0));
    EXPECT_EQ(state()->selected()->rotationDeg, 180); // previewed, not stored
    EXPECT_EQ(storedSupport(pump)->rotationDeg, 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center() + QPoint(slider->width(), 0));
    settle();
    EXPECT_EQ(storedSupport(pump)->rotationDeg, 180);
    EXPECT_EQ(inspector->rotationEditor()->field()->text(), QStringLiteral("180"));

    // Duplicate it; the copy is selected.
    QTest::mouseClick(inspector->duplicateButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(storedSupports().size(), 4);
    const QString copy = state()->selectedId();
    ASSERT_NE(copy, pump);
    EXPECT_EQ(storedSupport(copy)->label, QStringLiteral("Console pompe copie"));

    // Delete the copy, confirming.
    QTest::mouseClick(screen->inspector()->deleteButton(), Qt::LeftButton);
    auto *confirm = waitForChild<QPushButton>(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_FALSE(storedSupport(copy).has_value());
    EXPECT_TRUE(state()->selectedId().isEmpty());

    // Create a support from the pipe-saddle template.
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    auto *editor = waitForChild<SupportEditorDialog>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->libraryChoice(), nullptr);
    QTest::mouseClick(editor->libraryChoice(), Qt::LeftButton);
    QComboBox *templates = editor->templateChooser();
    ASSERT_NE(templates, nullptr);
    int saddleIndex = -1;
    const QList<SupportTemplate> library = await(store->supportTemplates());
    for (int i = 0; i < library.size(); ++i) {
        if (library[i].kind == SupportKind::pipeSaddle)
            saddleIndex = i;
    }
    ASSERT_GE(saddleIndex, 0);
    templates->setCurrentIndex(saddleIndex);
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
    EXPECT_FALSE(storedSupport(created->id).has_value());
    const SupportPlacement moved = *storedSupport(pump);
    EXPECT_EQ(moved.xMm, 2500);
    EXPECT_EQ(moved.rotationDeg, 180);
    const std::optional<SupportPlacement> copyBack = storedSupport(copy);
    ASSERT_TRUE(copyBack.has_value());
    EXPECT_EQ(copyBack->xMm, 2500);
    EXPECT_EQ(copyBack->rotationDeg, 180);
    EXPECT_EQ(screen->supportModel()->rowCount(), 4);
    EXPECT_TRUE(screen->titleBar()->undoButton()->isEnabled());
    EXPECT_TRUE(screen->titleBar()->redoButton()->isEnabled());
    EXPECT_GE(changes, 8);
}

TEST_F(WorkspaceScreenTest, LayoutIsWideFrom1050)
{
    open(QSize(1049, 800));
    EXPECT_FALSE(screen->isWide());
    EXPECT_NE(screen->compactDrawing(), nullptr);
    EXPECT_EQ(screen->desktopDrawing(), nullptr);
    EXPECT_EQ(screen->compactDrawing()->drawingBox()->height(), 470);

    window->resize(1050, 800);
    screen->resize(1050, 800);
    QApplication::processEvents();
    EXPECT_TRUE(screen->isWide());
    ASSERT_NE(screen->desktopDrawing(), nullptr);
    EXPECT_EQ(screen->compactDrawing(), nullptr);
    EXPECT_EQ(screen->supportList()->width(), 250);
    EXPECT_EQ(screen->inspector()->width(), 310);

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
    const std::optional<QPoint> at = pointPicking(view, QStringLiteral("demo-support-3"));
    ASSERT_TRUE(at.has_value());
    QTest::mouseClick(view, Qt::LeftButton, {}, *at);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-3"));
    EXPECT_EQ(screen->inspector()->titleText()->text(), QStringLiteral("Suspente instrumentation"));

    // A drag is a view gesture, not a tap.
    state()->select(QString());
    QTest::mousePress(view, Qt::LeftButton, {}, *at);
    QTest::mouseMove(view, *at + QPoint(40, 0));
    EXPECT_TRUE(state()->interacting());
    QTest::mouseRelease(view, Qt::LeftButton, {}, *at + QPoint(40, 0));
    EXPECT_FALSE(state()->interacting());
    EXPECT_TRUE(state()->selectedId().isEmpty());
    EXPECT_NE(state()->orthographicPan(), QPointF());

    // Narrow: the tap opens the details sheet; Escape closes it and keeps the page.
    screen->resize(900, 860);
    window->resize(900, 860);
    QApplication::processEvents();
    state()->resetDrawingView();
    QApplication::processEvents();
    TechnicalView *compact = screen->compactDrawing()->drawing();
    const std::optional<QPoint> compactAt = pointPicking(compact, QStringLiteral("demo-support-3"));
    ASSERT_TRUE(compactAt.has_value());
    QTest::mouseClick(compact, Qt::LeftButton, {}, *compactAt);
    ASSERT_NE(screen->detailsSheet(), nullptr);
    EXPECT_TRUE(screen->inspector()->showsSupport());
}

TEST_F(WorkspaceScreenTest, WheelHidesTheDetailsUntilItSettles)
{
    open();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    ASSERT_TRUE(view->painter()->state().showDetails);
    const QPointF centre = QRectF(view->rect()).center();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
    EXPECT_TRUE(state()->interacting());
    EXPECT_FALSE(view->painter()->state().showDetails);
    EXPECT_NEAR(state()->zoom(), 0.9 * 0.9 * 0.9, 1e-9); // scrolling down zooms out
    QTest::qWait(WorkspaceState::kInteractionSettleMs / 2);
    EXPECT_FALSE(view->painter()->state().showDetails);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->painter()->state().showDetails; }, 1000));
    EXPECT_FALSE(state()->interacting());
}

// Counts the paints a widget receives.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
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
    QTest::qWait(50);
    PaintCounter drawing(view);
    PaintCounter list(screen->supportList()->view()->viewport());
    PaintCounter inspector(screen->inspector()->viewport());
    PaintCounter toolbar(screen->desktopDrawing()->toolbar());
    PaintCounter titleBar(screen->titleBar());
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(view, from + QPoint(step * 15, step * 4));
        QTest::qWait(20);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(90, 24));
    QTest::qWait(50);
    EXPECT_GT(state()->yaw(), WorkspaceState(project, room, store, MeasureUnit::mm, {}, {}).yaw());
    EXPECT_GE(drawing.paints, 3);
    EXPECT_EQ(list.paints, 0);
    EXPECT_EQ(inspector.paints, 0);
    EXPECT_EQ(toolbar.paints, 0);
    EXPECT_EQ(titleBar.paints, 0);
}

TEST_F(WorkspaceScreenTest, TrackpadAndTouchPinchesZoomThePerspective)
{
    open();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    const QPointF centre = QRectF(view->rect()).center();
    const QPointF global = view->mapToGlobal(centre);
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, centre, centre,
                                  global, value, QPointF());
        QApplication::sendEvent(view, &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.25);
    gesture(Qt::ZoomNativeGesture, 0.2);
    EXPECT_TRUE(state()->interacting());
    EXPECT_NEAR(state()->zoom(), 1.25 * 1.2, 1e-9);
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_FALSE(state()->interacting());

    // Two fingers moving apart while their centre moves: only the zoom changes.
    state()->resetDrawingView();
    const double yaw = state()->yaw();
    QPointingDevice *touch = QTest::createTouchDevice();
    const QPoint a = view->rect().center() - QPoint(50, 0);
    const QPoint b = view->rect().center() + QPoint(50, 0);
    QTest::touchEvent(view, touch).press(0, a).press(1, b);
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
    view->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring->isVisible());
    const double yaw = state()->yaw();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_GT(state()->yaw(), yaw);
    EXPECT_FALSE(state()->interacting());
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(state()->zoom(), 1.1, 1e-9);
    QTest::keyClick(view, Qt::Key_0);
    EXPECT_EQ(state()->yaw(), yaw);
    EXPECT_EQ(state()->zoom(), 1.0);
}

TEST_F(WorkspaceScreenTest, CompactDrawingReplacesItsPictureOver360Ms)
{
    open(QSize(800, 900));
    CompactDrawingArea *compact = screen->compactDrawing();
    ASSERT_NE(compact, nullptr);
    EXPECT_FALSE(compact->wallChooser()->isVisible());
    QTest::mouseClick(compact->viewChip(TechnicalViewMode::side), Qt::LeftButton);
    EXPECT_EQ(state()->viewMode(), TechnicalViewMode::side);
    EXPECT_TRUE(compact->transitionRunning());
    EXPECT_TRUE(compact->wallChooser()->isVisible());
    EXPECT_TRUE(compact->viewChip(TechnicalViewMode::side)->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !compact->transitionRunning(); },
                                CompactDrawingArea::kTransitionMs + 300));
    // Choosing the current chip does nothing.
    state()->setViewMode(TechnicalViewMode::side);
    QTest::mouseClick(compact->viewChip(TechnicalViewMode::side), Qt::LeftButton);
    EXPECT_FALSE(compact->transitionRunning());
}

TEST_F(WorkspaceScreenTest, UnreadableSupportsShowTheErrorPanelWithRetry)
{
    await(store->close());
    window = std::make_unique<QWidget>();
    window->resize(1280, 860);
    screen = new WorkspaceScreen(inputs(), 1280, window.get());
    screen->setGeometry(window->rect());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->loadFailed(); }, 5000));
    QApplication::processEvents();
    auto *retry = screen->findChild<QPushButton *>(QStringLiteral("retryButton"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_FALSE(screen->addButton()->isEnabled());
    EXPECT_FALSE(screen->titleBar()->reportButton()->isEnabled());
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state()->pendingOperations() == 0; }, 5000));
    EXPECT_TRUE(retry->isVisible());
}

// A save dialog that answers when the test says so.
class HeldChooser final : public FileChooserService
{
public:
    std::unique_ptr<QPromise<std::optional<QString>>> pending;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &,
                                             const QList<FileTypeGroup> &) override
    {
        pending = std::make_unique<QPromise<std::optional<QString>>>();
        pending->start();
        return pending->future();
    }
};

TEST_F(WorkspaceScreenTest, ReportMenuShowsItsProgressAndTheFailureNotice)
{
    auto chooser = std::make_shared<HeldChooser>();
    PlatformRegistry::instance().registerFileChooser(chooser);
    open();
    auto *notices = new NoticeBar(window.get());
    WorkspaceTitleBar *bar = screen->titleBar();
    ASSERT_TRUE(bar->reportButton()->isEnabled());
    EXPECT_EQ(bar->reportMenu()->actions().size(), 3);
    EXPECT_FALSE(bar->reportProgress()->isVisible());

    bar->reportMenu()->actions().at(0)->trigger(); // save
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->pending != nullptr; }, 5000));
    EXPECT_TRUE(bar->reportProgress()->isVisible());
    EXPECT_FALSE(bar->reportButton()->isEnabled());
    EXPECT_EQ(bar->reportProgress()->toolTip(), QStringLiteral("Génération du PDF…"));

    chooser->pending->setException(
        std::make_exception_ptr(StateError(QStringLiteral("no dialog"))));
    chooser->pending->finish();
    settle();
    EXPECT_FALSE(bar->reportProgress()->isVisible());
    EXPECT_TRUE(bar->reportButton()->isEnabled());
    EXPECT_EQ(notices->text(), Strings::load(QStringLiteral("fr"))(QStringLiteral("pdfSaveError")));
    PlatformRegistry::instance().clear();
}

TEST_F(WorkspaceScreenTest, DesktopKeysDeleteDuplicateAndMoveTheSelection)
{
    open();
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_Down);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-1"));
    QTest::keyClick(screen, Qt::Key_Down);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"));
    QTest::keyClick(screen, Qt::Key_Up);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-1"));
    // The list's own keys do the same.
    screen->supportList()->view()->setFocus();
    QTest::keyClick(screen->supportList()->view(), Qt::Key_Down);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"));

    // Delete asks; cancelling changes nothing and adds no undo step.
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_Delete);
    auto *cancel = waitForChild<QPushButton>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    settle();
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_FALSE(state()->canUndo());

    // Ctrl+D duplicates the selection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->findChild<QDialog *>(); }, 2000));
    settle();
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_D, Qt::ControlModifier);
    settle();
    EXPECT_EQ(storedSupports().size(), 4);

    // Delete, confirmed, deletes the selected copy.
    const QString copy = state()->selectedId();
    QTest::keyClick(screen, Qt::Key_Delete);
    auto *confirm = waitForChild<QPushButton>(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_FALSE(storedSupport(copy).has_value());

    // Held keys repeat: two auto-repeated Ctrl+Z undo two steps.
    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
    settle();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(), true);
    QKeyEvent shortcutOverride(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, QString(),
                               true);
    QApplication::sendEvent(screen, &shortcutOverride);
    if (!shortcutOverride.isAccepted())
        QApplication::sendEvent(screen, &repeat);
    settle();
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_FALSE(state()->canUndo());
}

TEST_F(WorkspaceScreenTest, WindowTitleNamesTheRoomAndEscapeClosesTheSheetBeforeThePage)
{
    auto host = std::make_unique<QWidget>();
    host->setWindowTitle(QStringLiteral("Tavolune+"));
    host->resize(900, 800);
    auto *stack = new PageStack(host.get());
    stack->setGeometry(host->rect());
    stack->setBasePage(new QWidget);
    host->show();
    QApplication::setActiveWindow(host.get());
    auto *page = new WorkspaceScreen(inputs(), 900);
    screen = page;
    stack->push(page);
    settle();
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Atelier A — Local 01"));

    clickRow(2);
    ASSERT_NE(screen->detailsSheet(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->detailsSheet() == nullptr; }, 2000));

    // From the keyboard: Up in the list, then Enter, opens the sheet of that row.
    QListView *list = screen->supportList()->view();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"));
    EXPECT_EQ(screen->detailsSheet(), nullptr);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(screen->detailsSheet(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->detailsSheet() == nullptr; }, 2000));

    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(stack->depth(), 0);
    screen = nullptr;
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Tavolune+"));
}

TEST_F(WorkspaceScreenTest, ControlsAndRowsHaveAccessibleNamesAndActions)
{
    open();
    EXPECT_EQ(screen->supportModel()->index(0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Console pompe, Sol"));
    EXPECT_EQ(screen->desktopDrawing()->drawing()->accessibleName(),
              QStringLiteral("Perspective — Local 01, 3 supports"));
    clickRow(0);
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(screen))
            continue;
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
        if (!button->isEnabled())
            continue; // a disabled button offers no action, as it takes no click
        ASSERT_NE(accessible->actionInterface(), nullptr);
        EXPECT_FALSE(accessible->actionInterface()->actionNames().isEmpty());
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    }
    // A row selected through the accessibility interface selects its support.
    QAccessibleInterface *list
        = QAccessible::queryAccessibleInterface(screen->supportList()->view());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    QAccessibleInterface *cell = list->tableInterface()->cellAt(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name),
              QStringLiteral("Support chemin de câbles, Mur nord · Y = 6000"));
    ASSERT_NE(cell->actionInterface(), nullptr);
    const QStringList actions = cell->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    cell->actionInterface()->doAction(actions.contains(QAccessibleActionInterface::pressAction())
                                          ? QAccessibleActionInterface::pressAction()
                                          : actions.first());
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"))
        << actions.join(',').toStdString();

    // The room button waits for the room editor, and says so.
    EXPECT_FALSE(screen->titleBar()->roomButton()->isEnabled());
    EXPECT_EQ(screen->titleBar()->roomButton()->toolTip(), QStringLiteral("Projet et local"));

    // A view chosen through the accessibility interface is chosen as by a click.
    QToolButton *top
        = screen->desktopDrawing()->toolbar()->viewSelector()->segment(int(TechnicalViewMode::top));
    QAccessible::queryAccessibleInterface(top)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(state()->viewMode(), TechnicalViewMode::top);
    EXPECT_EQ(screen->desktopDrawing()->drawing()->accessibleName(),
              QStringLiteral("Vue de dessus — Local 01, 3 supports"));
}

TEST_F(WorkspaceScreenTest, FiveThousandSupportsMakeNoWidgetPerRow)
{
    QList<SupportPlacement> many;
    for (int i = 0; i < 5000; ++i) {
        SupportPlacement s;
        s.id = QStringLiteral("many-%1").arg(i);
        s.roomId = room.id;
        s.label = QStringLiteral("P-%1").arg(i, 4, 10, QLatin1Char('0'));
        s.xMm = 100 + i % 70 * 100;
        s.yMm = 100 + i / 70 * 80;
        s.plateLengthMm = 80;
        s.plateWidthMm = 60;
        many.append(s);
    }
    await(store->replaceSupports(room.id, many));
    const int before = int(QWidget().findChildren<QWidget *>().size());
    open();
    EXPECT_EQ(screen->supportModel()->rowCount(), 5000);
    EXPECT_LT(screen->findChildren<QWidget *>().size(), 400 + before);
    QListView *view = screen->supportList()->view();
    view->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(view->indexAt(view->viewport()->rect().center()).isValid(), true);
}

} // namespace
