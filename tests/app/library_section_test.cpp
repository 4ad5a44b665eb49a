/*
 * Tests the template library at two levels. First come TemplateLibraryState's static helpers: the
 * column count for a width and the description lines in the display unit. Then comes
 * LibrarySection inside a running app, built by a fixture that opens it at a chosen width and
 * waits for the templates to load. Through it the tests cover cards painted by a single view,
 * leaving the editor without saving, creating a template and hitting a duplicate name, deleting
 * after a confirmation, the card grid at several widths, and the accessibility interface of the
 * cards. Several tests read the store directly to confirm that what the list shows is what was
 * stored.
 */
#include "app/editors/template_editor.h"
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/library/library_section.h"
#include "app/shell/library/template_library_state.h"
#include "app/shell/library/template_list.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "l10n/strings.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_test_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// A plate with four holes. Only length, width, thickness, hole count and hole diameter appear in
// the descriptions checked below.
SupportTemplate plateTemplate()
{
    SupportTemplate t;
    t.id = QStringLiteral("t1");
    t.name = QStringLiteral("Platine 200");
    t.lengthMm = 200;
    t.widthMm = 150;
    t.thicknessMm = 10;
    t.holeCount = 4;
    t.holeDiameterMm = 12;
    t.spacingXmm = 140;
    t.spacingYmm = 90;
    return t;
}

} // namespace

TEST(TemplateLibraryState, ColumnsByWidth)
{
    // The breakpoints are 680 for two columns and 1050 for three. Widths on either side of each
    // are checked, and a width of 0 still gives one column.
    const QList<std::pair<int, int>> cases{{679, 1}, {680, 2}, {1049, 2}, {1050, 3}, {0, 1}};
    for (const auto &[width, columns] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(TemplateLibraryState::columnsFor(width), columns);
    }
}

TEST(TemplateLibraryState, DescriptionsInTheDisplayUnit)
{
    // A pipe saddle gets an extra first line with its height and pipe diameter. The plate line
    // follows unchanged.
    SupportTemplate saddle = plateTemplate();
    saddle.kind = SupportKind::pipeSaddle;
    saddle.supportHeightMm = 900;
    saddle.pipeDiameterMm = 114.3;
    struct Case
    {
        const char *name;
        SupportTemplate t;
        MeasureUnit unit;
        QStringList lines;
    };
    const QList<Case> cases{
        {"plate in mm",
         plateTemplate(),
         MeasureUnit::mm,
         {QStringLiteral("200 × 150 × 10 mm · 4 trous · Ø 12 mm")}},
        {"plate in inches",
         plateTemplate(),
         MeasureUnit::inch,
         {QStringLiteral("7.87 × 5.91 × 0.39 in · 4 trous · Ø 0.47 in")}},
        {"saddle on two lines",
         saddle,
         MeasureUnit::mm,
         {QStringLiteral("Support tuyauterie · H 900 mm · Tube Ø 114.3 mm"),
          QStringLiteral("200 × 150 × 10 mm · 4 trous · Ø 12 mm")}},
    };
    const Strings french = Strings::load(QStringLiteral("fr"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemplateLibraryState::describe(c.t, c.unit, french), c.lines);
    }
    // An English interface reads the same figures in its own words.
    EXPECT_EQ(TemplateLibraryState::describe(saddle, MeasureUnit::mm,
                                             Strings::load(QStringLiteral("en"))),
              (QStringList{QStringLiteral("Pipe support · H 900 mm · Pipe Ø 114.3 mm"),
                           QStringLiteral("200 × 150 × 10 mm · 4 holes · Ø 12 mm")}));
}

class LibrarySectionTest : public ::testing::Test
{
protected:
    // Builds a fresh app at the given width, which replaces any earlier fixture, and switches to
    // section 1. It returns null if the app fails to start or that section is not a
    // LibrarySection. The result of the load wait is not checked here, so tests go on to assert on
    // the list themselves.
    LibrarySection *open(int width = 1280)
    {
        fixture = std::make_unique<AppFixture>(QSize(width, 900));
        if (!fixture->start())
            return nullptr;
        fixture->app().shell()->setSection(1);
        auto *section = qobject_cast<LibrarySection *>(fixture->app().shell()->currentSection());
        if (section) {
            fixture->settle([section] {
                return section->state()->load() == TemplateLibraryState::Load::loaded;
            });
        }
        return section;
    }
    TemplateEditor *topEditor()
    {
        // Null when the page on top of the stack is not a template editor, for example after it
        // was closed.
        return qobject_cast<TemplateEditor *>(fixture->app().pageStack()->topPage());
    }
    std::unique_ptr<AppFixture> fixture;
};

TEST_F(LibrarySectionTest, ListsTheSeededTemplatesAsPaintedCards)
{
    LibrarySection *section = open();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->shownPanel(), section->list());
    const int count = section->list()->model()->rowCount();
    EXPECT_GT(count, 0);
    EXPECT_EQ(section->state()->templates().size(), count);
    // One view for every card: no widget per template.
    EXPECT_TRUE(section->list()->findChildren<QLabel *>().isEmpty());
    const QModelIndex first = section->list()->model()->index(0, 0);
    EXPECT_TRUE(first.data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(section->state()->templates().first().name));
}

TEST_F(LibrarySectionTest, LeavingTheEditorWithoutSavingChangesNothing)
{
    LibrarySection *section = open();
    ASSERT_NE(section, nullptr);
    const QList<SupportTemplate> before = section->state()->templates();
    // Making the first row current and pressing Return is the keyboard path into the editor for
    // that template.
    section->list()->setCurrentIndex(section->list()->model()->index(0, 0));
    QTest::keyClick(section->list(), Qt::Key_Return);
    TemplateEditor *editor = topEditor();
    ASSERT_NE(editor, nullptr);
    editor->field(TemplateEditorState::name)->lineEdit()->setText(QStringLiteral("Autre"));
    editor->closeButton()->click();
    // The edit is dropped only once the question is answered so.
    QWidget *question = nullptr;
    ASSERT_TRUE(fixture->settle([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == QStringLiteral("discardChangesDialog"))
                question = w;
        }
        return question != nullptr;
    }));
    // While the discard question is open the editor stays on the stack and nothing has been
    // dropped yet.
    EXPECT_EQ(fixture->app().pageStack()->depth(), 1);
    question->findChild<QPushButton *>(QStringLiteral("discardChangesButton"))->click();
    ASSERT_TRUE(fixture->settle([&] { return fixture->app().pageStack()->depth() == 0; }));
    // Read back from the store to prove the edited name was never written.
    const QList<SupportTemplate> after = await(fixture->app().state().store()->supportTemplates());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.first().name, before.first().name);
}

TEST_F(LibrarySectionTest, CreatingAddsACardAndADuplicateNameShowsTheNotice)
{
    LibrarySection *section = open();
    ASSERT_NE(section, nullptr);
    const int before = section->list()->model()->rowCount();
    const QString existing = section->state()->templates().first().name;

    const auto create = [&](const QString &name) {
        // Passing nullopt opens the editor for a new template.
        section->editTemplate(std::nullopt);
        TemplateEditor *editor = topEditor();
        ASSERT_NE(editor, nullptr);
        editor->field(TemplateEditorState::name)->lineEdit()->setText(name);
        // setText alone does not emit textEdited, which Qt raises only for user edits, so the test
        // emits it itself to reach whatever reacts to typing.
        emit editor->field(TemplateEditorState::name)->lineEdit()->textEdited(name);
        editor->saveButton()->click();
    };
    create(QStringLiteral("Platine maison"));
    ASSERT_TRUE(
        fixture->settle([&] { return section->list()->model()->rowCount() == before + 1; }));

    // A second template with the first one's name must fail to save. The failure shows as the
    // notice bar's save error, and the row count stays at one more than before.
    create(existing);
    NoticeBar *notice = fixture->app().noticeBar();
    ASSERT_TRUE(fixture->settle([&] { return notice->isVisible(); }));
    EXPECT_EQ(notice->text(), fixture->app().strings()(QStringLiteral("templateSaveError")));
    EXPECT_EQ(section->list()->model()->rowCount(), before + 1);
}

TEST_F(LibrarySectionTest, DeletingAsksFirst)
{
    LibrarySection *section = open();
    ASSERT_NE(section, nullptr);
    const int before = section->list()->model()->rowCount();
    const SupportTemplate first = section->state()->templates().first();
    // Cancels first and then confirms, on the same template. Cancelling must leave it in place so
    // that the confirmed pass can delete it.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        section->deleteTemplate(first);
        QDialog *dialog = nullptr;
        ASSERT_TRUE(fixture->settle([&] {
            dialog = section->findChild<QDialog *>();
            return dialog && dialog->isVisible();
        }));
        // The guarded pointer goes null once the dialog is destroyed, which is how the test knows
        // the answer has been handled.
        QPointer<QDialog> answered = dialog;
        const Strings &strings = fixture->app().strings();
        QPushButton *remove = nullptr;
        QPushButton *cancel = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == strings(QStringLiteral("delete")))
                remove = button;
            else if (button->text() == strings(QStringLiteral("cancel")))
                cancel = button;
        }
        expectPlatformDialogActions(remove, cancel);
        ASSERT_TRUE(remove && cancel);
        QTest::mouseClick(confirm ? remove : cancel, Qt::LeftButton);
        // The wait ends when the dialog object is deleted, not merely hidden.
        ASSERT_TRUE(fixture->settle([&] { return answered.isNull(); }));
        // A delete, had one been sent, runs on the store's one worker before this reading.
        const int stored = int(await(fixture->app().state().store()->supportTemplates()).size());
        EXPECT_EQ(stored, confirm ? before - 1 : before);
        if (confirm) {
            ASSERT_TRUE(fixture->settle(
                [&] { return section->list()->model()->rowCount() == before - 1; }));
        }
    }
}

TEST_F(LibrarySectionTest, CardsFillTheColumnsTheWidthAllows)
{
    LibrarySection *section = open();
    ASSERT_NE(section, nullptr);
    TemplateListView *list = section->list();
    // Four more templates guarantee enough rows to fill a first row of three columns.
    for (int i = 0; i < 4; ++i) {
        SupportTemplate t;
        t.id = QStringLiteral("extra-%1").arg(i);
        t.name = QStringLiteral("Extra %1").arg(i);
        t.lengthMm = 100;
        t.widthMm = 100;
        t.thicknessMm = 5;
        t.holeDiameterMm = 10;
        section->state()->saveTemplate(t);
    }
    ASSERT_TRUE(fixture->settle([&] { return list->model()->rowCount() >= 4; }));
    for (const int width : {679, 680, 1049, 1050, 1300}) {
        SCOPED_TRACE(width);
        // Processing events after the resize lets the view lay out again before its columns are
        // read.
        list->resize(width, list->height());
        QApplication::processEvents();
        // Computed from the viewport's width rather than the list's, since the frame and scroll
        // bar take part of the list's width.
        const int columns = TemplateLibraryState::columnsFor(list->viewport()->width());
        EXPECT_EQ(list->columns(), columns);
        // The first row holds exactly that many cards, 16 apart, the last one flush right.
        int inFirstRow = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            inFirstRow += list->cardRect(row).top() == list->cardRect(0).top() ? 1 : 0;
        EXPECT_EQ(inFirstRow, columns);
        if (columns > 1) {
            // QRect::right() is left plus width minus 1, so the gap is left(1) minus right(0)
            // minus 1. For example, a first card spanning 0..299 and a second starting at 316
            // gives 316 minus 299 minus 1, which is 16.
            EXPECT_EQ(list->cardRect(1).left() - list->cardRect(0).right() - 1, 16);
            // A tolerance of one pixel per column allows for rounding when the width is shared
            // among the cards.
            EXPECT_NEAR(list->cardRect(columns - 1).right() + 1, list->viewport()->width(),
                        columns);
        }
    }
}

TEST_F(LibrarySectionTest, TheAccessibilityInterfaceNamesTheCardsAndPressingOneEditsIt)
{
    LibrarySection *section = open();
    ASSERT_NE(section, nullptr);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(section->list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // One accessible child per stored template, even though no widget exists for any card.
    ASSERT_EQ(list->childCount(), section->state()->templates().size());
    QAccessibleInterface *card = list->child(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role(), QAccessible::ListItem);
    EXPECT_EQ(card->text(QAccessible::Name), section->state()->templates().first().name);
    EXPECT_FALSE(card->text(QAccessible::Description).isEmpty());
    QAccessibleActionInterface *actions = card->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Cards offer a menu action, and pressing one opens the editor for that template.
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    TemplateEditor *editor = topEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->field(TemplateEditorState::name)->text(),
              section->state()->templates().first().name);
    // Closed without edits, so no discard question is expected.
    editor->closeButton()->click();
}
