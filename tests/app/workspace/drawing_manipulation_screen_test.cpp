// The drawing's direct manipulation in the real screen: the pointer drags a plate and pans the
// background, the wheel zooms about the pointer, the keys fit, nudge, measure and cancel, and
// the tool buttons say what they do and which key does it.
#include "tests/app/workspace/workspace_screen_fixture.h"

#include "app/workspace/drawing_gestures.h"
#include "app/workspace/drawing_tool_buttons.h"
#include "technical_view/direct_manipulation.h"

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The demo support these tests grab, stored at X 1800 and Y 1300 in millimetres.
const QString kPump = QStringLiteral("demo-support-1");

QPoint drawnAt(TechnicalView *view, const SupportPlacement &s)
{
    // Recomputed from the current zoom, pan and widget size, so the press lands on the plate; it
    // is called again after a move because the mapping follows the stored position.
    return view->painter()->viewGeometry(QSizeF(view->size())).supportPoint(s).toPoint();
}

void wheel(QWidget *widget, QPoint at, int angle)
{
    // An angle delta of 120 is one standard wheel notch; the pixel delta is empty, so only the
    // angle counts.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(WorkspaceScreenTest, DraggingAPlateMovesItAndDraggingTheBackgroundPans)
{
    open(QSize(1400, 900));
    state()->setViewMode(TechnicalViewMode::top);
    state()->setSnapMm(10);
    // Settle after changing the view and the snap, so the geometry read below reflects both.
    settle();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    const SupportPlacement pump = *storedSupport(kPump);
    const QPoint at = drawnAt(view, pump);
    // Pixels per millimetre, used to turn the 60 px drag into millimetres.
    const double scale = pixelsPerMm(view->painter()->viewGeometry(QSizeF(view->size())));

    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseMove(view, at + QPoint(30, 0));
    QTest::mouseMove(view, at + QPoint(60, 0));
    EXPECT_TRUE(state()->supportDragActive());
    EXPECT_EQ(state()->orthographicPan(), QPointF()) << "a drag on a plate panned the view";
    QTest::mouseRelease(view, Qt::LeftButton, {}, at + QPoint(60, 0));
    settle();
    const double x = storedSupport(kPump)->xMm;
    // For example, at 0.5 px/mm the 60 px drag is 120 mm, so X should be 1920 ± 7: 5 mm covers
    // snapping to the 10 mm grid, and 1/scale covers one pixel of rounding.
    EXPECT_NEAR(x, 1800 + 60 / scale, 5 + 1 / scale);
    // A zero remainder shows the result landed on the 10 mm snap grid.
    EXPECT_EQ(std::fmod(x, 10), 0);
    // The whole drag is one undo step, not one per move.
    EXPECT_EQ(state()->undoSteps(), 1);

    // Escape during a drag: back where it was, nothing stored, and the page is still there.
    const QPoint moved = drawnAt(view, *storedSupport(kPump));
    QTest::mousePress(view, Qt::LeftButton, {}, moved);
    QTest::mouseMove(view, moved + QPoint(0, -40));
    QTest::mouseMove(view, moved + QPoint(0, -80));
    ASSERT_TRUE(state()->supportDragActive());
    // Escape goes where a real key press would, to the focused widget, or to the screen when
    // nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen,
                    Qt::Key_Escape);
    EXPECT_FALSE(state()->supportDragActive());
    // The moves and release after Escape must not restart the drag or store it.
    QTest::mouseMove(view, moved + QPoint(0, -120));
    QTest::mouseRelease(view, Qt::LeftButton, {}, moved + QPoint(0, -120));
    settle();
    // Y is still 1300, so the cancelled drag wrote nothing.
    EXPECT_EQ(storedSupport(kPump)->yMm, 1300);
    EXPECT_EQ(state()->undoSteps(), 1);

    // The background still pans.
    const QPoint empty(view->width() / 2, 70);
    // The point is asserted empty so the press pans instead of grabbing a plate.
    ASSERT_EQ(view->grabbableSupportAt(empty), nullptr);
    QTest::mousePress(view, Qt::LeftButton, {}, empty);
    QTest::mouseMove(view, empty + QPoint(20, 10));
    QTest::mouseMove(view, empty + QPoint(40, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, empty + QPoint(40, 20));
    EXPECT_NE(state()->orthographicPan(), QPointF());
    // Panning changes only the view, so no undo step is added.
    EXPECT_EQ(state()->undoSteps(), 1);
}

TEST_F(WorkspaceScreenTest, WheelZoomsAboutThePointerAndTheKeysFitNudgeAndMeasure)
{
    // The screen is hosted in its own PageStack over a base page, so the test can later check that
    // Escape leaves the page in place.
    auto host = std::make_unique<QWidget>();
    host->resize(1400, 900);
    auto *stack = new PageStack(host.get());
    stack->setGeometry(host->rect());
    stack->setBasePage(new QWidget);
    host->show();
    QApplication::setActiveWindow(host.get());
    screen = new WorkspaceScreen(inputs(), 1400);
    stack->push(screen);
    settle();
    state()->setViewMode(TechnicalViewMode::top);
    settle();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    const QPoint pointer(300, 260);
    const PlanPoint under
        = planPointAt(view->painter()->viewGeometry(QSizeF(view->size())), pointer, {});
    wheel(view, pointer, 120);
    wheel(view, pointer, 120);
    // Each notch multiplies the zoom by 1.1: 1.1 × 1.1 = 1.21.
    EXPECT_NEAR(state()->orthographicZoom(), 1.21, 1e-9);
    const QPointF after
        = view->painter()->viewGeometry(QSizeF(view->size())).point(under.x, under.y, 0);
    // The same plan point projects back onto the pointer, so the zoom is anchored at the pointer,
    // not at the centre.
    EXPECT_NEAR(after.x(), pointer.x(), 1e-6);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-6);

    screen->setFocus();
    // F fits the room and brings the zoom back to 1; Shift+F then fits the selected pump, which
    // zooms in further.
    QTest::keyClick(screen, Qt::Key_F);
    EXPECT_DOUBLE_EQ(state()->orthographicZoom(), 1);
    state()->select(kPump);
    QTest::keyClick(screen, Qt::Key_F, Qt::ShiftModifier);
    EXPECT_GT(state()->orthographicZoom(), 1);

    // Alt+Right: one snap step; Alt+Shift+Up: ten, across the view's plane.
    QTest::keyClick(screen, Qt::Key_Right, Qt::AltModifier);
    // The snap is 1 mm here, so X goes from 1800 to 1801 and Y from 1300 to 1310, Y growing upward
    // in the top view.
    QTest::keyClick(screen, Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    // Nudges are applied later, so the test waits until none is pending before reading the store.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->nudgePending(); }, 3000));
    settle();
    EXPECT_EQ(storedSupport(kPump)->xMm, 1801);
    EXPECT_EQ(storedSupport(kPump)->yMm, 1310);
    // Each nudge key adds its own undo step.
    EXPECT_EQ(state()->undoSteps(), 2);

    // M and the button are the same tool; Escape ends it before it leaves the page. A letter
    // typed into a field stays a letter.
    DrawingToolButtons *tools = screen->desktopDrawing()->toolbar()->tools();
    QTest::keyClick(screen, Qt::Key_M);
    EXPECT_TRUE(state()->measuring());
    EXPECT_TRUE(tools->measureButton()->isChecked());
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_FALSE(state()->measuring());
    EXPECT_FALSE(tools->measureButton()->isChecked());
    // A depth of 1 shows that Escape ended measuring and did not pop the workspace page.
    EXPECT_EQ(stack->depth(), 1);
    tools->measureButton()->click();
    EXPECT_TRUE(state()->measuring());
    tools->measureButton()->click();
    EXPECT_FALSE(state()->measuring());
    auto *field = screen->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Inside a line edit, M and F are typed as text and do not reach the drawing's shortcuts.
    QTest::keyClick(field, Qt::Key_M);
    QTest::keyClick(field, Qt::Key_F);
    EXPECT_FALSE(state()->measuring());

    // Each tool button needs an accessible name, a tooltip naming its key, and strong focus so it
    // is reachable by both Tab and click.
    for (auto [button, name, key] :
         {std::tuple{tools->fitRoomButton(), "Cadrer le local", "(F)"},
          std::tuple{tools->fitSelectionButton(), "Cadrer la sélection", "(Maj+F)"},
          std::tuple{tools->measureButton(), "Mesurer", "(M)"}}) {
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(name));
        EXPECT_TRUE(button->toolTip().contains(QLatin1String(key))) << name;
        EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
    }
    // The screen was pushed onto the stack under host rather than opened by the fixture, so the
    // pointer is cleared before host and its children go away.
    screen = nullptr;
}
