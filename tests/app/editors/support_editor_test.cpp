/*
 * Drives the support editor dialog and form through the fixture helpers. The tests cover the exact
 * refusal message for each bad input in English and French, and how a refusal reaches focus,
 * accessible text and field frames. They also check the SupportPlacement built from typed values,
 * inch display and read-back, and the question asked before dropping edits. Most cases follow one
 * sequence: open a fresh dialog, run a setup that types or clicks, call submit, then check the
 * shown message, builtSupport and the dialog result.
 */
#include "tests/app/editors/support_editor_fixture.h"

#include "app/widgets/floating_label_field.h"
#include "tests/app/form_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavolune;
using namespace tavolune::editor_testing;

namespace {

// Messages used by several cases. They are compared as whole strings, so changing a translation's
// wording breaks every test that quotes it.
const char *const kM1en = "Select a library model.";
const char *const kM1fr = "Choisissez un modèle dans la bibliothèque.";
const char *const kM2en = "This support name is already used in this room.";
const char *const kM2fr = "Ce nom de support est déjà utilisé dans ce local.";
const char *const kM4en = "Coordinates must stay inside the room.";
const char *const kM4fr = "Les coordonnées doivent rester à l’intérieur du local.";

} // namespace

TEST(SupportEditorMessages, EachFailureShowsItsMessageInTheInterfaceLanguage)
{
    using Setup = std::function<void(SupportEditorDialog &)>;
    struct Case
    {
        const char *name;
        const char *language;
        std::function<SupportEditorInputs()> inputs;
        Setup setup;
        const char *message;
    };
    // Makes a setup that types each (field, text) pair in the listed order.
    auto fields = [](QList<std::pair<int, const char *>> typed) {
        return [typed](SupportEditorDialog &d) {
            for (const auto &[field, text] : typed)
                type(d.field(field), utf8(text));
        };
    };
    auto inputs = [] {
        return newSupportInputs();
    };
    // Like fields, but first switches to library mode and picks the template at index 1. The
    // typing comes after that choice, so the case's own values are the ones submitted.
    auto saddle = [](QList<std::pair<int, const char *>> typed) {
        return [typed](SupportEditorDialog &d) {
            click(d.libraryChoice());
            chooseTemplate(d, 1);
            for (const auto &[field, text] : typed)
                type(d.field(field), utf8(text));
        };
    };
    // A label that matches "S-01" only after trimming and ignoring case still counts as taken. A
    // comma decimal is read, as "3,5" and "2,0" show, and "2,0" counts as the whole number two.
    // Unreadable text in X gives the X range message, while a readable value outside the room
    // gives the coordinates message.
    const Case cases[] = {
        {"library without a model", "en", inputs,
         [](SupportEditorDialog &d) { click(d.libraryChoice()); }, kM1en},
        {"library without a model, French", "fr", inputs,
         [](SupportEditorDialog &d) { click(d.libraryChoice()); }, kM1fr},
        {"label of another support in other case and with spaces", "en", inputs,
         fields({{F::Label, "  s-01 "}}), kM2en},
        {"label of another support, French", "fr", inputs, fields({{F::Label, "S-02"}}), kM2fr},
        {"empty label", "en", inputs, fields({{F::Label, ""}}),
         "Support number / reference must be filled in."},
        {"empty label beside another empty label", "en",
         [] {
             SupportEditorInputs in = newSupportInputs();
             // The other label is blank after trimming, so the empty label matches it: the
             // duplicate message wins over the empty-label one.
             in.otherLabels.append(QStringLiteral("  "));
             return in;
         },
         fields({{F::Label, ""}}), kM2en},
        {"25 holes", "en", inputs, fields({{F::HoleCount, "25"}}),
         "Number of holes must be a whole number from 0 to 24."},
        {"3.5 holes, French", "fr", inputs, fields({{F::HoleCount, "3,5"}}),
         "Nombre de trous : un nombre entier de 0 à 24."},
        {"coordinate that is no number", "en", inputs, fields({{F::SurveyX, "abc"}}),
         "X must be between 0 mm and 8000 mm."},
        {"zero plate length", "en", inputs, fields({{F::PlateLength, "0"}}),
         "Length must be more than 0 and at most 8000 mm."},
        {"plate of 999,999,999 mm", "en", inputs, fields({{F::PlateLength, "999999999"}}),
         "Length must be more than 0 and at most 8000 mm."},
        {"plate of 99,999,999 in, French", "fr",
         [] {
             // The cap shown, 393.7008 in, is 10000 mm divided by 25.4. That is below this room's
             // 30000 mm, so the length limit is not the room length alone.
             SupportEditorInputs in = newSupportInputs(room(30000, 20000, 12000));
             in.unit = MeasureUnit::inch;
             return in;
         },
         fields({{F::PlateLength, "99999999"}}), "Longueur : plus de 0 et au plus 393.7008 in."},
        {"2,0 holes count two holes with both spacings", "en", inputs,
         fields({{F::HoleCount, "2,0"}, {F::SpacingX, "150"}, {F::SpacingY, "150"}}),
         "With two holes, give one spacing and leave the other at 0."},
        {"a pair of holes whose shown spacing is 0", "en", inputs,
         fields({{F::HoleCount, "2"}, {F::SpacingX, "0"}}),
         "Horizontal spacing must be more than 0 and at most 8000 mm."},
        {"pipe saddle with route order 0", "en", inputs, saddle({{F::RouteOrder, "0"}}),
         "Route order must be a whole number of at least 1."},
        {"pipe saddle without a diameter", "fr", inputs, saddle({{F::PipeDiameter, ""}}),
         "Diamètre extérieur du tube : plus de 0 et au plus 3000 mm."},
        {"pipe axis above the ceiling", "en", inputs, saddle({{F::SaddleHeight, "3450"}}),
         "The pipe would rise above the ceiling: Z, the saddle height and half the pipe diameter "
         "must add up to at most 3500 mm."},
        {"saddle 100 km tall", "en", inputs, saddle({{F::SaddleHeight, "99999999"}}),
         "Saddle height must be more than 0 and at most 3500 mm."},
        {"every fault at once, each line once", "en", inputs,
         fields({{F::SurveyX, "abc"},
                 {F::SurveyY, "-50"},
                 {F::PlateLength, "999999999999"},
                 {F::HoleCount, "2.5"},
                 {F::PlateThickness, ""}}),
         "X must be between 0 mm and 8000 mm.\nCoordinates must stay inside the room.\n"
         "Length must be more than 0 and at most 8000 mm.\nThickness must be more than 0 and "
         "at most 1000 mm.\nNumber of holes must be a whole number from 0 to 24."},
        {"height above the ceiling on a wall", "en", inputs,
         [](SupportEditorDialog &d) {
             // From the floor, one Down reaches the ceiling and a second reaches the first wall,
             // where Z is typed and checked against the 3500 mm ceiling.
             d.surfaceChooser()->setFocus();
             QTest::keyClick(d.surfaceChooser(), Qt::Key_Down); // the ceiling
             QTest::keyClick(d.surfaceChooser(), Qt::Key_Down); // the first wall
             type(d.field(F::Z), QStringLiteral("3501"));
         },
         "Z must be between 0 mm and 3500 mm."},
        {"survey X past the room", "en", inputs, fields({{F::SurveyX, "8001"}}), kM4en},
        {"negative survey Y, French", "fr", inputs, fields({{F::SurveyY, "-1"}}), kM4fr},
        {"survey X past the swapped extent", "en",
         [] { return newSupportInputs(room(8000, 6000, 3500, OriginCorner::topRight, true)); },
         fields({{F::SurveyX, "6001"}}), kM4en},
    };
    // Each case gets its own dialog. A refusal must leave the dialog open, with no built support
    // and a result of 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened d = open(c.inputs(), c.language);
        c.setup(*d);
        d->submit();
        EXPECT_EQ(shownError(*d), utf8(c.message));
        EXPECT_FALSE(d->builtSupport().has_value());
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        EXPECT_EQ(d->result(), 0);
    }
}

// Focus checks need an active window, so each case activates the dialog and waits for it. Faults
// are listed in the form's field order, not typing order: "unreadable X and Y" types Y first but
// expects X first, and thickness comes before hole count.
TEST(SupportEditorMessages, ARefusalIsShownSpokenAndPointsAtTheFieldsAtFault)
{
    struct Case
    {
        const char *name;
        std::function<void(SupportEditorDialog &)> setup;
        QList<int> faults;
    };
    auto typed = [](QList<std::pair<int, const char *>> texts) {
        return [texts](SupportEditorDialog &d) {
            for (const auto &[field, text] : texts)
                type(d.field(field), utf8(text));
        };
    };
    const Case cases[] = {
        {"label of another support", typed({{F::Label, "S-01"}}), {F::Label}},
        {"unreadable X and Y",
         typed({{F::SurveyY, "y"}, {F::SurveyX, "x"}}),
         {F::SurveyX, F::SurveyY}},
        {"25 holes", typed({{F::HoleCount, "25"}}), {F::HoleCount}},
        {"Y outside the room", typed({{F::SurveyY, "-1"}}), {F::SurveyY}},
        {"a pair of holes whose shown spacing is 0",
         typed({{F::HoleCount, "2"}, {F::SpacingX, "0"}}),
         {F::SpacingX}},
        {"zero plate width", typed({{F::PlateWidth, "0"}}), {F::PlateWidth}},
        {"pipe saddle with route order 0",
         [](SupportEditorDialog &d) {
             click(d.libraryChoice());
             chooseTemplate(d, 1);
             type(d.field(F::RouteOrder), QStringLiteral("0"));
         },
         {F::RouteOrder}},
        {"a saddle too tall marks its height, never the valid pipe diameter",
         [](SupportEditorDialog &d) {
             click(d.libraryChoice());
             chooseTemplate(d, 1);
             type(d.field(F::SaddleHeight), QStringLiteral("3450"));
         },
         {F::SaddleHeight}},
        {"five faults in one save",
         typed({{F::SurveyX, "abc"},
                {F::SurveyY, "-50"},
                {F::PlateLength, "999999999999"},
                {F::HoleCount, "2.5"},
                {F::PlateThickness, ""}}),
         {F::SurveyX, F::SurveyY, F::PlateLength, F::PlateThickness, F::HoleCount}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened d = open(newSupportInputs(), "fr");
        QApplication::setActiveWindow(d.dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog.get()));
        c.setup(*d);
        d->submit();
        // The faults come back in form order, which is the order checked here.
        EXPECT_EQ(d->form().faults(), c.faults);
        QLabel *message = d->errorLabel();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return tavolune::testing::shownInViewport(message); }, 2000));
        // The message label's accessible name equals its text, so a screen reader speaks the
        // refusal itself.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name),
                  message->text());
        ASSERT_FALSE(c.faults.isEmpty());
        QLineEdit *first = d->field(c.faults.first());
        // Focus moves to the first field at fault.
        EXPECT_EQ(QApplication::focusWidget(), first);
        // Each field tells its own reason; the message lists them all.
        ASSERT_EQ(d->form().faultReasons().size(), c.faults.size());
        // faultReasons lines up index by index with faults, and each field's accessible
        // description carries its own reason.
        for (qsizetype i = 0; i < c.faults.size(); ++i) {
            const QString reason = d->field(c.faults.at(i))->accessibleDescription();
            EXPECT_EQ(reason, d->form().faultReasons().at(i));
            EXPECT_TRUE(message->text().contains(reason));
        }
        for (int field : c.faults) {
            auto *box = qobject_cast<FloatingLabelField *>(d->field(field)->parentWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->hasFault());
        }
        // Picks a field that is not at fault: Z when Label is the first fault, otherwise Label.
        // Its description must stay empty.
        const int other = c.faults.first() == F::Label ? F::Z : F::Label;
        EXPECT_TRUE(d->field(other)->accessibleDescription().isEmpty());
    }

    // Saving from the library without a model: the chooser is the control at fault.
    Opened d = open(newSupportInputs(), "en");
    QApplication::setActiveWindow(d.dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog.get()));
    tavolune::testing::expectFieldsNamedByTheirLabels(d.dialog.get());
    click(d->libraryChoice());
    d->submit();
    EXPECT_EQ(QApplication::focusWidget(), d->templateChooser());
    EXPECT_EQ(d->templateChooser()->accessibleDescription(), utf8(kM1en));
    // Choosing a model clears the chooser's fault text at once, without another submit.
    chooseTemplate(*d, 0);
    EXPECT_TRUE(d->templateChooser()->accessibleDescription().isEmpty());
}

// Return and keypad Enter in a field both submit. Typing a valid X afterwards leaves the old
// message in place; only the next save replaces it, here with the duplicate-label message alone.
TEST(SupportEditorMessages, MessageStaysUntilTheNextSave)
{
    Opened d = open(newSupportInputs());
    type(d->field(F::SurveyX), QStringLiteral("9000"));
    QTest::keyClick(d->field(F::SurveyX), Qt::Key_Return);
    EXPECT_EQ(shownError(*d), utf8(kM4en));
    type(d->field(F::SurveyX), QStringLiteral("100"));
    EXPECT_EQ(shownError(*d), utf8(kM4en));
    type(d->field(F::Label), QStringLiteral("S-01"));
    QTest::keyClick(d->field(F::Label), Qt::Key_Enter);
    EXPECT_EQ(shownError(*d), utf8(kM2en));
}

// Each case sets the room and snap step, runs its setup, submits, and expects acceptance before
// checking the built SupportPlacement.
TEST(SupportEditorSave, BuildsTheSupportFromWhatWasTyped)
{
    struct Case
    {
        const char *name;
        Room room;
        double snapMm;
        std::function<void(SupportEditorDialog &)> setup;
        std::function<void(const SupportPlacement &)> check;
    };
    const Case cases[] = {
        {"defaults in a swapped room: centre of the floor",
         room(8000, 6000, 3500, OriginCorner::bottomLeft, true), 1,
         [](SupportEditorDialog &d) {
             // In the swapped room the form shows the floor centre as 3000, 4000, while the stored
             // point below is 4000, 3000: shown and stored axes trade places.
             EXPECT_EQ(d.field(F::SurveyX)->text(), QStringLiteral("3000"));
             EXPECT_EQ(d.field(F::SurveyY)->text(), QStringLiteral("4000"));
         },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.label, QStringLiteral("S-03"));
             EXPECT_EQ(s.roomId, QStringLiteral("room-1"));
             EXPECT_TRUE(s.id.startsWith(QStringLiteral("support-")));
             EXPECT_EQ(QPointF(s.xMm, s.yMm), QPointF(4000, 3000));
             EXPECT_EQ(s.surface, MountSurface::floor);
             EXPECT_EQ(s.kind, SupportKind::plate);
             EXPECT_EQ(s.model, QStringLiteral("Support sur mesure"));
             EXPECT_EQ(s.plateLengthMm, 200);
             EXPECT_EQ(s.plateWidthMm, 120);
             EXPECT_EQ(s.plateThicknessMm, 10);
             EXPECT_EQ(s.holeCount, 4);
             EXPECT_EQ(s.holeDiameterMm, 12);
             EXPECT_EQ(s.spacingXmm, 140);
             EXPECT_EQ(s.spacingYmm, 70);
             EXPECT_EQ(s.routeOrder, 0);
             EXPECT_EQ(s.supportHeightMm, 0);
         }},
        {"1234.4 snapped to 5", room(), 5,
         [](SupportEditorDialog &d) { type(d.field(F::SurveyX), QStringLiteral("1234.4")); },
         [](const SupportPlacement &s) {
             // 1234.4 / 5 = 246.88, which rounds to 247, and 247 × 5 = 1235.
             EXPECT_EQ(s.xMm, 1235);
         }},
        {"1234.4 snapped to 1", room(), 1,
         [](SupportEditorDialog &d) { type(d.field(F::SurveyX), QStringLiteral("1234,4")); },
         [](const SupportPlacement &s) {
             // With a step of 1, the comma-decimal 1234,4 rounds to 1234.
             EXPECT_EQ(s.xMm, 1234);
         }},
        {"east wall pins x whatever the corner, floor pins z",
         room(8000, 6000, 3500, OriginCorner::topRight), 1,
         [](SupportEditorDialog &d) {
             d.surfaceChooser()->setFocus();
             for (int i = 0; i < 3; ++i) // floor, ceiling, west, east
                 QTest::keyClick(d.surfaceChooser(), Qt::Key_Down);
             type(d.field(F::SurveyX), QStringLiteral("100"));
             type(d.field(F::SurveyY), QStringLiteral("1000"));
             type(d.field(F::Z), QStringLiteral("1500"));
         },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.surface, MountSurface::xMax);
             // The wall pins x to the room's 8000, so the typed 100 is dropped. With the top-right
             // origin, the typed Y 1000 is stored as 6000 − 1000 = 5000.
             EXPECT_EQ(QPointF(s.xMm, s.yMm), QPointF(8000, 5000));
             EXPECT_EQ(s.zMm, 1500);
         }},
        {"floor ignores the typed height", room(), 1,
         [](SupportEditorDialog &d) { type(d.field(F::Z), QStringLiteral("700")); },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.zMm, 0);
         }},
        {"two holes along x drop the vertical spacing", room(), 1,
         [](SupportEditorDialog &d) {
             type(d.field(F::HoleCount), QStringLiteral("2"));
             type(d.field(F::SpacingX), QStringLiteral("150"));
             // The vertical spacing is set while hidden, yet two holes along x still save it as 0.
             d.field(F::SpacingY)->setText(QStringLiteral("150")); // hidden, still typed before
         },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.holeCount, 2);
             EXPECT_EQ(s.spacingXmm, 150);
             EXPECT_EQ(s.spacingYmm, 0);
         }},
        {"two holes along y drop the horizontal spacing", room(), 1,
         [](SupportEditorDialog &d) {
             // The spacing typed before switching to vertical is dropped to 0 once the vertical
             // choice is made.
             type(d.field(F::SpacingX), QStringLiteral("150"));
             type(d.field(F::HoleCount), QStringLiteral("2"));
             click(d.verticalChoice());
             type(d.field(F::SpacingY), QStringLiteral("80"));
         },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.holeCount, 2);
             EXPECT_EQ(s.spacingXmm, 0);
             EXPECT_EQ(s.spacingYmm, 80);
         }},
        {"2,0 holes with one spacing at 0 pass the drilling check", room(), 1,
         [](SupportEditorDialog &d) {
             type(d.field(F::HoleCount), QStringLiteral("2,0"));
             type(d.field(F::SpacingY), QStringLiteral("0"));
         },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.holeCount, 2);
             // The horizontal spacing keeps its default of 140, and the zero vertical spacing
             // makes a valid pair.
             EXPECT_EQ(s.spacingXmm, 140);
             EXPECT_EQ(s.spacingYmm, 0);
         }},
        {"rotation by the slider in 5 degree steps, notes trimmed", room(), 1,
         [](SupportEditorDialog &d) {
             d.rotationSlider()->setFocus();
             QTest::keyClick(d.rotationSlider(), Qt::Key_Left);
             QTest::keyClick(d.rotationSlider(), Qt::Key_Left);
             // Two Left presses give -10, so each step is 5 degrees, and the slider's description
             // shows the value with a degree sign.
             EXPECT_EQ(d.rotationSlider()->accessibleDescription(), QStringLiteral("-10°"));
             d.notesField()->setFocus();
             QTest::keyClicks(d.notesField(), QStringLiteral("  fixed to the slab  "));
         },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.rotationDeg, -10);
             EXPECT_EQ(s.notes, QStringLiteral("fixed to the slab"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SupportEditorInputs inputs = newSupportInputs(c.room);
        inputs.snapMm = c.snapMm;
        Opened d = open(std::move(inputs));
        c.setup(*d);
        d->submit();
        EXPECT_EQ(shownError(*d), QString());
        ASSERT_TRUE(d->builtSupport().has_value());
        EXPECT_EQ(d->result(), int(QDialog::Accepted));
        c.check(*d->builtSupport());
    }
}

// Uses the form without a dialog. A snap of 0 keeps values from being rounded. 900 mm / 25.4 =
// 35.43307, shown as 35.4331. 3373.5 mm / 25.4 = 132.81496, which rounds to 132.8150 and is shown
// as 132.815. Text left untouched is saved as the exact stored millimetres, not read back from its
// rounded form.
TEST(SupportEditorInches, LengthsShowFourDecimalsAndKeepTheirExactValueWhenLeftAlone)
{
    SupportEditorInputs inputs = newSupportInputs();
    inputs.unit = MeasureUnit::inch;
    SupportPlacement saddle;
    saddle.id = QStringLiteral("support-1");
    saddle.roomId = inputs.room.id;
    saddle.label = QStringLiteral("T-1");
    saddle.xMm = 3373.5;
    saddle.yMm = 1000;
    saddle.plateLengthMm = 200;
    saddle.plateWidthMm = 120;
    saddle.kind = SupportKind::pipeSaddle;
    saddle.supportHeightMm = 900;
    saddle.pipeDiameterMm = 114.3;
    saddle.routeOrder = 1;
    inputs.support = saddle;
    inputs.snapMm = 0;
    SupportEditorForm form(inputs, strings("en"));
    EXPECT_EQ(form.text(SupportEditorForm::SaddleHeight), QStringLiteral("35.4331"));
    EXPECT_EQ(form.text(SupportEditorForm::SurveyX), QStringLiteral("132.815"));
    std::optional<SupportPlacement> kept = form.submit();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->supportHeightMm, 900);
    EXPECT_EQ(kept->xMm, 3373.5);
    // A typed value is read as typed.
    form.setText(SupportEditorForm::SaddleHeight, QStringLiteral("35"));
    kept = form.submit();
    ASSERT_TRUE(kept);
    // A typed value is converted as typed: 35 in × 25.4 = 889 mm.
    EXPECT_DOUBLE_EQ(kept->supportHeightMm, 889);
}

namespace {

// Finds the visible discard question by its object name, or returns null when none is open.
QDialog *discardQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("discardChangesDialog") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    }
    return nullptr;
}

void answer(QDialog *question, const char *button)
{
    auto *chosen = question->findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_NE(chosen, nullptr) << button;
    chosen->click();
    // Processing events lets the dialog act on the click before the caller checks it.
    QApplication::processEvents();
}

} // namespace

// Cancel, Escape and the window's close leave at once when nothing was changed; after a change
// they ask first, the safe answer keeping the dialog and its typing.
TEST(SupportEditorCancel, AsksBeforeDroppingEditsAndOnlyThen)
{
    const struct
    {
        const char *how;
        std::function<void(SupportEditorDialog &)> leave;
    } ways[] = {
        {"cancel button",
         [](SupportEditorDialog &d) {
             d.cancelButton()->click();
         }},
        {"Escape",
         [](SupportEditorDialog &d) {
             QTest::keyClick(d.field(F::Label), Qt::Key_Escape);
         }},
        {"window close",
         [](SupportEditorDialog &d) {
             d.close();
         }},
    };
    // An untouched dialog must close with Rejected and no question. After an edit, the question's
    // default button keeps editing. Answering it keeps the dialog and the typed label; leaving
    // again and discarding closes with Rejected and no support.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        SupportEditorInputs inputs = newSupportInputs();
        inputs.support = storedSupport();
        {
            // The untouched dialog lives in its own block, so it is gone before the edited one
            // opens.
            Opened d = open(inputs);
            way.leave(*d);
            EXPECT_EQ(discardQuestion(), nullptr);
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(d->result(), QDialog::Rejected);
        }
        Opened d = open(inputs);
        type(d->field(F::Label), QStringLiteral("S-99"));
        way.leave(*d);
        QDialog *question = discardQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), QStringLiteral("Discard changes?"));
        EXPECT_TRUE(
            question->findChild<QPushButton *>(QStringLiteral("keepEditingButton"))->isDefault());
        answer(question, "keepEditingButton");
        EXPECT_TRUE(QTest::qWaitFor([] { return discardQuestion() == nullptr; }, 2000));
        QApplication::processEvents(); // the answer reaches the editor
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->field(F::Label)->text(), QStringLiteral("S-99"));

        way.leave(*d);
        question = discardQuestion();
        ASSERT_NE(question, nullptr);
        answer(question, "discardChangesButton");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }, 2000));
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_FALSE(d->builtSupport().has_value());
    }
}

// Changes are judged against the values the dialog opened with, not against what happened in
// between: typing the label back as it was needs no question.
TEST(SupportEditorCancel, AValueTypedBackAsItWasCountsAsNoChange)
{
    SupportEditorInputs inputs = newSupportInputs();
    inputs.support = storedSupport();
    Opened d = open(inputs);
    const QString label = d->field(F::Label)->text();
    type(d->field(F::Label), QStringLiteral("S-99"));
    type(d->field(F::Label), label);
    d->cancelButton()->click();
    EXPECT_EQ(discardQuestion(), nullptr);
    EXPECT_FALSE(d->isVisible());
}
