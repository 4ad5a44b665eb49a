#include "app/widgets/dialogs.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_header.h"
#include "app/widgets/page_stack.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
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
