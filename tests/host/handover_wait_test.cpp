/*
 * Tests whenNoDialogIsOpen on the main window: work handed over with no dialog up runs at once,
 * and otherwise waits until every dialog over the window is gone, then runs in the order it was
 * given. The fixture shows the window before each test and appends to done whatever each piece of
 * work records. It also deletes any dialog still open afterwards.
 */
#include "window/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTest>

using tavolune::host::MainWindow;

namespace {

// A dialog over the window, as the application opens its questions.
QDialog *openDialog(MainWindow &window)
{
    auto *dialog = new QDialog(&window);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog deletes itself on close, so a QPointer to it goes null and a closed dialog never
    // lingers over the window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

class HandOverWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // Removes any dialog a test left open, so it cannot hold back work in the next test.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(top))
                delete top;
        }
    }

    std::function<void()> record(const QString &what)
    {
        return [this, what] {
            done.append(what);
        };
    }

    // A few passes of the event loop, so queued work would have run if nothing held it back. An
    // empty done afterwards therefore means the work waited.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    MainWindow window;
    QStringList done;
};

TEST_F(HandOverWaitTest, WithoutADialogTheWorkIsDoneAtOnce)
{
    window.whenNoDialogIsOpen(record(QStringLiteral("file")));
    // Checked without settling, because with no dialog the work runs inside the call.
    EXPECT_EQ(done, QStringList{QStringLiteral("file")});
}

TEST_F(HandOverWaitTest, WorkWaitsForEveryDialogThenRunsInOrder)
{
    QPointer<QDialog> first = openDialog(window);
    // The wait only means something if the dialog counts as the active modal widget.
    ASSERT_EQ(QApplication::activeModalWidget(), first.data());
    window.whenNoDialogIsOpen(record(QStringLiteral("a")));
    window.whenNoDialogIsOpen(record(QStringLiteral("b")));
    settle();
    EXPECT_TRUE(done.isEmpty());

    // Closing one dialog opens the next before the event loop runs (a dialog's answer asking a
    // follow-up question): the work waits for that one as well.
    first->close();
    QPointer<QDialog> second = openDialog(window);
    settle();
    EXPECT_TRUE(done.isEmpty());

    // A dialog that goes away while shown ends the wait too.
    delete second.data();
    ASSERT_TRUE(QTest::qWaitFor([this] { return done.size() == 2; }, 2000))
        << done.join(',').toStdString();
    EXPECT_EQ(done, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(HandOverWaitTest, ADialogTheFirstWorkOpensHoldsBackTheNext)
{
    QPointer<QDialog> opened;
    // This first work opens a dialog of its own, and b must wait for that dialog even though it
    // was queued before it existed.
    window.whenNoDialogIsOpen([this, &opened] {
        done.append(QStringLiteral("a"));
        opened = openDialog(window);
    });
    window.whenNoDialogIsOpen(record(QStringLiteral("b")));
    settle();
    EXPECT_EQ(done, QStringList{QStringLiteral("a")});
    ASSERT_TRUE(opened);
    opened->reject();
    ASSERT_TRUE(QTest::qWaitFor([this] { return done.size() == 2; }, 2000));
    EXPECT_EQ(done.last(), QStringLiteral("b"));
}

} // namespace
