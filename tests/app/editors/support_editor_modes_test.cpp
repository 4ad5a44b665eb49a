/*
 * Tests of the support editor dialog's modes and keyboard use. Custom plate versus library
 * template, and pipe saddle versus plate, decide which fields are shown and what submit() builds.
 * Each case opens a fresh dialog through the fixture helpers and changes it by typing, clicking or
 * arrow keys. It then checks visibility, form() values or builtSupport(). The keyboard tests also
 * check accessible names, Tab order and the future returned by openSupportEditor.
 */
#include "technical_view/template_painter.h"
#include "tests/app/editors/support_editor_fixture.h"
#include "tests/app/form_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tavolune;
using namespace tavolune::editor_testing;

TEST(SupportEditorHoles, SwitchAndSpacingFieldsFollowTheTypedHoleCount)
{
    struct Case
    {
        const char *name;
        const char *typed;
        bool vertical;
        bool switchShown, spacingXShown, spacingYShown;
    };
    // The horizontal/vertical switch appears only when the typed count reads exactly as the
    // integer 2. "2,0", "2.0" and "25" hide it and show both spacings. A vertical pair shows only
    // the vertical spacing, a horizontal pair only the horizontal one.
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
        // The vertical choice is clicked only where the switch is shown; cases without it keep
        // both spacing fields.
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
    // A 4 typed after the 2 makes "24", and the switch must hide as soon as that key lands.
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

    // Index 1 is the pipe saddle. Its template fills saddle height 800, pipe diameter 114.3 and
    // the default route order 2, and limits the surfaces to the floor alone.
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

    // Switching to custom keeps the template's sizes in the plate fields (length 250, hole
    // diameter 16), so the user starts from them.
    click(d->customChoice());
    EXPECT_FALSE(d->templateChooser()->isVisible());
    EXPECT_FALSE(d->templatePreview()->isVisible());
    EXPECT_FALSE(d->field(F::SaddleHeight)->isVisible());
    EXPECT_EQ(d->surfaceChooser()->count(), 6);
    EXPECT_EQ(d->field(F::PlateLength)->text(), QStringLiteral("250"));
    EXPECT_EQ(d->field(F::HoleDiameter)->text(), QStringLiteral("16"));

    // Back to the library: the chosen pipe saddle is in force again, on the floor.
    d->surfaceChooser()->setFocus();
    // One step down from the floor selects the ceiling in custom mode. Going back to the library
    // must restore the floor and the saddle kind it required.
    QTest::keyClick(d->surfaceChooser(), Qt::Key_Down);
    EXPECT_EQ(d->form().surface(), MountSurface::ceiling);
    click(d->libraryChoice());
    EXPECT_EQ(d->form().kind(), SupportKind::pipeSaddle);
    EXPECT_EQ(d->form().surface(), MountSurface::floor);
    EXPECT_EQ(d->form().model(), QStringLiteral("Berceau DN100"));
    EXPECT_TRUE(d->field(F::SaddleHeight)->isVisible());
    click(d->customChoice());

    // Submitted in custom mode, the saddle-only values come out as zero and the model takes the
    // custom text, even though the sizes came from the saddle.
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
    // The label and X typed earlier must survive two template changes; only the plate data comes
    // from the template.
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
    // With no templates the chooser is never created, and a visible French label says the library
    // is empty.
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
    // Read from the top-right corner of an 8000 × 6000 room, stored x 8000 becomes survey X 8000 −
    // 8000 = 0, and stored y 1500 becomes 6000 − 1500 = 4500.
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
    // The drag is checked on a second dialog so the first keeps its untouched slider. 47 snaps to
    // 45, the nearest multiple of 5.
    dragged->rotationSlider()->setValue(47);
    EXPECT_EQ(dragged->form().rotationDeg(), 45);
    EXPECT_EQ(dragged->rotationSlider()->value(), 45);

    // Only Z was typed. The id, surface, position, notes and the unrounded 12.5° rotation must
    // come back as stored, though the label shows 13°.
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
        // The future is the only answer: Enter finishes it with the built support, Escape with no
        // value.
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
        // Deferred deletes posted by the dialog are flushed by hand so the child search below no
        // longer finds it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<SupportEditorDialog *>(), nullptr);
    }
}

TEST(SupportEditorKeyboard, EveryControlIsNamedAndReachableByTab)
{
    // Library then custom, with two holes, makes template, spacing and switch controls all visible
    // at once for the checks below.
    Opened d = open(newSupportInputs());
    click(d->libraryChoice());
    chooseTemplate(*d, 0);
    click(d->customChoice());
    type(d->field(F::HoleCount), QStringLiteral("2"));

    QList<QWidget *> focusable;
    // Widgets with a focus proxy are skipped because focus goes to the proxy, which is itself in
    // the list.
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
    // Twice as many Tabs as controls, so a full cycle is walked even when it starts in the middle.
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

// Tab runs down the form as it reads, section by section and along each row, whatever the mode
// shows: the route order, at the end of the saddle fields' row, comes after them; the buttons come
// in the order the platform places them.
TEST(SupportEditorKeyboard, TabFollowsTheSectionsInEachMode)
{
    // Expected accessible names per section. In library mode the template chooser takes the place
    // of the plate fields. When editing there is no library choice, and the surface is shown by
    // its description "East wall · X = 8000".
    const QStringList start{QStringLiteral("Support number / reference"),
                            QStringLiteral("Choose from library"), QStringLiteral("Custom support"),
                            QStringLiteral("Floor")};
    const QStringList position{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"),
                               QStringLiteral("Rotation around the plate axis")};
    const QStringList plate{QStringLiteral("Length"), QStringLiteral("Width"),
                            QStringLiteral("Thickness"), QStringLiteral("Number of holes"),
                            QStringLiteral("Hole diameter")};
    const QStringList end{QStringLiteral("Comment (optional)")};
    SupportEditorInputs editing = newSupportInputs();
    editing.support = storedSupport();
    struct Case
    {
        const char *name;
        SupportEditorInputs inputs;
        std::function<void(SupportEditorDialog &)> prepare;
        QStringList order;
    };
    const Case cases[] = {
        {"custom plate", newSupportInputs(), [](SupportEditorDialog &) {},
         start + position + plate
             + QStringList{QStringLiteral("Horizontal spacing"), QStringLiteral("Vertical spacing")}
             + end},
        {"pipe saddle from the library", newSupportInputs(),
         [](SupportEditorDialog &d) {
             click(d.libraryChoice());
             chooseTemplate(d, 1);
         },
         start.mid(0, 3) + QStringList{QStringLiteral("Berceau DN100"), QStringLiteral("Floor")}
             + position
             + QStringList{QStringLiteral("Saddle height"), QStringLiteral("Pipe outside diameter"),
                           QStringLiteral("Route order")}
             + end},
        {"edited vertical pair", editing, [](SupportEditorDialog &) {},
         QStringList{QStringLiteral("Support number / reference"), utf8("East wall · X = 8000")}
             + position + plate
             + QStringList{QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
                           QStringLiteral("Vertical spacing")}
             + end},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened d = open(c.inputs);
        c.prepare(*d);
        QApplication::setActiveWindow(d.dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog.get()));
        tavolune::testing::expectPlatformDialogActions(d->saveButton(), d->cancelButton());
        // The buttons as they stand from left to right.
        QList<QPushButton *> buttons{d->cancelButton(), d->saveButton()};
        // Sorted by screen x, because the platform decides whether Cancel or Save stands on the
        // left.
        std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        const QStringList order = c.order + QStringList{buttons[0]->text(), buttons[1]->text()};
        d->field(F::Label)->setFocus();
        QStringList visited;
        // One Tab more than the list length, so the last visit must have wrapped back to the label
        // field.
        for (int i = 0; i <= order.size(); ++i) {
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            visited.append(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // One more Tab comes back round to the first field.
        EXPECT_EQ(visited, order + QStringList{order.first()});
    }
}

TEST(SupportEditorKeyboard, AccessibleActionsChooseLikeAClick)
{
    Opened d = open(newSupportInputs());
    QAccessibleInterface *library = QAccessible::queryAccessibleInterface(d->libraryChoice());
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library->actionInterface(), nullptr);
    // The accessible press action must switch modes exactly as a click does, showing the chooser
    // or the plate fields.
    library->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(d->form().fromLibrary());
    EXPECT_TRUE(d->templateChooser()->isVisible());

    QAccessibleInterface *custom = QAccessible::queryAccessibleInterface(d->customChoice());
    custom->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(d->form().fromLibrary());
    EXPECT_TRUE(d->field(F::PlateLength)->isVisible());
}
