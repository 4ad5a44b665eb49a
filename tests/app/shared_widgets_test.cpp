#include "app/widgets/dialogs.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/focus_return.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_header.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/segmented_selector.h"
#include "tests/app/form_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavolune;

TEST(NoticeBarTest, ShowsAtTheBottomForFourSecondsAndANewNoticeReplacesIt)
{
    QWidget window;
    window.resize(900, 600);
    auto *content = new QLabel(&window);
    EXPECT_EQ(NoticeBar(&window).duration(), std::chrono::seconds(4));
    // The stay shortened so that the test waits a fraction of a second, not four.
    constexpr std::chrono::milliseconds stay(200);
    new NoticeBar(&window, stay);
    window.show();

    showNotice(content, QStringLiteral("Premier"));
    NoticeBar *bar = NoticeBar::of(content);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->duration(), stay);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("Premier"));
    EXPECT_GT(bar->y(), window.height() / 2);
    EXPECT_LE(bar->geometry().bottom(), window.height());

    // Half-way through the first notice's stay, a second one replaces it and starts its own.
    QTest::qWait(int(stay.count() / 2));
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    showNotice(content, QStringLiteral("Second"));
    EXPECT_EQ(bar->text(), QStringLiteral("Second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }, 5000));
    // Had the first countdown gone on, the bar would have gone half a stay after the second
    // notice. Lateness cannot make this fail: a busy machine only makes the wait longer. A coarse
    // timer may fire up to 5 % early, hence the margin.
    EXPECT_GE(sinceSecond.elapsed(), stay.count() * 9 / 10);
    EXPECT_TRUE(bar->text().isEmpty());
}

TEST(NoticeBarTest, ASavedNoticeOffersItsFolderStaysLongerAndShowsNamesAsWritten)
{
    QWidget window;
    window.resize(640, 480);
    constexpr std::chrono::milliseconds stay(150);
    auto *bar = new NoticeBar(&window, stay);
    window.show();

    // A file name that looks like markup, in a folder path too long for one line.
    const QString path = QStringLiteral("/home/technicien/Documents/Chantiers/2026/Batiment-Nord/"
                                        "Sous-sol/<b>Local</b>_technique_12.pdf");
    int pressed = 0;
    bar->showNotice(QStringLiteral("Rapport enregistré :") + QLatin1Char(' ') + path,
                    QStringLiteral("Ouvrir le dossier"), [&] { ++pressed; });
    EXPECT_EQ(bar->text(), QStringLiteral("Rapport enregistré : ") + path);
    EXPECT_EQ(bar->actionText(), QStringLiteral("Ouvrir le dossier"));
    auto *button = bar->findChild<QPushButton *>(QStringLiteral("noticeAction"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    // The bar stays inside the window however long the path is; the text wraps, not the bar.
    EXPECT_GE(bar->x(), 0);
    EXPECT_LE(bar->geometry().right(), window.width());
    // The text and the button sit side by side.
    const auto *text = bar->findChild<QLabel *>();
    ASSERT_TRUE(text);
    EXPECT_LE(text->geometry().right(), button->geometry().left());
    const auto *label = bar->findChild<QLabel *>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // Past a plain notice's stay it is still there; pressing the button acts once and hides it.
    QTest::qWait(int(stay.count() * 3 / 2));
    EXPECT_TRUE(bar->isVisible());
    button->click();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(bar->isVisible());

    // The next plain notice has no button.
    bar->showNotice(QStringLiteral("Support supprimé."));
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(bar->actionText().isEmpty());
}

TEST(PageStackTest, PushAnswersWithTheValueThePageClosedWith)
{
    PageStack stack;
    stack.setBasePage(new QLabel(QStringLiteral("base")));
    auto *page = new QLabel(QStringLiteral("page"));
    QFuture<QVariant> answer = stack.push(page);
    EXPECT_EQ(stack.currentWidget(), page);
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_FALSE(answer.isFinished());
    stack.pop(42);
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(), QVariant(42));
    EXPECT_EQ(stack.currentWidget(), stack.basePage());
    stack.pop(); // nothing above the base: no effect
    EXPECT_EQ(stack.currentWidget(), stack.basePage());
}

TEST(PageStackTest, BackControlClosesItsPageAndAGoneStackEndsItsPages)
{
    QFuture<QVariant> answer;
    {
        PageStack stack;
        stack.setBasePage(new QLabel);
        auto *page = new QWidget;
        auto *header
            = new PageHeader(QStringLiteral("Titre"), QStringLiteral("Retour"), Qt::white, page);
        QFuture<QVariant> back = stack.push(page);
        QTest::mouseClick(header->backButton(), Qt::LeftButton);
        ASSERT_TRUE(back.isFinished());
        EXPECT_FALSE(back.result().isValid());
        EXPECT_EQ(stack.depth(), 0);
        answer = stack.push(new QLabel);
    }
    ASSERT_TRUE(answer.isFinished());
    EXPECT_FALSE(answer.result().isValid());
}

TEST(DialogsTest, OpenReturnsAtOnceAndAnswersWhenTheDialogCloses)
{
    QWidget window;
    window.show();
    auto *dialog = new QDialog(&window);
    QFuture<int> answer = openDialog(dialog);
    // No nested loop: we are back here with the dialog still open.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(answer.isFinished());
    dialog->accept();
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(), int(QDialog::Accepted));

    // A continuation runs once, although the dialog both finishes and is destroyed.
    auto *chained = new QDialog(&window);
    int continuations = 0;
    QFuture<void> next = openDialog(chained).then([&continuations](int) { ++continuations; });
    chained->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.isFinished(); }));
    delete chained;
    QCoreApplication::processEvents();
    EXPECT_EQ(continuations, 1);

    auto *dropped = new QDialog(&window);
    QFuture<int> gone = openDialog(dropped);
    delete dropped;
    ASSERT_TRUE(gone.isFinished());
    EXPECT_EQ(gone.result(), int(QDialog::Rejected));
}

TEST(DialogsTest, ADialogTallerThanTheScreenOpensWithinIt)
{
    QWidget window;
    window.show();
    QScreen *screen = window.screen();
    ASSERT_TRUE(screen);
    const QSize free = screen->availableGeometry().size();

    // Sized by its code for a larger screen: cut to this one, its list scrolling instead.
    auto *tall = new QDialog(&window);
    auto *column = new QVBoxLayout(tall);
    auto *scroll = new QScrollArea(tall);
    auto *content = new QWidget;
    content->setMinimumSize(300, 2000);
    scroll->setWidget(content);
    column->addWidget(scroll);
    column->addWidget(new QPushButton(QStringLiteral("OK"), tall));
    tall->resize(free.width() + 200, free.height() + 300);
    QFuture<int> answer = openDialog(tall);
    EXPECT_LE(tall->width(), free.width());
    EXPECT_LE(tall->height(), free.height());
    EXPECT_GE(tall->height(), tall->minimumSizeHint().height());
    EXPECT_TRUE(screen->availableGeometry().contains(tall->geometry()))
        << "the dialog at " << tall->geometry().y() << ", " << tall->height() << " high";
    tall->reject();

    // One that fits keeps the size its code gave it; one whose layout cannot shrink keeps that
    // minimum rather than squeezing its controls onto each other.
    auto *small = new QDialog(&window);
    small->resize(320, 200);
    QFuture<int> third = openDialog(small);
    EXPECT_EQ(small->size(), QSize(320, 200));
    small->reject();
    auto *rigid = new QDialog(&window);
    rigid->setMinimumSize(200, free.height() + 100);
    QFuture<int> fourth = openDialog(rigid);
    EXPECT_EQ(rigid->height(), free.height() + 100);
    rigid->reject();
}

TEST(FloatingLabelFieldTest, LabelRestsInTheEmptyFieldAndFloatsOnFocusOrText)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new FloatingLabelField(QStringLiteral("Nom du projet"), &window);
    auto *other = new QLineEdit(&window);
    column->addWidget(field);
    column->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 1000));
    EXPECT_FALSE(field->isFloating());
    EXPECT_EQ(field->lineEdit()->accessibleName(), QStringLiteral("Nom du projet"));

    field->lineEdit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->isFloating(); }, 1000));
    EXPECT_TRUE(field->property("focused").toBool());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Atelier B"));
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field->property("focused").toBool(); }, 1000));
    EXPECT_TRUE(field->isFloating()); // text keeps the label up
    EXPECT_EQ(field->text(), QStringLiteral("Atelier B"));
    field->setText(QString());
    EXPECT_FALSE(field->isFloating());
}

TEST(FloatingLabelFieldTest, AClickAnywhereInTheFieldPutsTheCaretInItsEditor)
{
    // Inside a scroll area, as in every form: a click the field did not take went on to the
    // area, which took the focus away from the field the user was in.
    QScrollArea window;
    window.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *other = new QLineEdit(content);
    auto *field = new FloatingLabelField(QStringLiteral("Référence"), content);
    column->addWidget(other);
    column->addWidget(field);
    column->addStretch();
    window.setWidget(content);
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case
    {
        const char *name;
        QString text;
        QPoint (*where)(const QRect &field);
    };
    const Case cases[] = {
        {"centre of the empty field", QString(),
         [](const QRect &r) {
             return r.center();
         }},
        {"resting label", QString(),
         [](const QRect &r) {
             return r.topLeft() + QPoint(16, 26);
         }},
        {"left margin", QString(),
         [](const QRect &r) {
             return QPoint(r.left() + 4, r.center().y());
         }},
        {"bottom margin", QString(),
         [](const QRect &r) {
             return r.bottomRight() - QPoint(20, 2);
         }},
        {"floating label of a filled field", QStringLiteral("REF-"),
         [](const QRect &r) {
             return r.topRight() + QPoint(-20, 9);
         }},
        {"text of a filled field", QStringLiteral("REF-"),
         [](const QRect &r) {
             return r.center();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 1000));
        const QRect inWindow(field->mapTo(&window, QPoint(0, 0)), field->size());
        tavolune::testing::clickAt(&window, c.where(inWindow));
        ASSERT_EQ(QApplication::focusWidget(), field->lineEdit());
        EXPECT_TRUE(field->isFloating());
        EXPECT_GT(field->lineEdit()->height(), 0);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        EXPECT_EQ(field->text(), c.text + QStringLiteral("abc"));
    }

    // Delivered to the frame itself, at its centre, the click lands in the editor all the same.
    field->setText(QString());
    other->setFocus();
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), field->lineEdit());
    EXPECT_EQ(field->lineEdit()->accessibleName(), QStringLiteral("Référence"));
}

TEST(FloatingLabelFieldTest, AFaultIsMarkedUntilTheUserEditsTheText)
{
    FloatingLabelField field(QStringLiteral("Largeur"));
    field.setText(QStringLiteral("499"));
    field.setFault(QStringLiteral("Trop petit"));
    EXPECT_TRUE(field.hasFault());
    EXPECT_TRUE(field.property("invalid").toBool());
    EXPECT_EQ(field.lineEdit()->accessibleDescription(), QStringLiteral("Trop petit"));
    field.setText(QStringLiteral("498")); // the program's own change is no correction
    EXPECT_TRUE(field.hasFault());
    QTest::keyClick(field.lineEdit(), Qt::Key_0);
    EXPECT_FALSE(field.hasFault());
    EXPECT_FALSE(field.property("invalid").toBool());
    EXPECT_TRUE(field.lineEdit()->accessibleDescription().isEmpty());
}

TEST(FocusReturnTest, AClosedDialogGivesTheFocusBackAndTheWindowsShortcutsWorkAtOnce)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *first = new QPushButton(QStringLiteral("Premier"), &window);
    auto *opener = new QPushButton(QStringLiteral("Ouvrir"), &window);
    column->addWidget(first);
    column->addWidget(opener);
    int fired = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "rejected");
        opener->setFocus();
        auto *dialog = new QDialog(&window);
        auto *inside = new QLineEdit(dialog);
        QFuture<int> answer = openDialog(dialog);
        QApplication::setActiveWindow(dialog);
        inside->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return inside->hasFocus(); }, 1000));
        if (accepted)
            dialog->accept();
        else
            dialog->reject();
        ASSERT_TRUE(answer.isFinished());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return opener->hasFocus() && QApplication::activeWindow() == &window; }, 2000));
        const int before = fired;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(fired, before + 1);
    }

    // The opener gone meanwhile: the window is active again all the same.
    auto *gone = new QPushButton(QStringLiteral("Éphémère"), &window);
    gone->show();
    gone->setFocus();
    auto *dialog = new QDialog(&window);
    QFuture<int> answer = openDialog(dialog);
    QApplication::setActiveWindow(dialog);
    delete gone;
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000));
}

TEST(FocusReturnTest, APoppedPageGivesTheFocusBackToTheControlThatOpenedIt)
{
    PageStack stack;
    auto *base = new QWidget;
    auto *column = new QVBoxLayout(base);
    auto *first = new QPushButton(QStringLiteral("Premier"), base);
    auto *opener = new QPushButton(QStringLiteral("Nouveau modèle"), base);
    column->addWidget(first);
    column->addWidget(opener);
    stack.setBasePage(base);
    stack.show();
    QApplication::setActiveWindow(&stack);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    opener->setFocus();

    auto *page = new QWidget;
    auto *edit = new QLineEdit(page);
    stack.push(page);
    edit->setFocus();
    auto *above = new QLineEdit;
    stack.push(above);
    above->setFocus();
    stack.pop(); // back on the first page: its own opener was the edit
    EXPECT_TRUE(edit->hasFocus());
    stack.pop();
    EXPECT_TRUE(opener->hasFocus());
}

// The keyboard's focus ring follows a click to the segment clicked: left on the other one, it
// marked the theme not chosen as if it were.
TEST(SegmentedSelectorTest, AClickMovesAFocusRingLeftOnAnotherSegment)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *selector = new SegmentedSelector(&window);
    QToolButton *dark = selector->addSegment(0, QStringLiteral("Anthracite"));
    QToolButton *light = selector->addSegment(1, QStringLiteral("Beige"));
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(selector);
    layout->addWidget(elsewhere);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    dark->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(light, Qt::LeftButton);
    EXPECT_TRUE(light->hasFocus());

    // Where the focus is outside the selector, a click leaves it there (no ring for the pointer).
    elsewhere->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(dark, Qt::LeftButton);
    EXPECT_TRUE(elsewhere->hasFocus());
}
