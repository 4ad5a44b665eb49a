/*
 * Tests the support-template editor at two levels: TemplateEditorState, the plain model that holds
 * each field's text in the display unit, checks a submission and builds the preview and saved
 * SupportTemplate; and the TemplateEditor page pushed onto a PageStack, whose future answers the
 * saved template or nothing. The state tests build states through filled(), submit them with a
 * refusal message, then compare the result, errorText() and faults(). The page tests open an
 * editor through the fixture and drive it by key clicks, accessibility calls or button clicks.
 * They then wait on the future, which each open() replaces, so every wait follows the latest
 * editor.
 */
#include "app/editors/template_editor.h"
#include "app/editors/template_editor_state.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/segmented_selector.h"
#include "core/measure_unit.h"
#include "l10n/strings.h"
#include "technical_view/template_3d_preview.h"
#include "tests/app/accessible_text.h"
#include "tests/app/form_test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace tavolune;
using Field = TemplateEditorState::Field;

namespace {

// Passed to submit() throughout; errorText() must equal exactly this text after a refusal and be
// empty after an acceptance.
const QString kRefused = QStringLiteral("Vérifiez les valeurs du modèle.");

// Builds a millimetre state for a new template with a non-blank name, so that only the given
// overrides decide acceptance. Texts are applied in order, then the kind and the two-hole
// direction, so a later entry for the same field wins.
TemplateEditorState filled(std::initializer_list<std::pair<Field, const char *>> texts,
                           SupportKind kind = SupportKind::plate, bool vertical = false)
{
    // Without an edited template the fields start from the defaults, and saving generates a new
    // id.
    TemplateEditorState state(MeasureUnit::mm, std::nullopt);
    state.setText(TemplateEditorState::name, QStringLiteral("Platine 4T"));
    for (const auto &[field, text] : texts)
        state.setText(field, QString::fromUtf8(text));
    state.setKind(kind);
    state.setTwoHolesVertical(vertical);
    return state;
}

} // namespace

TEST(TemplateEditorState, ANewTemplateStartsFromTheDefaultsInTheDisplayUnit)
{
    const TemplateEditorState mm(MeasureUnit::mm, std::nullopt);
    EXPECT_EQ(mm.text(TemplateEditorState::length), QStringLiteral("200"));
    EXPECT_EQ(mm.text(TemplateEditorState::width), QStringLiteral("120"));
    EXPECT_EQ(mm.text(TemplateEditorState::thickness), QStringLiteral("10"));
    EXPECT_EQ(mm.text(TemplateEditorState::holeCount), QStringLiteral("4"));
    EXPECT_EQ(mm.text(TemplateEditorState::holeDiameter), QStringLiteral("12"));
    EXPECT_EQ(mm.text(TemplateEditorState::spacingX), QStringLiteral("140"));
    EXPECT_EQ(mm.text(TemplateEditorState::spacingY), QStringLiteral("70"));
    EXPECT_EQ(mm.text(TemplateEditorState::supportHeight), QStringLiteral("900"));
    EXPECT_EQ(mm.text(TemplateEditorState::pipeDiameter), QStringLiteral("114.3"));
    EXPECT_EQ(mm.kind(), SupportKind::plate);
    EXPECT_FALSE(mm.editing());

    const TemplateEditorState inches(MeasureUnit::inch, std::nullopt);
    // Four decimals at most; left as shown, a length keeps its exact value.
    EXPECT_EQ(inches.text(TemplateEditorState::length), QStringLiteral("7.874"));
    // 900 mm / 25.4 = 35.43307…, rounded to four decimals.
    EXPECT_EQ(inches.text(TemplateEditorState::supportHeight), QStringLiteral("35.4331"));
    EXPECT_EQ(inches.text(TemplateEditorState::holeCount), QStringLiteral("4"));
    // The preview gives back exactly 200 mm rather than converting the rounded 7.874, which would
    // give 7.874 × 25.4 = 199.9996.
    const SupportTemplate preview = inches.previewTemplate();
    EXPECT_NEAR(preview.lengthMm, 200, 1e-6);
    EXPECT_NEAR(preview.pipeDiameterMm, 114.3, 1e-6);
    // Saved untouched, the rounded texts give back the exact lengths; typed, what was typed.
    TemplateEditorState saved(MeasureUnit::inch, std::nullopt);
    saved.setText(TemplateEditorState::name, QStringLiteral("T"));
    // A typed 5 in becomes 5 × 25.4 = 127 mm, while the untouched length still saves as exactly
    // 200.
    saved.setText(TemplateEditorState::width, QStringLiteral("5"));
    const std::optional<SupportTemplate> t = saved.submit(QStringLiteral("refused"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->lengthMm, 200);
    EXPECT_EQ(t->widthMm, 127);
}

TEST(TemplateEditorState, EditingKeepsTheIdAndReadsTheTwoHoleDirection)
{
    SupportTemplate t;
    t.id = QStringLiteral("template-1");
    t.name = QStringLiteral("Deux trous");
    t.lengthMm = 150;
    t.widthMm = 80;
    t.thicknessMm = 8;
    t.holeCount = 2;
    t.holeDiameterMm = 10;
    // Two holes with only spacingY set is the pattern read as a vertical pair.
    t.spacingXmm = 0;
    t.spacingYmm = 50;
    TemplateEditorState state(MeasureUnit::mm, t);
    EXPECT_TRUE(state.twoHolesVertical());
    EXPECT_EQ(state.previewTemplate().id, QStringLiteral("template-1"));
    // Submitting an edited template keeps its id instead of generating one, and both spacings come
    // back as stored.
    const std::optional<SupportTemplate> saved = state.submit(kRefused);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, QStringLiteral("template-1"));
    EXPECT_EQ(saved->spacingXmm, 0);
    EXPECT_EQ(saved->spacingYmm, 50);

    t.spacingXmm = 40; // both spacings: not a vertical pair
    EXPECT_FALSE(TemplateEditorState(MeasureUnit::mm, t).twoHolesVertical());
}

TEST(TemplateEditorState, SubmissionChecks)
{
    struct Case
    {
        const char *name;
        TemplateEditorState state;
        bool accepted;
    };
    // The cases mark the rules. A name must be non-blank after trimming, a comma counts as a
    // decimal separator, and a hole diameter is needed even with no holes. Hole counts of 0 and 24
    // pass, while 30 and 2.5 fail. Each length has an upper limit, with cases at the limit and
    // just past it. For a vertical pair only the shown spacingY is checked.
    QList<Case> cases{
        {"defaults", filled({}), true},
        {"empty name", filled({{TemplateEditorState::name, "   "}}), false},
        {"cleared length", filled({{TemplateEditorState::length, ""}}), false},
        {"zero thickness", filled({{TemplateEditorState::thickness, "0"}}), false},
        {"comma decimals", filled({{TemplateEditorState::width, "120,5"}}), true},
        {"no holes", filled({{TemplateEditorState::holeCount, "0"}}), true},
        {"no holes still needs a diameter",
         filled({{TemplateEditorState::holeCount, "0"}, {TemplateEditorState::holeDiameter, "0"}}),
         false},
        {"24 holes", filled({{TemplateEditorState::holeCount, "24"}}), true},
        {"30 holes", filled({{TemplateEditorState::holeCount, "30"}}), false},
        {"half a hole", filled({{TemplateEditorState::holeCount, "2.5"}}), false},
        {"negative spacing", filled({{TemplateEditorState::spacingX, "-1"}}), false},
        {"plate with a cleared saddle height", filled({{TemplateEditorState::supportHeight, ""}}),
         false},
        {"saddle with zero pipe",
         filled({{TemplateEditorState::pipeDiameter, "0"}}, SupportKind::pipeSaddle), false},
        {"two holes, vertical, shown spacing zero",
         filled({{TemplateEditorState::holeCount, "2"}, {TemplateEditorState::spacingY, "0"}},
                SupportKind::plate, true),
         false},
        {"two holes, vertical, hidden spacing bad",
         filled({{TemplateEditorState::holeCount, "2"}, {TemplateEditorState::spacingX, "x"}},
                SupportKind::plate, true),
         true},
        // The upper limits, at and just past them (millimetres).
        {"plate of 10 m", filled({{TemplateEditorState::length, "10000"}}), true},
        {"plate past 10 m", filled({{TemplateEditorState::length, "10000.1"}}), false},
        {"plate of 999999999", filled({{TemplateEditorState::width, "999999999"}}), false},
        {"thickness past 1 m", filled({{TemplateEditorState::thickness, "1001"}}), false},
        {"hole of 500", filled({{TemplateEditorState::holeDiameter, "500"}}), true},
        {"hole past 500", filled({{TemplateEditorState::holeDiameter, "501"}}), false},
        {"spacing past 10 m", filled({{TemplateEditorState::spacingY, "10001"}}), false},
        {"saddle of 10 m",
         filled({{TemplateEditorState::supportHeight, "10000"}}, SupportKind::pipeSaddle), true},
        {"saddle 100 km tall",
         filled({{TemplateEditorState::supportHeight, "99999999"}}, SupportKind::pipeSaddle),
         false},
        {"plate ignores a huge saddle height",
         filled({{TemplateEditorState::supportHeight, "99999999"}}), true},
        {"pipe past 3 m",
         filled({{TemplateEditorState::pipeDiameter, "3001"}}, SupportKind::pipeSaddle), false},
    };
    // By reference, because submit() leaves its error text on the state that the second
    // expectation reads.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SupportTemplate> result = c.state.submit(kRefused);
        EXPECT_EQ(result.has_value(), c.accepted);
        EXPECT_EQ(c.state.errorText(), c.accepted ? QString() : kRefused);
    }
}

TEST(TemplateEditorState, ARefusalNamesEveryFieldAtFaultInThePanelsOrder)
{
    struct Case
    {
        const char *name;
        TemplateEditorState state;
        // The fields expected in faults(), in the order the panel shows them rather than the order
        // the checks run.
        QList<Field> faults;
    };
    QList<Case> cases{
        {"accepted", filled({}), {}},
        {"empty name and zero thickness",
         filled({{TemplateEditorState::name, " "}, {TemplateEditorState::thickness, "0"}}),
         {TemplateEditorState::name, TemplateEditorState::thickness}},
        {"hole count before the saddle height it is shown after",
         filled({{TemplateEditorState::holeCount, "30"}, {TemplateEditorState::supportHeight, "0"}},
                SupportKind::pipeSaddle),
         {TemplateEditorState::supportHeight, TemplateEditorState::holeCount}},
        {"two holes, vertical, shown spacing zero",
         filled({{TemplateEditorState::holeCount, "2"}, {TemplateEditorState::spacingY, "0"}},
                SupportKind::plate, true),
         {TemplateEditorState::spacingY}},
        {"a saddle 100 km tall: only its height, not the valid pipe",
         filled({{TemplateEditorState::supportHeight, "99999999"}}, SupportKind::pipeSaddle),
         {TemplateEditorState::supportHeight}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The returned template is ignored; only the fault list left on the state is compared, and
        // it is empty for an accepted state.
        c.state.submit(kRefused);
        EXPECT_EQ(c.state.faults(), c.faults);
    }
}

TEST(TemplateEditorState, TheSavedTemplateFollowsKindAndTwoHoleDirection)
{
    // Starts as a saddle so that the saddle fields hold values before the switch back to plate.
    TemplateEditorState plate = filled({}, SupportKind::pipeSaddle);
    plate.setKind(SupportKind::plate); // switched back: the saddle values are not kept
    const std::optional<SupportTemplate> p = plate.submit(kRefused);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->supportHeightMm, 0);
    EXPECT_EQ(p->pipeDiameterMm, 0);
    // A new template gets a generated id with this prefix.
    EXPECT_TRUE(p->id.startsWith(QStringLiteral("template-")));

    TemplateEditorState saddle = filled({}, SupportKind::pipeSaddle);
    const std::optional<SupportTemplate> s = saddle.submit(kRefused);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->supportHeightMm, 900);
    EXPECT_DOUBLE_EQ(s->pipeDiameterMm, 114.3);

    TemplateEditorState vertical
        = filled({{TemplateEditorState::holeCount, "2"}}, SupportKind::plate, true);
    const std::optional<SupportTemplate> v = vertical.submit(kRefused);
    ASSERT_TRUE(v);
    // A vertical pair saves spacingX as 0 and keeps spacingY at its default of 70.
    EXPECT_EQ(v->spacingXmm, 0);
    EXPECT_EQ(v->spacingYmm, 70);

    TemplateEditorState horizontal = filled({{TemplateEditorState::holeCount, "2,0"}});
    EXPECT_FALSE(horizontal.twoHoles()); // "2,0" is not the plain integer 2
}

TEST(TemplateEditorState, ThePreviewNeverStopsOnTypingMistakes)
{
    // Each unusable text falls back to its default in the preview: the empty length, the
    // non-numeric width, the negative spacing and the infinite diameter.
    const SupportTemplate t = filled({{TemplateEditorState::length, ""},
                                      {TemplateEditorState::width, "abc"},
                                      {TemplateEditorState::holeCount, "30"},
                                      {TemplateEditorState::spacingY, "-3"},
                                      {TemplateEditorState::holeDiameter, "inf"}})
                                  .previewTemplate();
    EXPECT_EQ(t.lengthMm, 200);
    EXPECT_EQ(t.widthMm, 120);
    EXPECT_EQ(t.holeCount, 30); // drawn (the hole layout keeps what fits), refused on saving
    EXPECT_EQ(t.spacingYmm, 70);
    EXPECT_EQ(t.holeDiameterMm, 12);
    // Preview templates carry the id "preview" rather than the edited or generated id.
    EXPECT_EQ(t.id, QStringLiteral("preview"));
    // A count far too large for an int is capped at 1000000 in the preview instead of failing.
    EXPECT_EQ(filled({{TemplateEditorState::holeCount, "1e300"}}).previewTemplate().holeCount,
              1000000);
}

// Opens editors on a 1200 × 800 PageStack over an empty base page. depth() counts the editors
// above that page: 1 while one is open, 0 once it has closed.
class TemplateEditorPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pages.resize(1200, 800);
        pages.setBasePage(new QWidget());
        pages.show();
    }
    // Each call pushes a fresh editor and overwrites result with that editor's future.
    TemplateEditor *open(std::optional<SupportTemplate> edited = std::nullopt)
    {
        result = TemplateEditor::open(pages, MeasureUnit::mm, std::move(edited),
                                      TavolTheme::anthracite());
        // The top page is the editor just pushed; qobject_cast gives nullptr if the top page is
        // some other widget.
        return qobject_cast<TemplateEditor *>(pages.topPage());
    }
    // Selecting everything first makes the typed text replace the old one; an empty text therefore
    // just clears the field.
    static void type(FloatingLabelField *field, const QString &text)
    {
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
    }
    PageStack pages;
    QFuture<std::optional<SupportTemplate>> result;
};

TEST_F(TemplateEditorPage, KindAndHoleCountShowTheirFieldsAsTheyAreTyped)
{
    TemplateEditor *editor = open();
    ASSERT_NE(editor, nullptr);
    // At 1200 px the editor uses its wide layout.
    EXPECT_TRUE(editor->isWide());
    EXPECT_FALSE(editor->field(TemplateEditorState::supportHeight)->isVisible());
    editor->kindSwitch()->segment(int(SupportKind::pipeSaddle))->click();
    EXPECT_TRUE(editor->field(TemplateEditorState::supportHeight)->isVisible());
    EXPECT_EQ(editor->field(TemplateEditorState::pipeDiameter)->text(), QStringLiteral("114.3"));
    EXPECT_EQ(editor->preview()->supportTemplate().kind, SupportKind::pipeSaddle);

    // A count of exactly 2 shows the orientation switch in its horizontal state, with spacingX
    // shown and spacingY hidden; segment 1 swaps the two fields.
    type(editor->field(TemplateEditorState::holeCount), QStringLiteral("2"));
    EXPECT_TRUE(editor->orientationSwitch()->isVisible());
    EXPECT_TRUE(editor->field(TemplateEditorState::spacingX)->isVisible());
    EXPECT_FALSE(editor->field(TemplateEditorState::spacingY)->isVisible());
    editor->orientationSwitch()->segment(1)->click();
    EXPECT_FALSE(editor->field(TemplateEditorState::spacingX)->isVisible());
    EXPECT_TRUE(editor->field(TemplateEditorState::spacingY)->isVisible());
    // "2,0" is not the plain integer 2, so the switch hides again.
    type(editor->field(TemplateEditorState::holeCount), QStringLiteral("2,0"));
    EXPECT_FALSE(editor->orientationSwitch()->isVisible());

    // A cleared length leaves the preview on its 200 mm default.
    type(editor->field(TemplateEditorState::length), QString());
    EXPECT_EQ(editor->preview()->supportTemplate().lengthMm, 200);
}

TEST_F(TemplateEditorPage, SaveAnswersTheTemplateAndARefusalKeepsThePageOpen)
{
    TemplateEditor *editor = open();
    editor->saveButton()->click(); // no name yet
    EXPECT_EQ(pages.topPage(), editor);
    // The refusal leaves the editor on top and shows the error label, so the user can correct and
    // retry.
    EXPECT_FALSE(editor->errorLabel()->isHidden());
    type(editor->field(TemplateEditorState::name), QStringLiteral("Platine 300"));
    // Return in a field saves like the save button does. The future finishes through the event
    // loop, hence the wait.
    QTest::keyClick(editor->field(TemplateEditorState::name)->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
    ASSERT_TRUE(result.result().has_value());
    EXPECT_EQ(result.result()->name, QStringLiteral("Platine 300"));
}

TEST_F(TemplateEditorPage, TextsSetThroughTheAccessibilityInterfaceAreWhatIsSaved)
{
    TemplateEditor *editor = open();
    using tavolune::testing::setTextAccessibly;
    // The text goes in through the accessibility text interface instead of key events, and the
    // state must still see each change.
    setTextAccessibly(editor->field(TemplateEditorState::name)->lineEdit(),
                      QStringLiteral("Platine vocale"));
    setTextAccessibly(editor->field(TemplateEditorState::length)->lineEdit(),
                      QStringLiteral("333"));
    setTextAccessibly(editor->field(TemplateEditorState::holeCount)->lineEdit(),
                      QStringLiteral("2"));
    // The page follows at once, as it does for typing.
    EXPECT_TRUE(editor->orientationSwitch()->isVisible());
    EXPECT_EQ(editor->preview()->supportTemplate().lengthMm, 333);
    editor->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
    ASSERT_TRUE(result.result().has_value());
    EXPECT_EQ(result.result()->name, QStringLiteral("Platine vocale"));
    EXPECT_EQ(result.result()->lengthMm, 333);
    EXPECT_EQ(result.result()->holeCount, 2);
}

TEST_F(TemplateEditorPage, ClosingAnswersNothingAndNarrowWindowsStackThePreview)
{
    SupportTemplate t;
    t.id = QStringLiteral("template-7");
    t.name = QStringLiteral("Existant");
    t.lengthMm = 300;
    t.widthMm = 200;
    t.thicknessMm = 10;
    t.holeCount = 4;
    t.holeDiameterMm = 12;
    t.spacingXmm = 200;
    t.spacingYmm = 100;
    TemplateEditor *editor = open(t);
    // 919 px is narrow and 920 px is wide, so the layout changes between the two. When narrow, the
    // preview is stacked and its drawing box is expected to be 390 px tall.
    pages.resize(919, 800);
    EXPECT_FALSE(editor->isWide());
    EXPECT_EQ(editor->preview()->drawingBox()->height(), 390);
    pages.resize(920, 800);
    EXPECT_TRUE(editor->isWide());
    // Closing an unchanged editor of an existing template finishes the future with no value.
    editor->closeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
    EXPECT_FALSE(result.result().has_value());
}

TEST(TemplateEditorState, ChangedOnlyWhileSomethingDiffersFromTheStart)
{
    TemplateEditorState state(MeasureUnit::mm, std::nullopt);
    EXPECT_FALSE(state.changed());
    // Kept so that the undo restores the exact starting text, not an equivalent one.
    const QString length = state.text(TemplateEditorState::length);
    const struct
    {
        const char *what;
        std::function<void(TemplateEditorState &)> change;
        std::function<void(TemplateEditorState &)> undo;
    } cases[] = {
        {"text", [](auto &s) { s.setText(TemplateEditorState::length, QStringLiteral("250")); },
         [length](auto &s) {
             s.setText(TemplateEditorState::length, length);
         }},
        {"kind", [](auto &s) { s.setKind(SupportKind::pipeSaddle); },
         [](auto &s) {
             s.setKind(SupportKind::plate);
         }},
        {"direction", [](auto &s) { s.setTwoHolesVertical(true); },
         [](auto &s) {
             s.setTwoHolesVertical(false);
         }},
    };
    // The cases run in turn on one state. After each undo, changed() must be false again, so it
    // compares against the starting values rather than recording that an edit happened.
    for (const auto &c : cases) {
        c.change(state);
        EXPECT_TRUE(state.changed()) << c.what;
        c.undo(state);
        EXPECT_FALSE(state.changed()) << c.what;
    }
}

namespace {

// Finds the discard question among the top-level windows by its object name, counting it only
// while it is visible; returns nullptr when none is shown.
QWidget *discardQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("discardChangesDialog") && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

// The close button and Escape close an untouched editor at once; after a change they ask, and
// only "Abandonner" drops the edits. Escape never goes on to the page stack unasked.
TEST_F(TemplateEditorPage, ClosingAfterAChangeAsksFirst)
{
    const struct
    {
        const char *how;
        std::function<void(TemplateEditor &)> leave;
    } ways[] = {
        {"close button",
         [](TemplateEditor &e) {
             e.closeButton()->click();
         }},
        {"Escape",
         [](TemplateEditor &e) {
             QTest::keyClick(e.field(TemplateEditorState::name)->lineEdit(), Qt::Key_Escape);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        // An untouched editor: leaving finishes the future at once, asks nothing and pops the
        // page.
        TemplateEditor *editor = open();
        way.leave(*editor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
        EXPECT_EQ(discardQuestion(), nullptr);
        EXPECT_EQ(pages.depth(), 0);

        // A second editor, this time with a typed name, so leaving must raise the question
        // instead.
        editor = open();
        type(editor->field(TemplateEditorState::name), QStringLiteral("Platine neuve"));
        way.leave(*editor);
        QWidget *question = discardQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), QStringLiteral("Abandonner les modifications ?"));
        auto *keep = question->findChild<QPushButton *>(QStringLiteral("keepEditingButton"));
        ASSERT_NE(keep, nullptr);
        EXPECT_EQ(keep->text(), QStringLiteral("Continuer la saisie"));
        // Keep editing is the default button, so pressing Enter on the question keeps the edits.
        EXPECT_TRUE(keep->isDefault());
        keep->click();
        EXPECT_TRUE(QTest::qWaitFor([] { return discardQuestion() == nullptr; }, 2000));
        QApplication::processEvents(); // the answer reaches the editor
        // The editor is still pushed, its future is still pending, and the typed name is intact.
        EXPECT_EQ(pages.depth(), 1);
        EXPECT_FALSE(result.isFinished());
        EXPECT_EQ(editor->field(TemplateEditorState::name)->text(),
                  QStringLiteral("Platine neuve"));

        way.leave(*editor);
        question = discardQuestion();
        ASSERT_NE(question, nullptr);
        // Only the discard button finishes the future with no value and pops the editor.
        question->findChild<QPushButton *>(QStringLiteral("discardChangesButton"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
        EXPECT_FALSE(result.result().has_value());
        EXPECT_EQ(pages.depth(), 0);
    }
}

TEST_F(TemplateEditorPage, TheEmptyNameFieldTakesAClickAndEveryFieldIsNamedByItsLabel)
{
    TemplateEditor *editor = open();
    // The window must be active for the click to move keyboard focus.
    QApplication::setActiveWindow(&pages);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    tavolune::testing::expectFieldsNamedByTheirLabels(editor);
    FloatingLabelField *name = editor->field(TemplateEditorState::name);
    // Focus is put elsewhere first, so the click itself has to move it to the name.
    editor->field(TemplateEditorState::length)->lineEdit()->setFocus();
    // Clicks whatever child lies at the centre of the empty field; the field must pass that click
    // on to its line edit.
    tavolune::testing::clickCentreOf(name);
    ASSERT_EQ(QApplication::focusWidget(), name->lineEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(name->text(), QStringLiteral("abc"));
    // Typed text reaches the state as well as the widget.
    EXPECT_EQ(editor->state().text(TemplateEditorState::name), QStringLiteral("abc"));
}

TEST_F(TemplateEditorPage, ARefusalIsShownSpokenAndPointsAtTheFirstFieldAtFault)
{
    // Short enough that the message under the drilling pattern starts out of sight.
    pages.resize(1200, 480);
    TemplateEditor *editor = open();
    QApplication::setActiveWindow(&pages);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    // The zero thickness together with the missing name gives two faults, with the name first in
    // panel order.
    type(editor->field(TemplateEditorState::thickness), QStringLiteral("0"));
    editor->saveButton()->click(); // no name either

    QLabel *message = editor->errorLabel();
    const QString text = message->text();
    EXPECT_FALSE(text.isEmpty());
    // Scrolling the message into view can take several event rounds, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tavolune::testing::shownInViewport(message); }, 2000));
    FloatingLabelField *name = editor->field(TemplateEditorState::name);
    // Focus lands on the first field at fault.
    EXPECT_EQ(QApplication::focusWidget(), name->lineEdit());
    EXPECT_TRUE(name->hasFault());
    EXPECT_TRUE(editor->field(TemplateEditorState::thickness)->hasFault());
    EXPECT_FALSE(editor->field(TemplateEditorState::length)->hasFault());
    // The name tells the general message; the thickness what it may hold, in the display unit.
    EXPECT_EQ(name->lineEdit()->accessibleDescription(),
              tavolune::Strings::of(editor)(QStringLiteral("templateValidation")));
    const QString thicknessReason
        = editor->field(TemplateEditorState::thickness)->lineEdit()->accessibleDescription();
    // The thickness reason ends with its upper limit in the display unit, which is millimetres
    // here.
    EXPECT_TRUE(thicknessReason.endsWith(QStringLiteral("1000 mm.")))
        << thicknessReason.toStdString();
    EXPECT_TRUE(text.contains(thicknessReason));

    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(message);
    ASSERT_NE(said, nullptr);
    // The label is exposed as an alert whose name is the message text, so assistive tools can
    // announce it.
    EXPECT_EQ(said->role(), QAccessible::AlertMessage);
    EXPECT_EQ(said->text(QAccessible::Name), text);

    // Typing corrects the name's mark only; a valid save closes the page.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Platine"));
    EXPECT_FALSE(name->hasFault());
    EXPECT_TRUE(message->isVisible());
    // With both faults corrected, the save is accepted and the future answers a template.
    type(editor->field(TemplateEditorState::thickness), QStringLiteral("8"));
    editor->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
    EXPECT_TRUE(result.result().has_value());
}
