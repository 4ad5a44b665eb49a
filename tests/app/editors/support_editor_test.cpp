#include "tests/app/editors/support_editor_fixture.h"

#include "app/widgets/floating_label_field.h"
#include "tests/app/form_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavolune;
using namespace tavolune::editor_testing;

namespace {

const char *const kM1en = "Select a library model.";
const char *const kM1fr = "Choisissez un modèle dans la bibliothèque.";
const char *const kM2en = "This support name is already used in this room.";
const char *const kM2fr = "Ce nom de support est déjà utilisé dans ce local.";
const char *const kM3en = "Check the coordinates, dimensions and drilling pattern. Hole count "
                          "must be an integer from 0 to 24; distances must be valid positive "
                          "numbers.";
const char *const kM3fr = "Vérifiez les coordonnées, dimensions et perçages. Le nombre de trous "
                          "doit être un entier de 0 à 24 ; les distances doivent être valides et "
                          "positives.";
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
    auto fields = [](QList<std::pair<int, const char *>> typed) {
        return [typed](SupportEditorDialog &d) {
            for (const auto &[field, text] : typed)
                type(d.field(field), utf8(text));
        };
    };
    auto inputs = [] {
        return newSupportInputs();
    };
    auto saddle = [](QList<std::pair<int, const char *>> typed) {
        return [typed](SupportEditorDialog &d) {
            click(d.libraryChoice());
            chooseTemplate(d, 1);
            for (const auto &[field, text] : typed)
                type(d.field(field), utf8(text));
        };
    };
    const Case cases[] = {
        {"library without a model", "en", inputs,
         [](SupportEditorDialog &d) { click(d.libraryChoice()); }, kM1en},
        {"library without a model, French", "fr", inputs,
         [](SupportEditorDialog &d) { click(d.libraryChoice()); }, kM1fr},
        {"label of another support in other case and with spaces", "en", inputs,
         fields({{F::Label, "  s-01 "}}), kM2en},
        {"label of another support, French", "fr", inputs, fields({{F::Label, "S-02"}}), kM2fr},
        {"empty label", "en", inputs, fields({{F::Label, ""}}), kM3en},
        {"empty label beside another empty label", "en",
         [] {
             SupportEditorInputs in = newSupportInputs();
             in.otherLabels.append(QStringLiteral("  "));
             return in;
         },
         fields({{F::Label, ""}}), kM2en},
        {"25 holes", "en", inputs, fields({{F::HoleCount, "25"}}), kM3en},
        {"3.5 holes, French", "fr", inputs, fields({{F::HoleCount, "3,5"}}), kM3fr},
        {"coordinate that is no number", "en", inputs, fields({{F::SurveyX, "abc"}}), kM3en},
        {"zero plate length", "en", inputs, fields({{F::PlateLength, "0"}}), kM3en},
        {"2,0 holes count two holes with both spacings", "en", inputs,
         fields({{F::HoleCount, "2,0"}, {F::SpacingX, "150"}, {F::SpacingY, "150"}}), kM3en},
        {"a pair of holes whose shown spacing is 0", "en", inputs,
         fields({{F::HoleCount, "2"}, {F::SpacingX, "0"}}), kM3en},
        {"pipe saddle with route order 0", "en", inputs, saddle({{F::RouteOrder, "0"}}), kM3en},
        {"pipe saddle without a diameter", "fr", inputs, saddle({{F::PipeDiameter, ""}}), kM3fr},
        {"pipe axis above the ceiling", "en", inputs, saddle({{F::SaddleHeight, "3450"}}), kM3en},
        {"height above the ceiling on a wall", "en", inputs,
         [](SupportEditorDialog &d) {
             d.surfaceChooser()->setFocus();
             QTest::keyClick(d.surfaceChooser(), Qt::Key_Down); // the ceiling
             QTest::keyClick(d.surfaceChooser(), Qt::Key_Down); // the first wall
             type(d.field(F::Z), QStringLiteral("3501"));
         },
         kM3en},
        {"survey X past the room", "en", inputs, fields({{F::SurveyX, "8001"}}), kM4en},
        {"negative survey Y, French", "fr", inputs, fields({{F::SurveyY, "-1"}}), kM4fr},
        {"survey X past the swapped extent", "en",
         [] { return newSupportInputs(room(8000, 6000, 3500, OriginCorner::topRight, true)); },
         fields({{F::SurveyX, "6001"}}), kM4en},
    };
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened d = open(newSupportInputs(), "fr");
        QApplication::setActiveWindow(d.dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog.get()));
        c.setup(*d);
        d->submit();
        EXPECT_EQ(d->form().faults(), c.faults);
        QLabel *message = d->errorLabel();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return tavolune::testing::shownInViewport(message); }, 2000));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name),
                  message->text());
        ASSERT_FALSE(c.faults.isEmpty());
        QLineEdit *first = d->field(c.faults.first());
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_EQ(first->accessibleDescription(), message->text());
        for (int field : c.faults) {
            auto *box = qobject_cast<FloatingLabelField *>(d->field(field)->parentWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->hasFault());
        }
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
    chooseTemplate(*d, 0);
    EXPECT_TRUE(d->templateChooser()->accessibleDescription().isEmpty());
}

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
             EXPECT_EQ(s.xMm, 1235);
         }},
        {"1234.4 snapped to 1", room(), 1,
         [](SupportEditorDialog &d) { type(d.field(F::SurveyX), QStringLiteral("1234,4")); },
         [](const SupportPlacement &s) {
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
             d.field(F::SpacingY)->setText(QStringLiteral("150")); // hidden, still typed before
         },
         [](const SupportPlacement &s) {
             EXPECT_EQ(s.holeCount, 2);
             EXPECT_EQ(s.spacingXmm, 150);
             EXPECT_EQ(s.spacingYmm, 0);
         }},
        {"two holes along y drop the horizontal spacing", room(), 1,
         [](SupportEditorDialog &d) {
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
             EXPECT_EQ(s.spacingXmm, 140);
             EXPECT_EQ(s.spacingYmm, 0);
         }},
        {"rotation by the slider in 5 degree steps, notes trimmed", room(), 1,
         [](SupportEditorDialog &d) {
             d.rotationSlider()->setFocus();
             QTest::keyClick(d.rotationSlider(), Qt::Key_Left);
             QTest::keyClick(d.rotationSlider(), Qt::Key_Left);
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
