#include "app/editors/support_editor.h"
#include "core/future_watch.h"
#include "technical_view/template_painter.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavolune;

namespace {

using F = SupportEditorForm;

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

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

Room room(double length = 8000, double width = 6000, double height = 3500,
          OriginCorner corner = OriginCorner::bottomLeft, bool swap = false)
{
    return Room(QStringLiteral("room-1"), QStringLiteral("project-1"), QStringLiteral("Local 01"),
                length, width, height, corner, swap);
}

SupportTemplate plateTemplate()
{
    SupportTemplate t;
    t.id = QStringLiteral("template-plate");
    t.name = QStringLiteral("Platine 300 × 200");
    t.lengthMm = 300;
    t.widthMm = 200;
    t.thicknessMm = 15;
    t.holeCount = 4;
    t.holeDiameterMm = 14;
    t.spacingXmm = 240;
    t.spacingYmm = 140;
    return t;
}

SupportTemplate saddleTemplate()
{
    SupportTemplate t;
    t.id = QStringLiteral("template-saddle");
    t.name = QStringLiteral("Berceau DN100");
    t.lengthMm = 250;
    t.widthMm = 250;
    t.thicknessMm = 12;
    t.holeCount = 4;
    t.holeDiameterMm = 16;
    t.spacingXmm = 180;
    t.spacingYmm = 180;
    t.kind = SupportKind::pipeSaddle;
    t.supportHeightMm = 800;
    t.pipeDiameterMm = 114.3;
    return t;
}

SupportPlacement storedSupport()
{
    SupportPlacement s;
    s.id = QStringLiteral("support-1765921461123456-731");
    s.roomId = QStringLiteral("room-1");
    s.label = QStringLiteral("S-07");
    s.surface = MountSurface::xMax;
    s.xMm = 8000;
    s.yMm = 1500;
    s.zMm = 1200;
    s.plateLengthMm = 200;
    s.plateWidthMm = 120;
    s.holeCount = 2;
    s.spacingXmm = 0;
    s.spacingYmm = 80;
    s.rotationDeg = 12.5;
    s.model = QStringLiteral("Platine murale");
    s.notes = QStringLiteral("Cheville chimique");
    return s;
}

SupportEditorInputs newSupportInputs(Room r = room())
{
    return SupportEditorInputs{.room = std::move(r),
                               .unit = MeasureUnit::mm,
                               .snapMm = 1,
                               .defaultLabel = QStringLiteral("S-03"),
                               .defaultRouteOrder = 2,
                               .templates = {plateTemplate(), saddleTemplate()},
                               .otherLabels = {QStringLiteral("S-01"), QStringLiteral("S-02")},
                               .support = std::nullopt};
}

Strings strings(const char *language)
{
    return Strings::load(QString::fromLatin1(language));
}

// Types into a field as a user would: select everything, then type over it.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses a template from the drop-down with the keyboard.
void chooseTemplate(SupportEditorDialog &dialog, int index)
{
    QComboBox *chooser = dialog.templateChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->setFocus();
    while (chooser->currentIndex() < index)
        QTest::keyClick(chooser, Qt::Key_Down);
    while (chooser->currentIndex() > index)
        QTest::keyClick(chooser, Qt::Key_Up);
}

struct Opened
{
    std::unique_ptr<SupportEditorDialog> dialog;
    SupportEditorDialog *operator->() const { return dialog.get(); }
    SupportEditorDialog &operator*() const { return *dialog; }
};

Opened open(SupportEditorInputs inputs, const char *language = "en")
{
    Opened opened{std::make_unique<SupportEditorDialog>(std::move(inputs), strings(language))};
    opened->show();
    return opened;
}

QString shownError(const SupportEditorDialog &dialog)
{
    return dialog.errorLabel()->isVisible() ? dialog.errorLabel()->text() : QString();
}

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

TEST(SupportEditorHoles, SwitchAndSpacingFieldsFollowTheTypedHoleCount)
{
    struct Case
    {
        const char *name;
        const char *typed;
        bool vertical;
        bool switchShown, spacingXShown, spacingYShown;
    };
    const Case cases[] = {
        {"plain 2, horizontal", "2", false, true, true, false},
        {"plain 2, vertical", "2", true, true, false, true},
        {"2 with a zero decimal", "2,0", false, false, true, true},
        {"2 with a decimal point", "2.0", true, false, true, true},
        {"four holes", "4", false, false, true, true},
        {"2 then 5 typed after it", "25", false, false, true, true},
        {"nothing", "", false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened d = open(newSupportInputs());
        type(d->field(F::HoleCount), utf8(c.typed));
        if (c.vertical && d->verticalChoice()->isVisible())
            click(d->verticalChoice());
        EXPECT_EQ(d->horizontalChoice()->isVisible(), c.switchShown);
        EXPECT_EQ(d->verticalChoice()->isVisible(), c.switchShown);
        EXPECT_EQ(d->field(F::SpacingX)->isVisible(), c.spacingXShown);
        EXPECT_EQ(d->field(F::SpacingY)->isVisible(), c.spacingYShown);
    }

    // Typing "2" one key at a time shows the switch at once; a second key hides it again.
    Opened d = open(newSupportInputs());
    type(d->field(F::HoleCount), QStringLiteral("2"));
    EXPECT_TRUE(d->horizontalChoice()->isVisible());
    QTest::keyClick(d->field(F::HoleCount), Qt::Key_4);
    EXPECT_FALSE(d->horizontalChoice()->isVisible());
}

TEST(SupportEditorLibrary, LibraryThenPipeSaddleThenCustom)
{
    Opened d = open(newSupportInputs());
    EXPECT_TRUE(d->field(F::PlateLength)->isVisible());
    EXPECT_FALSE(d->templatePreview()->isVisible());

    click(d->libraryChoice());
    EXPECT_TRUE(d->libraryChoice()->isChecked());
    EXPECT_TRUE(d->templateChooser()->isVisible());
    EXPECT_FALSE(d->field(F::PlateLength)->isVisible()) << "the template gives the plate";
    EXPECT_FALSE(d->saveButton()->isEnabled()) << "no model chosen yet";

    chooseTemplate(*d, 1);
    EXPECT_TRUE(d->saveButton()->isEnabled());
    EXPECT_TRUE(d->templatePreview()->isVisible());
    ASSERT_TRUE(d->templatePreview()->painter().has_value());
    EXPECT_EQ(d->templatePreview()->painter()->supportTemplate().name,
              QStringLiteral("Berceau DN100"));
    EXPECT_EQ(d->templatePreview()->height(), 190);
    EXPECT_EQ(d->form().kind(), SupportKind::pipeSaddle);
    EXPECT_EQ(d->surfaceChooser()->count(), 1) << "a pipe saddle stands on the floor";
    EXPECT_TRUE(d->field(F::SaddleHeight)->isVisible());
    EXPECT_EQ(d->field(F::SaddleHeight)->text(), QStringLiteral("800"));
    EXPECT_EQ(d->field(F::PipeDiameter)->text(), QStringLiteral("114.3"));
    EXPECT_EQ(d->field(F::RouteOrder)->text(), QStringLiteral("2"));

    click(d->customChoice());
    EXPECT_FALSE(d->templateChooser()->isVisible());
    EXPECT_FALSE(d->templatePreview()->isVisible());
    EXPECT_FALSE(d->field(F::SaddleHeight)->isVisible());
    EXPECT_EQ(d->surfaceChooser()->count(), 6);
    EXPECT_EQ(d->field(F::PlateLength)->text(), QStringLiteral("250"));
    EXPECT_EQ(d->field(F::HoleDiameter)->text(), QStringLiteral("16"));

    // Back to the library: the chosen pipe saddle is in force again, on the floor.
    d->surfaceChooser()->setFocus();
    QTest::keyClick(d->surfaceChooser(), Qt::Key_Down);
    EXPECT_EQ(d->form().surface(), MountSurface::ceiling);
    click(d->libraryChoice());
    EXPECT_EQ(d->form().kind(), SupportKind::pipeSaddle);
    EXPECT_EQ(d->form().surface(), MountSurface::floor);
    EXPECT_EQ(d->form().model(), QStringLiteral("Berceau DN100"));
    EXPECT_TRUE(d->field(F::SaddleHeight)->isVisible());
    click(d->customChoice());

    d->submit();
    ASSERT_TRUE(d->builtSupport().has_value());
    const SupportPlacement &s = *d->builtSupport();
    EXPECT_EQ(s.kind, SupportKind::plate);
    EXPECT_EQ(s.model, QStringLiteral("Support sur mesure"));
    EXPECT_EQ(s.plateLengthMm, 250);
    EXPECT_EQ(s.spacingXmm, 180);
    EXPECT_EQ(s.supportHeightMm, 0);
    EXPECT_EQ(s.pipeDiameterMm, 0);
    EXPECT_EQ(s.routeOrder, 0);
}

TEST(SupportEditorLibrary, TemplateGivesThePlateAndKeepsWhatTheUserTyped)
{
    Opened d = open(newSupportInputs());
    type(d->field(F::Label), QStringLiteral("P-12"));
    type(d->field(F::SurveyX), QStringLiteral("2500"));
    click(d->libraryChoice());
    chooseTemplate(*d, 1);
    chooseTemplate(*d, 0); // the plate after the pipe saddle
    EXPECT_EQ(d->form().kind(), SupportKind::plate);
    EXPECT_FALSE(d->field(F::SaddleHeight)->isVisible());
    EXPECT_EQ(d->surfaceChooser()->count(), 6);
    d->submit();
    ASSERT_TRUE(d->builtSupport().has_value());
    const SupportPlacement &s = *d->builtSupport();
    EXPECT_EQ(s.label, QStringLiteral("P-12"));
    EXPECT_EQ(s.xMm, 2500);
    EXPECT_EQ(s.model, QStringLiteral("Platine 300 × 200"));
    EXPECT_EQ(s.plateLengthMm, 300);
    EXPECT_EQ(s.plateThicknessMm, 15);
    EXPECT_EQ(s.holeCount, 4);
    EXPECT_EQ(s.spacingYmm, 140);

    // A pipe saddle from the library is numbered in the route.
    Opened saddle = open(newSupportInputs());
    click(saddle->libraryChoice());
    chooseTemplate(*saddle, 1);
    saddle->submit();
    ASSERT_TRUE(saddle->builtSupport().has_value());
    EXPECT_EQ(saddle->builtSupport()->kind, SupportKind::pipeSaddle);
    EXPECT_EQ(saddle->builtSupport()->routeOrder, 2);
    EXPECT_EQ(saddle->builtSupport()->supportHeightMm, 800);
    EXPECT_EQ(saddle->builtSupport()->model, QStringLiteral("Berceau DN100"));

    // An empty library says so instead of offering an empty drop-down.
    SupportEditorInputs empty = newSupportInputs();
    empty.templates.clear();
    Opened none = open(std::move(empty), "fr");
    click(none->libraryChoice());
    EXPECT_EQ(none->templateChooser(), nullptr);
    const QList<QLabel *> labels = none->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->isVisible()
               && label->text() == QString::fromUtf8("Aucun modèle dans la bibliothèque.");
    }));
}

TEST(SupportEditorEditing, KeepsTheIdentifierAndHidesTheLibrary)
{
    SupportEditorInputs inputs = newSupportInputs(room(8000, 6000, 3500, OriginCorner::topRight));
    inputs.templates.clear();
    inputs.support = storedSupport();
    Opened d = open(std::move(inputs), "fr");
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Modifier le support"));
    EXPECT_EQ(d->libraryChoice(), nullptr);
    EXPECT_EQ(d->templateChooser(), nullptr);
    // Survey values of the stored point, seen from the top-right corner.
    EXPECT_EQ(d->field(F::SurveyX)->text(), QStringLiteral("0"));
    EXPECT_EQ(d->field(F::SurveyY)->text(), QStringLiteral("4500"));
    EXPECT_EQ(d->field(F::Label)->text(), QStringLiteral("S-07"));
    EXPECT_TRUE(d->verticalChoice()->isChecked()) << "a stored vertical pair";
    EXPECT_FALSE(d->field(F::SpacingX)->isVisible());
    const QList<QLabel *> labels = d->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == QString::fromUtf8("13°");
    })) << "the rotation shown rounded";

    // A pointer drag stops anywhere: the rotation lands on the nearest 5° step.
    type(d->field(F::Z), QStringLiteral("1300"));
    Opened dragged = open(newSupportInputs());
    dragged->rotationSlider()->setValue(47);
    EXPECT_EQ(dragged->form().rotationDeg(), 45);
    EXPECT_EQ(dragged->rotationSlider()->value(), 45);

    d->submit();
    ASSERT_TRUE(d->builtSupport().has_value());
    const SupportPlacement &s = *d->builtSupport();
    EXPECT_EQ(s.id, QStringLiteral("support-1765921461123456-731"));
    EXPECT_EQ(s.surface, MountSurface::xMax);
    EXPECT_EQ(QPointF(s.xMm, s.yMm), QPointF(8000, 1500));
    EXPECT_EQ(s.zMm, 1300);
    EXPECT_EQ(s.rotationDeg, 12.5) << "untouched slider keeps the stored rotation";
    EXPECT_EQ(s.model, QStringLiteral("Platine murale"));
    EXPECT_EQ(s.notes, QStringLiteral("Cheville chimique"));
    EXPECT_EQ(s.spacingXmm, 0);
    EXPECT_EQ(s.spacingYmm, 80);
}

TEST(SupportEditorKeyboard, EnterSavesEscapeCancelsThroughTheFuture)
{
    QWidget window;
    Strings::attach(&window, strings("en"));
    window.show();
    struct Case
    {
        const char *name;
        Qt::Key key;
        bool answered;
    };
    for (const Case &c : {Case{"Enter saves", Qt::Key_Return, true},
                          Case{"Escape cancels", Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.name);
        QFuture<std::optional<SupportPlacement>> future
            = openSupportEditor(&window, newSupportInputs());
        auto *dialog = window.findChild<SupportEditorDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add support"));
        QTest::keyClick(dialog->field(F::SurveyX), c.key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }));
        const std::optional<SupportPlacement> answer = future.result();
        EXPECT_EQ(answer.has_value(), c.answered);
        if (answer) {
            EXPECT_EQ(answer->label, QStringLiteral("S-03"));
        }
        QTest::qWait(1); // the dialog deletes itself
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<SupportEditorDialog *>(), nullptr);
    }
}

TEST(SupportEditorKeyboard, EveryControlIsNamedAndReachableByTab)
{
    Opened d = open(newSupportInputs());
    click(d->libraryChoice());
    chooseTemplate(*d, 0);
    click(d->customChoice());
    type(d->field(F::HoleCount), QStringLiteral("2"));

    QList<QWidget *> focusable;
    for (QWidget *w : d->findChildren<QWidget *>())
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            focusable.append(w);
    ASSERT_GT(focusable.size(), 15);
    for (QWidget *w : focusable) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className() << " " << qPrintable(w->objectName());
    }

    // Tab visits every control, each choice of a row included.
    QApplication::setActiveWindow(d.dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog.get()));
    d->field(F::Label)->setFocus();
    QSet<QWidget *> visited;
    for (int i = 0; i < focusable.size() * 2; ++i) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        visited.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (QWidget *w : focusable)
        EXPECT_TRUE(visited.contains(w))
            << w->metaObject()->className() << " "
            << qPrintable(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name));

    // Space on a focused choice chooses it.
    d->verticalChoice()->setFocus();
    QTest::keyClick(d->verticalChoice(), Qt::Key_Space);
    EXPECT_TRUE(d->form().twoHolesVertical());
    EXPECT_FALSE(d->field(F::SpacingX)->isVisible());
}

TEST(SupportEditorKeyboard, AccessibleActionsChooseLikeAClick)
{
    Opened d = open(newSupportInputs());
    QAccessibleInterface *library = QAccessible::queryAccessibleInterface(d->libraryChoice());
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library->actionInterface(), nullptr);
    library->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(d->form().fromLibrary());
    EXPECT_TRUE(d->templateChooser()->isVisible());

    QAccessibleInterface *custom = QAccessible::queryAccessibleInterface(d->customChoice());
    custom->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(d->form().fromLibrary());
    EXPECT_TRUE(d->field(F::PlateLength)->isVisible());
}
