/*
 * Tests the inspector's coordinate fields on the first support. Leaving an edited field by any
 * route applies it as Enter does, a click anywhere in a coordinate box focuses its editor, and
 * large values still fit their fields. The fixture opens the screen, adds a notice bar and selects
 * the first row. surveyValue turns a stored placement into what a field shows, so each check
 * compares against the store, not only against the field.
 */
#include "app/editors/readable_length.h"
#include "core/measure_unit.h"
#include "tests/app/accessible_text.h"
#include "tests/app/form_test_support.h"
#include "tests/app/workspace/workspace_screen_fixture.h"

#include <QListView>
#include <QPointer>
#include <QStyleOptionFrame>

#include <functional>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

const QString kPump = QStringLiteral("demo-support-1"); // "Console pompe", first row: X 1800
// The notice expected when a typed coordinate falls outside the room.
const QString kOutsideRoom = QStringLiteral("Coordonnée en dehors du local.");

// The survey coordinate an inspector field shows for a stored support.
double surveyValue(const Room &room, const SupportPlacement &s, int axis)
{
    // Fields show survey coordinates, which the room converts from plan X and Y; Z is shown as
    // stored.
    const QPointF survey = room.toSurvey(s.xMm, s.yMm);
    // Axis 0 is X, 1 is Y, and any other value is Z.
    return axis == 0 ? survey.x() : axis == 1 ? survey.y() : s.zMm;
}

class InspectorTest : public WorkspaceScreenTest
{
protected:
    Inspector *openOnPump()
    {
        open();
        // The bar is created after open, on the window, so the screen's notices have a place the
        // tests can read.
        notices = new NoticeBar(window.get());
        clickRow(0);
        // Checked here, so a change in row order fails at once rather than in a later comparison.
        EXPECT_EQ(state()->selectedId(), kPump);
        return screen->inspector();
    }

    // Reads the store afresh on each call, so it reflects writes made since the last call.
    double stored(int axis) const { return surveyValue(room, *storedSupport(kPump), axis); }

    NoticeBar *notices = nullptr;
};

} // namespace

// Whichever way the user leaves a changed field, the support moves as with Enter: one store write
// and one undo step; a refused text gives way to the stored value; the field always ends up
// showing what is stored.
TEST_F(InspectorTest, LeavingACoordinateFieldAppliesItAsEnterDoes)
{
    // setUnfocused means the text is set while the field has no focus, so there is no leaving step
    // at all.
    enum class Leave { tab, clickOtherBox, returnKey, setUnfocused };
    struct Case
    {
        const char *name;
        int axis;
        QString typed;
        Leave leave;
        double snapMm;
        bool viaAccessibility;
        double expected; // the stored survey coordinate afterwards
        // True means exactly one store write and one undo step are expected; false means neither.
        bool undoStep;
        QString notice;
    };
    // Snap cases: on a 10 mm grid 1803 rounds to 1800, which equals the stored X yet still makes
    // one write and one step, while 2507 rounds up to 2510. With a 1 mm snap, typed whole values
    // stay as typed.
    const Case cases[] = {
        {"Tab applies Y", 1, QStringLiteral("2500"), Leave::tab, 1, false, 2500, true, {}},
        {"a click in another box applies X",
         0,
         QStringLiteral("2500"),
         Leave::clickOtherBox,
         1,
         false,
         2500,
         true,
         {}},
        {"a text set through the accessibility interface applies on Tab",
         0,
         QStringLiteral("1111"),
         Leave::tab,
         1,
         true,
         1111,
         true,
         {}},
        {"a text set through the accessibility interface into a field the user is not in "
         "applies at once",
         0,
         QStringLiteral("3333"),
         Leave::setUnfocused,
         1,
         true,
         3333,
         true,
         {}},
        {"outside the room: the notice, and the stored value comes back", 1,
         QStringLiteral("99999"), Leave::tab, 1, false, 1300, false, kOutsideRoom},
        {"unreadable text: nothing stored, no notice, the stored value comes back",
         0,
         QStringLiteral("abc"),
         Leave::tab,
         1,
         false,
         1800,
         false,
         {}},
        {"typed back to the stored value: leaving changes nothing",
         0,
         QStringLiteral("1800"),
         Leave::tab,
         1,
         false,
         1800,
         false,
         {}},
        {"Enter on the value as shown: nothing stored, no step (an off-grid survey value is "
         "not moved onto the grid behind the user's back)",
         0,
         QStringLiteral("1800"),
         Leave::returnKey,
         1,
         false,
         1800,
         false,
         {}},
        {"snapped onto the old value on Tab: one step, the field shows 1800",
         0,
         QStringLiteral("1803"),
         Leave::tab,
         10,
         false,
         1800,
         true,
         {}},
        {"snapped onto the old value on Enter: the field shows 1800",
         0,
         QStringLiteral("1803"),
         Leave::returnKey,
         10,
         false,
         1800,
         true,
         {}},
        {"snapped to a new value on Enter",
         0,
         QStringLiteral("2507"),
         Leave::returnKey,
         10,
         false,
         2510,
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the screen, so the undo history starts empty (as asserted below), and
        // the window is reset at the end.
        Inspector *inspector = openOnPump();
        state()->setSnapMm(c.snapMm); // kept per room: every case sets its own
        settle();
        ASSERT_FALSE(state()->canUndo());
        QLineEdit *field = inspector->coordinateField(c.axis);
        // Kept to check that undo restores the field's text.
        const QString before = field->text();
        // Snapshot of the fixture's change counter, so only this case's store writes are counted.
        const int changesBefore = changes;
        if (c.leave == Leave::setUnfocused) {
            // This path needs the field to be unfocused, because that is the case where accessible
            // text applies at once.
            ASSERT_NE(QApplication::focusWidget(), field);
        } else {
            clickCentreOf(field);
            ASSERT_EQ(QApplication::focusWidget(), field);
        }
        if (c.viaAccessibility) {
            setTextAccessibly(field, c.typed);
        } else {
            // Select all so the typed text replaces the value instead of being inserted into it.
            field->selectAll();
            QTest::keyClicks(field, c.typed);
        }
        switch (c.leave) {
        case Leave::setUnfocused:
            break;
        case Leave::tab:
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), field);
            break;
        case Leave::clickOtherBox: {
            // The next axis's box, wrapping from Z back to X.
            QLineEdit *other = inspector->coordinateField((c.axis + 1) % 3);
            clickCentreOf(other);
            EXPECT_EQ(QApplication::focusWidget(), other);
            break;
        }
        case Leave::returnKey:
            QTest::keyClick(field, Qt::Key_Return);
            // Leaving after Enter applies nothing more.
            QTest::keyClick(field, Qt::Key_Tab);
            break;
        }
        // Lets the store write and the refresh of the field finish before anything is read.
        settle();
        EXPECT_EQ(stored(c.axis), c.expected);
        // Whatever was typed, including refused or unreadable text, the field ends up showing the
        // stored value formatted in mm.
        EXPECT_EQ(field->text(), formatForEditing(MeasureUnit::mm, c.expected));
        EXPECT_EQ(notices->text(), c.notice);
        EXPECT_EQ(state()->canUndo(), c.undoStep);
        EXPECT_EQ(changes - changesBefore, c.undoStep ? 1 : 0); // one store write, or none
        if (c.undoStep) {
            screen->setFocus();
            // Ctrl+Z is sent from the screen; afterwards canUndo being false proves there was a
            // single step.
            QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
            settle();
            EXPECT_FALSE(state()->canUndo()); // exactly one step
            EXPECT_EQ(field->text(), before);
        }
        window.reset();
    }
}

// The box around each coordinate is the field: a click on the axis letter, on the unit or on
// the frame's margins puts the caret in its editor, as a click on the editor does.
TEST_F(InspectorTest, AClickAnywhereInACoordinateBoxPutsTheCaretInItsEditor)
{
    Inspector *inspector = openOnPump();
    const QString letters[3] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int axis = 0; axis < 3; ++axis) {
        auto *box = inspector->findChild<QFrame *>(QStringLiteral("coordinateBox") + letters[axis]);
        ASSERT_NE(box, nullptr);
        QLineEdit *edit = inspector->coordinateField(axis);
        const QRect r = box->rect();
        // The centre and a point 1 px inside each edge of the box.
        const struct
        {
            const char *name;
            QPoint at;
        } points[] = {
            {"centre", r.center()},
            {"letter, left edge", QPoint(r.left() + 1, r.center().y())},
            {"unit, right edge", QPoint(r.right() - 1, r.center().y())},
            {"top edge", QPoint(r.center().x(), r.top() + 1)},
            {"bottom edge", QPoint(r.center().x(), r.bottom() - 1)},
        };
        for (const auto &p : points) {
            SCOPED_TRACE(letters[axis].toStdString() + " " + p.name);
            // Focus is moved away first, so each click has to actually move focus into the editor.
            screen->supportList()->view()->setFocus();
            ASSERT_NE(QApplication::focusWidget(), edit);
            // The click goes to the window in window coordinates, so it reaches whatever child
            // lies under the point (letter, unit or frame), not the editor directly.
            clickAt(box->window(), box->mapTo(box->window(), p.at));
            ASSERT_EQ(QApplication::focusWidget(), edit);
            edit->selectAll();
            // Keys go to the real focus widget, so the text only lands in the editor if focus
            // really moved there.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
            EXPECT_EQ(edit->text(), QStringLiteral("42"));
        }
        // The box shows the focus its editor has.
        EXPECT_TRUE(box->property("focused").toBool());
        QTest::keyClick(edit, Qt::Key_Escape);
    }
}

// A field too narrow for its value scrolls it and hides the leading digits: in a 100 m room every
// coordinate shows whole, in each unit, in the inspector beside the drawing.
TEST_F(InspectorTest, CoordinateFieldsShowTheWholeValueInLargeRooms)
{
    // A 100 m × 70 m × 4 m room, with the support placed near its far corner, so every coordinate
    // has as many digits as it can.
    room.lengthMm = 100000;
    room.widthMm = 70000;
    room.heightMm = 4000;
    SupportPlacement far = *storedSupport(kPump);
    far.xMm = 99998.7;
    far.yMm = 66657.3;
    far.zMm = 3999.9;
    // Saved before the screen opens, so the screen loads the far placement.
    await(store->saveSupport(far));
    const struct
    {
        MeasureUnit unit;
        QSize window;
    } cases[] = {
        {MeasureUnit::mm, QSize(1280, 860)},
        {MeasureUnit::inch, QSize(1280, 860)},
        {MeasureUnit::m, QSize(1280, 860)},
        {MeasureUnit::cm, QSize(1280, 860)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            qPrintable(QStringLiteral("%1 at %2 px").arg(symbol(c.unit)).arg(c.window.width())));
        // The fixture's unit, set before open, so the fields format in it.
        unit = c.unit;
        open(c.window);
        state()->select(kPump);
        QApplication::processEvents();
        Inspector *inspector = screen->inspector();
        ASSERT_NE(inspector, nullptr);
        for (int axis = 0; axis < 3; ++axis) {
            QLineEdit *field = inspector->coordinateField(axis);
            ASSERT_FALSE(field->text().isEmpty());
            // Rebuilds the style option as QLineEdit does, to get the same contents rect the style
            // gives it.
            QStyleOptionFrame option;
            option.initFrom(field);
            option.lineWidth
                = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
            const QRect contents
                = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            const QMargins margins = field->textMargins();
            // QLineEdit keeps 2 px of its contents free either side of the text.
            EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()),
                      contents.width() - margins.left() - margins.right() - 4)
                << qPrintable(field->text());
            // Whole in the window too: the box is not cut off by the inspector's edge.
            const QRect inWindow(field->mapTo(window.get(), QPoint(0, 0)), field->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << qPrintable(field->text());
        }
        // The first four characters match readableLength for X, so the leading digits are shown
        // rather than scrolled away.
        EXPECT_EQ(inspector->coordinateField(0)->text().left(4),
                  readableLength(c.unit, surveyValue(room, far, 0)).left(4));
        // Each unit gets a fresh window and screen.
        window.reset();
        screen = nullptr;
    }
}
