/*
 * Tests for the room editor, split into three layers. RoomEditorState turns the typed texts into a
 * RoomEdit, or into an error text, through trySave. storeRoomEdit writes that edit to a temporary
 * LocalStore. RoomEditorDialog wraps the state in a window whose ask() returns a future that
 * finishes on save or cancel. Every case uses the demo project and room with the French strings,
 * so the expected messages are French and the dialog fields hold millimetre or inch text.
 */
#include "app/editors/room_editor.h"
#include "app/widgets/floating_label_field.h"
#include "core/database/local_store.h"
#include "core/demo_records.h"
#include "core/measure_unit.h"
#include "tests/app/form_test_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Loaded once on first call and kept as a function-local static, so every test shares one Strings
// object instead of reloading the French texts each time.
const Strings &french()
{
    static const Strings strings = Strings::load(QStringLiteral("fr"));
    return strings;
}

// Builds a plate of the demo room on the given surface at (x, y, z) in millimetres. The id doubles
// as its label, and the plate size is always 200 × 120.
SupportPlacement on(MountSurface surface, double x, double y, double z, const char *id)
{
    SupportPlacement s;
    s.id = QString::fromLatin1(id);
    s.roomId = demo::room().id;
    s.label = s.id;
    s.surface = surface;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    s.plateLengthMm = 200;
    s.plateWidthMm = 120;
    return s;
}

// A room 8000 × 6000 × 3500 with a ceiling plate at 3500 and a wall plate 3000 high.
QList<SupportPlacement> roomSupports()
{
    // Also a floor plate at x 4000, so any length below 4000 leaves it outside the room.
    return {on(MountSurface::ceiling, 2000, 2000, 3500, "ceiling"),
            on(MountSurface::xMin, 0, 3000, 3000, "wall"),
            on(MountSurface::floor, 4000, 3000, 0, "floor")};
}

} // namespace

TEST(RoomEditorState, ChecksNamesSizesAndSupports)
{
    // The inch message gives the same 500 mm and 100000 mm bounds converted: 500 / 25.4 = 19.685
    // and 100000 / 25.4 ≈ 3937.0079.
    const QString refused = QStringLiteral(
        "Renseignez le nom du projet et du local, et des dimensions de 500 mm à 100000 mm.");
    const QString refusedInInches = QStringLiteral("Renseignez le nom du projet et du local, et "
                                                   "des dimensions de 19.685 in à 3937.0079 in.");
    const QString moveInside = QStringLiteral(
        "Déplacez les supports dans les nouvelles limites du local avant de le réduire.");
    struct Case
    {
        const char *name;
        MeasureUnit unit;
        QString length, width, height, roomName;
        QString error;
    };
    // The range and name check wins over the support check: 499.9 mm would also strand the wall
    // plate at 3000, yet it gets the plain refusal. At 500 mm the range passes, and only the wall
    // plate at 3000 is refused. In inches, 20 × 25.4 = 508 passes the range and then hits the same
    // plate, while 19 × 25.4 = 482.6 is below 500.
    const QList<Case> cases{
        {"unchanged", MeasureUnit::mm, "8000", "6000", "3500", "Local 01", {}},
        {"height 3000 keeps the wall plate at 3000",
         MeasureUnit::mm,
         "8000",
         "6000",
         "3000",
         "Local 01",
         {}},
        {"wall plate above the new height", MeasureUnit::mm, "8000", "6000", "2999", "Local 01",
         moveInside},
        {"floor plate beyond the new length", MeasureUnit::mm, "3000", "6000", "3500", "Local 01",
         moveInside},
        {"500 accepted", MeasureUnit::mm, "8000", "6000", "500", "L", moveInside},
        {"499.9 refused", MeasureUnit::mm, "8000", "6000", "499.9", "L", refused},
        {"unreadable", MeasureUnit::mm, "8000", "six mille", "3500", "L", refused},
        {"empty room name", MeasureUnit::mm, "8000", "6000", "3500", "   ", refused},
        {"inches: 20 is 508 mm", MeasureUnit::inch, "400", "300", "20", "L", moveInside},
        {"inches: 19 is 482.6 mm", MeasureUnit::inch, "400", "300", "19", "L", refusedInInches},
        {"100 m accepted", MeasureUnit::mm, "100000", "6000", "3500", "L", {}},
        {"a room 1e9 in high", MeasureUnit::inch, "400", "300", "1e9", "L", refusedInInches},
        {"100.001 m refused", MeasureUnit::mm, "100001", "6000", "3500", "L", refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state per case, so one case's refused texts or error never carry into the next.
        RoomEditorState state(demo::project(), demo::room(), roomSupports(), c.unit);
        state.length = c.length;
        state.width = c.width;
        state.height = c.height;
        state.roomName = c.roomName;
        const std::optional<RoomEdit> edit = state.trySave(french());
        // A saved edit and an empty error go together: trySave either returns an edit or leaves a
        // message, never both.
        EXPECT_EQ(edit.has_value(), c.error.isEmpty());
        EXPECT_EQ(state.errorText, c.error);
    }

    // 500 mm is accepted as such when nothing stands above it.
    RoomEditorState empty(demo::project(), demo::room(), {}, MeasureUnit::mm);
    // With no supports the 500 mm floor of the range is reached alone, which the roomSupports()
    // case at 500 cannot show.
    empty.height = QStringLiteral("500");
    ASSERT_TRUE(empty.trySave(french()).has_value());
}

TEST(RoomEditorState, TheCeilingFollowsAndOnlyASizeChangeCountsAsResizing)
{
    // Lowering the ceiling from 3500 to 3200 moves the ceiling plate down to 3200. The wall plate
    // at 3000 still fits, so it keeps its z. The padded project name is expected back trimmed.
    RoomEditorState lower(demo::project(), demo::room(), roomSupports(), MeasureUnit::mm);
    lower.height = QStringLiteral("3200");
    lower.projectName = QStringLiteral("  Atelier B  ");
    const std::optional<RoomEdit> edit = lower.trySave(french());
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->dimensionsChanged);
    EXPECT_EQ(edit->project.name, QStringLiteral("Atelier B"));
    EXPECT_EQ(edit->supports[0].zMm, 3200); // the ceiling plate came down with the ceiling
    EXPECT_EQ(edit->supports[1].zMm, 3000);

    // Changing only the origin corner and the swap of axes alters how coordinates are read, not
    // the room's size, so dimensionsChanged must stay false.
    RoomEditorState corner(demo::project(), demo::room(), roomSupports(), MeasureUnit::mm);
    corner.originCorner = OriginCorner::topRight;
    corner.swapXY = true;
    const std::optional<RoomEdit> turned = corner.trySave(french());
    ASSERT_TRUE(turned);
    EXPECT_FALSE(turned->dimensionsChanged);
    EXPECT_EQ(turned->room.originCorner, OriginCorner::topRight);
    EXPECT_TRUE(turned->room.swapXY);
    for (int i = 0; i < 3; ++i) { // stored coordinates stay; only their reading changes
        EXPECT_EQ(turned->supports[i].xMm, roomSupports()[i].xMm);
        EXPECT_EQ(turned->supports[i].yMm, roomSupports()[i].yMm);
    }
}

// The sides read with at most four decimals in every unit, while a side left as shown keeps its
// stored length exactly: no drift, and no resize (which would clear the undo history).
TEST(RoomEditorState, SidesReadRoundedAndAreKeptExactWhenLeftAsShown)
{
    // A width with six decimals checks the four-decimal display. 6000.123456 shows as 6000.1235 in
    // mm, 600.0123 in cm, 6.0001 in m and 236.2253 in inches (÷ 25.4).
    Room room = demo::room();
    room.lengthMm = 8000;
    room.widthMm = 6000.123456;
    room.heightMm = 3500;
    const struct
    {
        MeasureUnit unit;
        const char *length, *width, *height;
    } cases[] = {
        {MeasureUnit::mm, "8000", "6000.1235", "3500"},
        {MeasureUnit::cm, "800", "600.0123", "350"},
        {MeasureUnit::m, "8", "6.0001", "3.5"},
        {MeasureUnit::inch, "314.9606", "236.2253", "137.7953"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(symbol(c.unit).toStdString());
        RoomEditorState state(demo::project(), room, roomSupports(), c.unit);
        EXPECT_EQ(state.length, QLatin1String(c.length));
        EXPECT_EQ(state.width, QLatin1String(c.width));
        EXPECT_EQ(state.height, QLatin1String(c.height));

        // Saving the texts exactly as shown must give back the stored lengths, not the rounded
        // values parsed again.
        std::optional<RoomEdit> untouched = state.trySave(french());
        ASSERT_TRUE(untouched);
        EXPECT_FALSE(untouched->dimensionsChanged);
        EXPECT_EQ(untouched->room.lengthMm, room.lengthMm);
        EXPECT_EQ(untouched->room.widthMm, room.widthMm);
        EXPECT_EQ(untouched->room.heightMm, room.heightMm);

        // A typed side is read as typed, the rounded text included; the others stay exact.
        state.width = QStringLiteral(" ") + QLatin1String(c.width) + QStringLiteral(" ");
        ASSERT_TRUE(state.trySave(french()));
        // Surrounding spaces still count as "left as shown": the width comes back as the exact
        // stored value.
        EXPECT_EQ(state.trySave(french())->room.widthMm, room.widthMm) << "spaces around";
        // Appending a digit, for example "6000.1235" to "6000.12351", makes it a typed value. It
        // is stored as parseToMillimeters reads it, and it counts as a resize.
        state.width = QLatin1String(c.width) + QStringLiteral("1");
        const std::optional<RoomEdit> typed = state.trySave(french());
        ASSERT_TRUE(typed);
        EXPECT_TRUE(typed->dimensionsChanged);
        EXPECT_EQ(typed->room.widthMm, *parseToMillimeters(c.unit, state.width));
        EXPECT_EQ(typed->room.lengthMm, room.lengthMm);
        EXPECT_EQ(typed->room.heightMm, room.heightMm);
    }

    // The dialog's fields show the same texts, and Return on them changes nothing.
    QWidget host;
    Strings::attach(&host, french());
    host.show();
    // Through the dialog in inches: 8000 / 25.4 shows as 314.9606, and Return on an unchanged
    // field must save without a resize.
    auto answer
        = RoomEditorDialog::ask(&host, demo::project(), room, roomSupports(), MeasureUnit::inch);
    auto *dialog = host.findChild<RoomEditorDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lengthField()->text(), QStringLiteral("314.9606"));
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("236.2253"));
    QTest::keyClick(dialog->widthField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }));
    ASSERT_TRUE(answer.result().has_value());
    EXPECT_FALSE(answer.result()->dimensionsChanged);
    EXPECT_EQ(answer.result()->room.widthMm, room.widthMm);
}

// The transaction itself is the store's (tests/core/store_operations_test.cpp): here, that the
// editor's answer reaches it whole.
TEST(RoomEditorStore, TheEditReachesTheStore)
{
    TempDatabases databases;
    // openStore gives a store already holding the demo project and room, whose supports become the
    // starting list.
    std::shared_ptr<LocalStore> store = databases.openStore();
    const QList<SupportPlacement> before = await(store->supports(demo::room().id));

    RoomEditorState state(demo::project(), demo::room(), before, MeasureUnit::mm);
    state.projectName = QStringLiteral("Atelier B");
    state.roomName = QStringLiteral("Local 02");
    state.length = QStringLiteral("9000");
    state.height = QStringLiteral("3200");
    std::optional<RoomEdit> edit = state.trySave(french());
    ASSERT_TRUE(edit);

    // A support of a room that does not exist fails the edit, and nothing of it is kept.
    RoomEdit broken = *edit;
    // A copy of the valid edit plus one support pointing at a room that does not exist, so the
    // whole write should be refused.
    SupportPlacement stray = broken.supports.first();
    stray.id = QStringLiteral("stray");
    stray.roomId = QStringLiteral("no-such-room");
    broken.supports.append(stray);
    EXPECT_FALSE(failureOf(storeRoomEdit(*store, broken)).isEmpty());
    // The room name still reads "Local 01", so the project and room changes of the failed edit
    // were not kept either.
    EXPECT_EQ(await(store->rooms(demo::project().id)).first().name, QStringLiteral("Local 01"));

    await(storeRoomEdit(*store, *edit));
    EXPECT_EQ(await(store->project(demo::project().id))->name, QStringLiteral("Atelier B"));
    const Room stored = await(store->rooms(demo::project().id)).first();
    EXPECT_EQ(stored.name, QStringLiteral("Local 02"));
    EXPECT_EQ(stored.lengthMm, 9000);
    const QList<SupportPlacement> after = await(store->supports(demo::room().id));
    ASSERT_EQ(after.size(), before.size());
    // Each edited support is found by id among the stored ones and must carry the z the edit gave
    // it, for example the ceiling plate lowered to 3200.
    for (const SupportPlacement &s : edit->supports) {
        const auto it = std::find_if(after.begin(), after.end(),
                                     [&s](const SupportPlacement &a) { return a.id == s.id; });
        ASSERT_NE(it, after.end());
        EXPECT_EQ(it->zMm, s.zMm) << s.label.toStdString();
    }
}

TEST(RoomEditorDialog, ARefusalKeepsTheDialogOpenAndCancelAnswersNothing)
{
    QWidget host;
    Strings::attach(&host, french());
    host.show();
    // ask() shows the dialog over the host and returns a future, found again below as the host's
    // child.
    auto answer = RoomEditorDialog::ask(&host, demo::project(), demo::room(), roomSupports(),
                                        MeasureUnit::mm);
    auto *dialog = host.findChild<RoomEditorDialog *>();
    ASSERT_NE(dialog, nullptr);
    expectPlatformDialogActions(dialog->saveButton(), dialog->cancelButton());
    // At 2500 the wall plate at 3000 and the ceiling plate no longer fit, so save is refused and
    // the dialog stays open. Cancel afterwards must answer nothing, even with a valid 3400 typed.
    dialog->heightField()->lineEdit()->setText(QStringLiteral("2500"));
    dialog->saveButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->errorLabel()->text().startsWith(QStringLiteral("Déplacez")));
    dialog->heightField()->lineEdit()->setText(QStringLiteral("3400"));
    dialog->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }));
    EXPECT_FALSE(answer.result().has_value());
    // The dialog deletes itself later; the QPointer turns null once that deletion has run.
    QPointer<RoomEditorDialog> closed = dialog;
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));

    auto saved = RoomEditorDialog::ask(&host, demo::project(), demo::room(), roomSupports(),
                                       MeasureUnit::mm);
    dialog = host.findChild<RoomEditorDialog *>();
    ASSERT_NE(dialog, nullptr);
    // Return in a field saves, and with no size typed the answer is not a resize.
    QTest::keyClick(dialog->roomNameField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }));
    ASSERT_TRUE(saved.result().has_value());
    EXPECT_FALSE(saved.result()->dimensionsChanged);
}

TEST(RoomEditorDialog, ARefusalPointsAtTheShortenedSideAndFieldsTakeAClick)
{
    QWidget host;
    Strings::attach(&host, french());
    host.show();
    auto answer = RoomEditorDialog::ask(&host, demo::project(), demo::room(), roomSupports(),
                                        MeasureUnit::mm);
    auto *dialog = host.findChild<RoomEditorDialog *>();
    ASSERT_NE(dialog, nullptr);
    // The dialog must be the active window before focus and click checks, or focusWidget stays
    // empty.
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    expectFieldsNamedByTheirLabels(dialog);

    // A click on the centre of an emptied field must put focus in its line edit, so typed keys
    // land there.
    dialog->roomNameField()->setText(QString());
    clickCentreOf(dialog->roomNameField());
    ASSERT_EQ(QApplication::focusWidget(), dialog->roomNameField()->lineEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(dialog->roomNameField()->text(), QStringLiteral("abc"));

    // The ceiling plate at 3500 no longer fits under 2500: the height is the side at fault.
    dialog->heightField()->setText(QStringLiteral("2500"));
    dialog->saveButton()->click();
    QLabel *message = dialog->errorLabel();
    // The message must be scrolled into view, which may take a moment, hence the wait of up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownInViewport(message); }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), dialog->heightField()->lineEdit());
    EXPECT_TRUE(dialog->heightField()->hasFault());
    EXPECT_FALSE(dialog->lengthField()->hasFault());
    // The faulty field carries the message as its accessible description, and the label is named
    // by it too, so screen readers read the same text.
    EXPECT_EQ(dialog->heightField()->lineEdit()->accessibleDescription(), message->text());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name),
              message->text());
    // Rejecting ends the future, so the dialog does not outlive the host at scope end.
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }));
}
