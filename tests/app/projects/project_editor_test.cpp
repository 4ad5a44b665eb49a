/*
 * Tests the project editor, from its field checks up to the live dialog. draftFromFields and
 * draftFaults turn the raw text fields and a display unit into either a ProjectDraft in
 * millimetres or the list of refused fields. The DraftCase table drives draftFromFields one edit
 * at a time, each starting from a set of valid fields. The dialog tests build a ProjectEditor,
 * fill its FloatingLabelFields and press create or cancel, then read either editor.draft() or the
 * future returned by ProjectEditor::ask. The last test checks that ProjectCreationView animates
 * only while it is shown.
 */
#include "app/project/project_creation_view.h"
#include "app/project/project_draft.h"
#include "app/project/project_editor.h"
#include "app/widgets/floating_label_field.h"
#include "core/measure_unit.h"
#include "technical_view/axes_painter.h"
#include "technical_view/room_axes_selector.h"
#include "tests/app/accessible_text.h"
#include "tests/app/form_test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tavolune;

namespace {

// Every field here passes in millimetres. The dimensions 8000 × 6000 × 3500 mm all sit inside the
// 500 mm to 100,000 mm range the cases probe, so each case's outcome comes from its own edit
// alone. The same texts read in inches would not all pass: 8000 in is 203,200 mm.
ProjectDraftFields validFields()
{
    ProjectDraftFields fields;
    fields.name = QStringLiteral("Atelier");
    fields.reference = QStringLiteral("REF-1");
    fields.site = QStringLiteral("Lyon");
    fields.author = QStringLiteral("Camille");
    fields.revision = QStringLiteral("B");
    fields.roomName = QStringLiteral("Local 01");
    fields.length = QStringLiteral("8000");
    fields.width = QStringLiteral("6000");
    fields.height = QStringLiteral("3500");
    return fields;
}

// One row of the parameterised validation table; name also becomes the gtest case name.
struct DraftCase
{
    const char *name;
    // Unit in which the dimension texts are read.
    MeasureUnit unit;
    // The table's lambdas capture nothing, so they convert to this plain function pointer; edit
    // applies the change under test to a copy of validFields().
    void (*edit)(ProjectDraftFields &);
    // Whether draftFromFields is expected to return a draft.
    bool valid;
    // Extra checks on an accepted draft; nullptr for refusals and for rows with nothing more to
    // check.
    void (*check)(const ProjectDraft &);
};

// The two width rows pin the lower bound at exactly 500 mm: 499 is refused, and 500 is accepted
// and stored unchanged. The other rows cover unreadable text, an overflow (1e400 is past the range
// of a double), blank required names, trimming, the revision default and inch conversion.
const DraftCase kDraftCases[] = {
    {"width499Refused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.width = "499"; }, false,
     nullptr},
    {"width500Accepted", MeasureUnit::mm, [](ProjectDraftFields &f) { f.width = "500"; }, true,
     [](const ProjectDraft &d) {
         EXPECT_DOUBLE_EQ(d.widthMm, 500);
     }},
    {"decimalCommaReadsAsFourPointFiveMmAndIsRefused", MeasureUnit::mm,
     [](ProjectDraftFields &f) { f.width = "4,5"; }, false, nullptr},
    {"unreadableHeightRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.height = "abc"; },
     false, nullptr},
    {"infiniteLengthRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.length = "1e400"; },
     false, nullptr},
    {"blankNameRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.name = "   "; }, false,
     nullptr},
    {"blankRoomNameRefused", MeasureUnit::mm, [](ProjectDraftFields &f) { f.roomName = " "; },
     false, nullptr},
    {"nameTrimmed", MeasureUnit::mm, [](ProjectDraftFields &f) { f.name = "  Atelier 2 "; }, true,
     [](const ProjectDraft &d) {
         // Leading and trailing spaces are trimmed; the inner space stays.
         EXPECT_EQ(d.name, QStringLiteral("Atelier 2"));
     }},
    {"emptiedRevisionBecomesA", MeasureUnit::mm, [](ProjectDraftFields &f) { f.revision = " "; },
     true,
     [](const ProjectDraft &d) {
         // A revision of only spaces trims to empty and is then replaced by "A", the same value
         // the dialog starts with.
         EXPECT_EQ(d.revision, QStringLiteral("A"));
     }},
    {"optionalFieldsTrimmedAndMayBeEmpty", MeasureUnit::mm,
     [](ProjectDraftFields &f) {
         // Optional fields are never refused for being empty; they are trimmed, and a blank one
         // ends up as an empty string.
         f.reference = "";
         f.site = " Zone 4 ";
         f.author = " ";
     },
     true,
     [](const ProjectDraft &d) {
         EXPECT_EQ(d.reference, QString());
         EXPECT_EQ(d.site, QStringLiteral("Zone 4"));
         EXPECT_EQ(d.author, QString());
     }},
    {"cornerAndSwapCarried", MeasureUnit::mm,
     [](ProjectDraftFields &f) {
         // The axes choice passes into the draft untouched.
         f.originCorner = OriginCorner::topRight;
         f.swapXY = true;
     },
     true,
     [](const ProjectDraft &d) {
         EXPECT_EQ(d.originCorner, OriginCorner::topRight);
         EXPECT_TRUE(d.swapXY);
     }},
    {"inchesReadIntoMillimetres", MeasureUnit::inch,
     [](ProjectDraftFields &f) {
         // 8000 / 25.4 = 314.96062992126…, so this text converts back to 8000 mm within 1e-6. 20
         // in is exactly 508 mm, and 19.69 in gives 500.126 mm, just over the 500 mm floor, while
         // the next row's 19 in (482.6 mm) falls under it.
         f.length = "314.9606299213";
         f.width = "20";
         f.height = "19.69";
     },
     true,
     [](const ProjectDraft &d) {
         EXPECT_NEAR(d.lengthMm, 8000, 1e-6);
         EXPECT_DOUBLE_EQ(d.widthMm, 508);
         EXPECT_NEAR(d.heightMm, 500.126, 1e-9);
     }},
    {"nineteenInchesRefused", MeasureUnit::inch, [](ProjectDraftFields &f) { f.width = "19"; },
     false, nullptr},
};

// Fixture type for the table; each run only carries one DraftCase.
class DraftValidation : public ::testing::TestWithParam<DraftCase>
{};

TEST_P(DraftValidation, ChecksTheFields)
{
    const DraftCase &c = GetParam();
    ProjectDraftFields fields = validFields();
    c.edit(fields);
    // Each run starts from validFields, applies the row's edit and then converts the fields in the
    // row's unit.
    const std::optional<ProjectDraft> draft = draftFromFields(fields, c.unit);
    // ASSERT ends the run on a mismatch, so check never sees a draft the row did not expect.
    ASSERT_EQ(draft.has_value(), c.valid);
    // check runs only on an accepted draft, and only when the row supplies one.
    if (draft && c.check)
        c.check(*draft);
}

// Each instance is named after its row, so a failure reads like
// DraftValidation.ChecksTheFields/width499Refused. gtest accepts only letters, digits and
// underscores in these names, and every row name keeps to them.
INSTANTIATE_TEST_SUITE_P(ProjectEditor, DraftValidation, ::testing::ValuesIn(kDraftCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProjectDraftFaults, NameEveryRefusedFieldInTheDialogsOrder)
{
    ProjectDraftFields fields = validFields();
    EXPECT_TRUE(draftFaults(fields, MeasureUnit::mm).isEmpty());
    // The faults are set in the order height, name, width, yet draftFaults lists them as name,
    // width, height. Its order follows the dialog's fields, not the order of the edits.
    fields.height = QStringLiteral("1e400");
    fields.name = QStringLiteral(" ");
    fields.width = QStringLiteral("499");
    EXPECT_EQ(draftFaults(fields, MeasureUnit::mm),
              (QList<DraftField>{DraftField::name, DraftField::width, DraftField::height}));
    fields = validFields();
    // In inches, a length of 19 in is 482.6 mm, under the floor. Width is lowered to 300 in (7,620
    // mm) because the default 6000 in would be 152,400 mm and also be flagged. Height at 3500 in
    // is 88,900 mm and passes. An empty room name is refused just like a blank one.
    fields.roomName.clear();
    fields.length = QStringLiteral("19");
    fields.width = QStringLiteral("300");
    EXPECT_EQ(draftFaults(fields, MeasureUnit::inch),
              (QList<DraftField>{DraftField::roomName, DraftField::length}));
    // Rooms end at 100 m a side: 3937 in is 99,999.8 mm, 3937.01 in is past it, 1e9 in absurd.
    fields = validFields();
    fields.length = QStringLiteral("3937");
    fields.width = QStringLiteral("3937.01");
    fields.height = QStringLiteral("1e9");
    EXPECT_EQ(draftFaults(fields, MeasureUnit::inch),
              (QList<DraftField>{DraftField::width, DraftField::height}));
    // The same fields that draftFaults flags also make draftFromFields return nothing.
    EXPECT_FALSE(draftFromFields(fields, MeasureUnit::inch));
}

TEST(ProjectEditorDialog, TheRefusalGivesTheLimitsInTheDisplayUnit)
{
    // Strings::load gives the real English table, so the message below uses the shipped wording.
    // Both limits are converted to inches: 500 / 25.4 = 19.685 and 100,000 / 25.4 = 3937.0079,
    // each cut to at most four decimals.
    ProjectEditor editor(MeasureUnit::inch, Strings::load(QStringLiteral("en")));
    editor.nameField()->setText(QStringLiteral("P"));
    editor.roomNameField()->setText(QStringLiteral("R"));
    editor.heightField()->setText(QStringLiteral("1e9"));
    editor.save();
    EXPECT_EQ(editor.errorLabel()->text(),
              QStringLiteral("Enter a project name, a room name and dimensions from 19.685 in to "
                             "3937.0079 in."));
    // A refused save leaves draft() empty.
    EXPECT_FALSE(editor.draft());
}

// A three-key table. roomFormValidation keeps %1 and %2, so the tests can see the lower and upper
// limits the editor fills in.
Strings englishTable()
{
    return Strings(
        QStringLiteral("en"),
        {{QStringLiteral("roomFormValidation"), QStringLiteral("Fix the fields (%1 to %2)")},
         {QStringLiteral("projectName"), QStringLiteral("Project name")},
         {QStringLiteral("roomDimensions"), QStringLiteral("Room dimensions")}});
}

TEST(ProjectEditorDialog, StartsFromTheDefaultsInTheDisplayUnit)
{
    ProjectEditor inMillimetres(MeasureUnit::mm, englishTable());
    // The editor is built at its fixed width.
    EXPECT_EQ(inMillimetres.width(), ProjectEditor::kWidth);
    EXPECT_EQ(inMillimetres.lengthField()->text(), QStringLiteral("8000"));
    EXPECT_EQ(inMillimetres.widthField()->text(), QStringLiteral("6000"));
    EXPECT_EQ(inMillimetres.heightField()->text(), QStringLiteral("3500"));
    EXPECT_EQ(inMillimetres.revisionField()->text(), QStringLiteral("A"));
    EXPECT_EQ(inMillimetres.nameField()->text(), QString());
    EXPECT_EQ(inMillimetres.captionLabel()->text(), QStringLiteral("Room dimensions · mm"));
    // The error label stays hidden until a save is refused.
    EXPECT_FALSE(inMillimetres.errorLabel()->isVisibleTo(&inMillimetres));

    ProjectEditor inInches(MeasureUnit::inch, englishTable());
    // 8000 mm / 25.4 = 314.96062…, shown to four decimals.
    EXPECT_EQ(inInches.lengthField()->text(), QStringLiteral("314.9606"));
    EXPECT_EQ(inInches.captionLabel()->text(), QStringLiteral("Room dimensions · in"));
    // A key the table lacks labels its field with the key itself.
    EXPECT_EQ(inInches.siteField()->label()->text(), QStringLiteral("site"));
    EXPECT_EQ(inInches.nameField()->label()->text(), QStringLiteral("Project name"));
    EXPECT_EQ(inInches.siteField()->lineEdit()->accessibleName(), QStringLiteral("site"));
}

TEST(ProjectEditorDialog, LengthsReadWithAtMostFourDecimals)
{
    // Values are rounded to four decimals and trailing zeros are dropped. For example, 12.34567 mm
    // shows as 12.3457, 1234.5 mm as 123.45 cm, and 1234.56789 mm as 1.2346 m. Inputs that round
    // to zero show as "0", never "-0": −0.01 mm is −0.00001 m.
    const struct
    {
        MeasureUnit unit;
        double mm;
        const char *shown;
    } cases[] = {
        {MeasureUnit::mm, 8000, "8000"},          {MeasureUnit::mm, 12.34567, "12.3457"},
        {MeasureUnit::mm, 0.00001, "0"},          {MeasureUnit::cm, 8000, "800"},
        {MeasureUnit::cm, 1234.5, "123.45"},      {MeasureUnit::m, 3500, "3.5"},
        {MeasureUnit::m, 1234.56789, "1.2346"},   {MeasureUnit::m, -0.01, "0"},
        {MeasureUnit::inch, 8000, "314.9606"},    {MeasureUnit::inch, 6000, "236.2205"},
        {MeasureUnit::inch, 3500, "137.7953"},    {MeasureUnit::inch, 25.4, "1"},
        {MeasureUnit::inch, 100000, "3937.0079"},
    };
    for (const auto &c : cases) {
        // The trace labels any failure with the unit symbol and the input in millimetres.
        SCOPED_TRACE(symbol(c.unit).toStdString() + " " + std::to_string(c.mm));
        EXPECT_EQ(readableLength(c.unit, c.mm), QLatin1String(c.shown));
    }
}

TEST(ProjectEditorDialog, ARoundedDimensionLeftAsShownIsStoredAtFullPrecision)
{
    // Runs in every unit, because whether the shown text is rounded depends on the unit.
    for (const MeasureUnit unit :
         {MeasureUnit::mm, MeasureUnit::cm, MeasureUnit::m, MeasureUnit::inch}) {
        SCOPED_TRACE(symbol(unit).toStdString());
        ProjectEditor editor(unit, englishTable());
        // The field starts with readableLength's possibly rounded text.
        EXPECT_EQ(editor.lengthField()->text(), readableLength(unit, 8000));
        editor.nameField()->setText(QStringLiteral("Atelier"));
        editor.roomNameField()->setText(QStringLiteral("Local"));
        // Typed by the user: read as typed, however it rounds.
        editor.heightField()->setText(readableLength(unit, 3500) + QStringLiteral("1"));
        editor.save();
        ASSERT_TRUE(editor.draft().has_value());
        // Untouched: the same millimetres as the full-precision text gives, never the rounded one.
        EXPECT_EQ(editor.draft()->lengthMm,
                  *parseToMillimeters(unit, formatForEditing(unit, 8000)));
        EXPECT_EQ(editor.draft()->widthMm, *parseToMillimeters(unit, formatForEditing(unit, 6000)));
        EXPECT_NEAR(editor.draft()->lengthMm, 8000, 1e-6);
        const QString typed = readableLength(unit, 3500) + QStringLiteral("1");
        EXPECT_EQ(editor.draft()->heightMm, *parseToMillimeters(unit, typed));
    }
    // The rounded text typed over the shown one is what the user asked for.
    ProjectEditor retyped(MeasureUnit::inch, englishTable());
    retyped.nameField()->setText(QStringLiteral("Atelier"));
    retyped.roomNameField()->setText(QStringLiteral("Local"));
    retyped.lengthField()->setText(QStringLiteral("314.96"));
    retyped.save();
    ASSERT_TRUE(retyped.draft().has_value());
    // 314.96 in is 7999.984 mm, not 8000. Text typed over the field is taken literally, even when
    // it equals a rounding of the default.
    EXPECT_DOUBLE_EQ(retyped.draft()->lengthMm, 314.96 * 25.4);
}

TEST(ProjectEditorDialog, InvalidConfirmationStaysOpenWithTheTextUntilAValidOne)
{
    QWidget host;
    host.resize(900, 800);
    host.show();
    // ask opens the editor as a child of host and returns a future for its answer; the dialog
    // itself is then found by type among host's children.
    auto answer = ProjectEditor::ask(&host, MeasureUnit::mm, englishTable());
    auto *editor = host.findChild<ProjectEditor *>();
    ASSERT_NE(editor, nullptr);
    // Name and room name start empty, so this first click must be refused and the future must stay
    // unfinished.
    QTest::mouseClick(editor->createButton(), Qt::LeftButton); // empty names
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    // With englishTable, the template is filled with the millimetre limits 500 and 100000.
    EXPECT_EQ(editor->errorLabel()->text(), QStringLiteral("Fix the fields (500 mm to 100000 mm)"));
    EXPECT_FALSE(answer.isFinished());

    editor->nameField()->setText(QStringLiteral("  Atelier  "));
    editor->roomNameField()->setText(QStringLiteral("Local"));
    // Correcting a field does not clear the text; only a valid confirmation ends the dialog.
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    // Clearing the revision checks the "A" default along the dialog path too.
    editor->revisionField()->setText(QString());
    QTest::mouseClick(editor->axesSelector()->cornerButton(OriginCorner::topRight), Qt::LeftButton);
    // One click on the switch turns swapXY on.
    editor->axesSelector()->swapSwitch()->click();
    EXPECT_EQ(editor->axesSelector()->originCorner(), OriginCorner::topRight);
    // A screen reader hears the four corners as one choice, and which one is in force.
    for (OriginCorner corner : {OriginCorner::topLeft, OriginCorner::topRight,
                                OriginCorner::bottomLeft, OriginCorner::bottomRight}) {
        QAccessibleInterface *node
            = QAccessible::queryAccessibleInterface(editor->axesSelector()->cornerButton(corner));
        ASSERT_TRUE(node);
        // Each corner button reports itself as a radio button, and only the chosen corner is
        // checked.
        EXPECT_EQ(node->role(), QAccessible::RadioButton);
        EXPECT_EQ(bool(node->state().checked), corner == OriginCorner::topRight);
    }
    // A second click on the corner in force leaves it chosen.
    QTest::mouseClick(editor->axesSelector()->cornerButton(OriginCorner::topRight), Qt::LeftButton);
    EXPECT_TRUE(editor->axesSelector()->cornerButton(OriginCorner::topRight)->isChecked());
    QTest::mouseClick(editor->createButton(), Qt::LeftButton);
    // The answer arrives through the event loop, so the test waits up to 2 s for the future
    // instead of reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    const std::optional<ProjectDraft> draft = answer.result();
    ASSERT_TRUE(draft.has_value());
    // Spaces typed around the name are trimmed.
    EXPECT_EQ(draft->name, QStringLiteral("Atelier"));
    EXPECT_EQ(draft->revision, QStringLiteral("A"));
    EXPECT_EQ(draft->originCorner, OriginCorner::topRight);
    EXPECT_TRUE(draft->swapXY);
    // Length was never touched, so the default 8000 mm comes back exactly.
    EXPECT_DOUBLE_EQ(draft->lengthMm, 8000);
}

TEST(ProjectEditorDialog, EveryFieldTakesAClickAndIsNamedByItsLabel)
{
    QWidget host;
    host.resize(900, 800);
    host.show();
    // The French table is loaded so that labels and accessible names come from the shipped
    // strings.
    const Strings french = Strings::load(QStringLiteral("fr"));
    auto answer = ProjectEditor::ask(&host, MeasureUnit::mm, french);
    auto *editor = host.findChild<ProjectEditor *>();
    ASSERT_NE(editor, nullptr);
    // Clicks and typed keys need a focused window, so the dialog is made active and the test waits
    // for that.
    QApplication::setActiveWindow(editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    tavolune::testing::expectFieldsNamedByTheirLabels(editor);
    EXPECT_EQ(editor->referenceField()->lineEdit()->accessibleName(), QStringLiteral("Référence"));

    // From the name field, where the dialog opens, to each empty field in turn.
    for (FloatingLabelField *field : {editor->referenceField(), editor->siteField(),
                                      editor->authorField(), editor->nameField()}) {
        SCOPED_TRACE(field->label()->text().toStdString());
        // A click on the centre of the whole field, label included, must put focus in its inner
        // line edit.
        tavolune::testing::clickCentreOf(field);
        ASSERT_EQ(QApplication::focusWidget(), field->lineEdit());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        // Every field started empty, so the typed text is all it holds. nameField comes last, to
        // check that focus can return to the field where the dialog opened.
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
    }
    editor->reject();
}

TEST(ProjectEditorDialog, ARefusalIsScrolledIntoViewAnnouncedAndPointsAtTheField)
{
    // A short window: the message at the foot of the fields starts out of sight.
    QWidget host;
    // At 520 px high, the fields no longer fit without scrolling.
    host.resize(900, 520);
    host.show();
    auto answer = ProjectEditor::ask(&host, MeasureUnit::mm, englishTable());
    auto *editor = host.findChild<ProjectEditor *>();
    ASSERT_NE(editor, nullptr);
    QApplication::setActiveWindow(editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto *scroll = editor->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);

    editor->nameField()->setText(QStringLiteral("Atelier"));
    editor->roomNameField()->setText(QStringLiteral("Local"));
    editor->widthField()->setText(QStringLiteral("499"));
    editor->heightField()->setText(QStringLiteral("abc"));
    // Width 499 is under the 500 mm floor and height "abc" is unreadable; name and length are
    // valid.
    QTest::mouseClick(editor->createButton(), Qt::LeftButton);

    QLabel *message = editor->errorLabel();
    EXPECT_FALSE(answer.isFinished());
    // Scrolling happens after the click returns, so the test waits until the message lies inside
    // the viewport.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tavolune::testing::shownInViewport(message); }, 2000));
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    // Focus goes to the first refused field in dialog order, which is width, not height.
    EXPECT_EQ(QApplication::focusWidget(), editor->widthField()->lineEdit());
    EXPECT_TRUE(editor->widthField()->hasFault());
    EXPECT_TRUE(editor->heightField()->hasFault());
    EXPECT_FALSE(editor->nameField()->hasFault());
    EXPECT_FALSE(editor->lengthField()->hasFault());
    // The refused field's line edit carries the same message as its accessible description, so a
    // screen reader hears why it was refused.
    EXPECT_EQ(editor->widthField()->lineEdit()->accessibleDescription(),
              QStringLiteral("Fix the fields (500 mm to 100000 mm)"));

    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(message);
    ASSERT_NE(said, nullptr);
    // The label is exposed as an alert, with the message as both its name and its description.
    EXPECT_EQ(said->role(), QAccessible::AlertMessage);
    EXPECT_EQ(said->text(QAccessible::Name),
              QStringLiteral("Fix the fields (500 mm to 100000 mm)"));
    EXPECT_EQ(said->text(QAccessible::Description),
              QStringLiteral("Fix the fields (500 mm to 100000 mm)"));
    EXPECT_FALSE(said->state().invisible);

    // The corrected field loses its mark; the message stays until a valid confirmation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    EXPECT_FALSE(editor->widthField()->hasFault());
    EXPECT_TRUE(editor->widthField()->lineEdit()->accessibleDescription().isEmpty());
    EXPECT_TRUE(editor->heightField()->hasFault());
    EXPECT_TRUE(message->isVisible());
    editor->reject();
}

TEST(ProjectEditorDialog, TextsSetThroughTheAccessibilityInterfaceAreWhatIsCreated)
{
    QWidget host;
    host.resize(900, 800);
    host.show();
    auto answer = ProjectEditor::ask(&host, MeasureUnit::mm, englishTable());
    auto *editor = host.findChild<ProjectEditor *>();
    ASSERT_NE(editor, nullptr);
    using tavolune::testing::setTextAccessibly;
    setTextAccessibly(editor->nameField()->lineEdit(), QStringLiteral("Atelier vocal"));
    setTextAccessibly(editor->roomNameField()->lineEdit(), QStringLiteral("Local 9"));
    setTextAccessibly(editor->lengthField()->lineEdit(), QStringLiteral("7200"));
    QTest::mouseClick(editor->createButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    const std::optional<ProjectDraft> draft = answer.result();
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->name, QStringLiteral("Atelier vocal"));
    EXPECT_EQ(draft->roomName, QStringLiteral("Local 9"));
    // 7200 typed in millimetres is stored as 7200 mm.
    EXPECT_DOUBLE_EQ(draft->lengthMm, 7200);
}

TEST(ProjectEditorDialog, CancelAnswersNothing)
{
    QWidget host;
    host.show();
    auto answer = ProjectEditor::ask(&host, MeasureUnit::mm, englishTable());
    auto *editor = host.findChild<ProjectEditor *>();
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText(QStringLiteral("Atelier"));
    editor->roomNameField()->setText(QStringLiteral("Local"));
    // Both required names are valid, so the empty answer can only come from cancelling, not from a
    // refusal.
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    EXPECT_FALSE(answer.result().has_value());
}

TEST(ProjectCreationViewTest, LoopsWhileShownAndStopsWhenRemoved)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    // The view is a child of host and is sized to cover it.
    auto *view = new ProjectCreationView(QStringLiteral("Creating project…"), &host);
    view->setGeometry(host.rect());
    view->show();
    // Showing the view is enough to start the animation.
    EXPECT_TRUE(view->isAnimating());
    const double first = view->axesView()->progress();
    // progress must change within 1 s, which shows the animation really advances.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->axesView()->progress() != first; }, 1000));
    EXPECT_EQ(view->message(), QStringLiteral("Creating project…"));
    view->hide();
    // Hiding alone stops the animation, before any deletion.
    EXPECT_FALSE(view->isAnimating());
    delete view;
}

} // namespace
