// What the workspace says to assistive technology besides what it paints: the measured distance,
// the filter that leaves no row, and where the keys land when a room opens.
#include "tests/app/workspace/workspace_screen_fixture.h"

#include <QRegularExpression>

#include <cmath>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

TEST_F(WorkspaceScreenTest, MeasuredDistanceIsNoticedAndStaysInTheDrawingDescription)
{
    window = std::make_unique<QWidget>();
    window->resize(1280, 860);
    // The window is built here with a NoticeBar child, so the test holds the bar whose text and
    // visibility it checks.
    auto *notices = new NoticeBar(window.get());
    screen = new WorkspaceScreen(inputs(), 1280, window.get());
    screen->setGeometry(window->rect());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    // The top view is set so that pointPicking gives the canvas point of each support. Both points
    // are required before measuring.
    state()->setViewMode(TechnicalViewMode::top);
    settle();
    TechnicalView *view = screen->desktopDrawing()->drawing();
    const QList<SupportPlacement> supports = state()->supports();
    ASSERT_GE(supports.size(), 2);
    const std::optional<QPoint> first = pointPicking(view, supports[0].id);
    const std::optional<QPoint> second = pointPicking(view, supports[1].id);
    ASSERT_TRUE(first && second);

    state()->setMeasuring(true);
    state()->measurePick(*first);
    // One point is no measure yet: nothing to say.
    EXPECT_FALSE(notices->isVisible());
    EXPECT_FALSE(view->accessibleDescription().contains(QStringLiteral("Distance")));
    state()->measurePick(*second);
    QApplication::processEvents();

    // The expected value is the straight 3D distance. For example, supports 3000 mm apart on x and
    // 4000 mm apart on y give 5000 mm.
    const double expected
        = std::hypot(supports[0].xMm - supports[1].xMm, supports[0].yMm - supports[1].yMm,
                     supports[0].zMm - supports[1].zMm);
    // The capture takes the digits and dots of the number shown. The 1 mm tolerance allows for
    // rounding in the displayed text.
    const QRegularExpressionMatch said
        = QRegularExpression(QStringLiteral("^Distance mesurée : ([\\d.]+) mm$"))
              .match(notices->text());
    ASSERT_TRUE(notices->isVisible());
    ASSERT_TRUE(said.hasMatch()) << notices->text().toStdString();
    EXPECT_NEAR(said.captured(1).toDouble(), expected, 1.0);
    // The drawing's accessible description must carry the same sentence, so reading the drawing
    // also gives the distance.
    EXPECT_TRUE(view->accessibleDescription().contains(notices->text()))
        << view->accessibleDescription().toStdString();

    // Ending the tool clears the line from the drawing, and its description with it.
    state()->setMeasuring(false);
    settle();
    EXPECT_FALSE(view->accessibleDescription().contains(notices->text()));
}

TEST_F(WorkspaceScreenTest, AFilterMatchingNothingSaysSoUntilItMatchesAgain)
{
    open();
    SupportListPanel *list = screen->supportList();
    QLabel *noMatch = list->noMatchText();
    ASSERT_NE(noMatch, nullptr);
    EXPECT_FALSE(noMatch->isVisible());

    // This filter text matches no support label, so the list is empty.
    list->filterField()->setText(QStringLiteral("zzz-nothing-like-it"));
    settle();
    EXPECT_TRUE(noMatch->isVisible());
    EXPECT_EQ(noMatch->text(), QStringLiteral("Aucun support ne correspond au filtre."));
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(noMatch);
    ASSERT_NE(spoken, nullptr);
    // The AlertMessage role makes assistive technology announce the label when it appears, and its
    // name is the visible text.
    EXPECT_EQ(spoken->role(), QAccessible::AlertMessage);
    EXPECT_EQ(spoken->text(QAccessible::Name), noMatch->text());

    // The first three characters of an existing label match at least that support, so the message
    // must hide. Clearing the filter must keep it hidden.
    list->filterField()->setText(state()->supports().first().label.left(3));
    settle();
    EXPECT_FALSE(noMatch->isVisible());
    list->filterField()->clear();
    settle();
    EXPECT_FALSE(noMatch->isVisible());
}

// Every stop of Tab from the opened room, wide and narrow: a name to say, and never the page.
TEST_F(WorkspaceScreenTest, OpeningARoomFocusesANamedControlAndTabStopsOnlyOnNamedOnes)
{
    // Both a wide and a narrow layout are checked, since the focused control may differ between
    // them.
    for (const QSize size : {QSize(1600, 1000), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        open(size);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, screen);
        EXPECT_TRUE(focus == screen->supportList()->view()
                    || qobject_cast<TechnicalView *>(focus) != nullptr)
            << focus->metaObject()->className();
        QSet<QWidget *> seen;
        // The walk follows Tab for up to 80 stops and ends when focus comes back to a widget
        // already seen, or when nothing holds focus. The cap keeps a runaway order from looping.
        for (int step = 0; step < 80 && focus && !seen.contains(focus); ++step) {
            seen.insert(focus);
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(focus);
            ASSERT_NE(a11y, nullptr);
            EXPECT_FALSE(a11y->text(QAccessible::Name).trimmed().isEmpty())
                << focus->metaObject()->className() << " " << focus->objectName().toStdString();
            EXPECT_NE(focus, screen);
            EXPECT_NE(focus, static_cast<QWidget *>(screen->inspector()));
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
        }
        // More than three distinct stops shows that the walk went beyond a trivial loop.
        EXPECT_GT(seen.size(), 3);
        // The window is dropped so the next size opens a new screen.
        window.reset();
    }
}

} // namespace
