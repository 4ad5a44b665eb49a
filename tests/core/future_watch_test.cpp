/*
 * Tests onResultReady, which watches a future and calls a value callback or an error callback on
 * the receiver's thread. An error arrives as an exception_ptr, and errorMessage turns it into
 * text. A cancelled future also goes to the error callback. Once the receiver is destroyed,
 * neither callback runs. QTest::qWaitFor spins the event loop, which lets the queued delivery
 * happen.
 */
#include "core/future_watch.h"

#include <gtest/gtest.h>

#include <QPromise>
#include <QTest>

#include <memory>

using namespace tavolune;

TEST(OnResultReady, DeliversTheValueOnTheReceiversThread)
{
    QObject receiver;
    QPromise<int> promise;
    promise.start();
    int delivered = 0;
    Qt::HANDLE thread = nullptr;
    onResultReady(
        promise.future(), &receiver,
        [&](int value) {
            delivered = value;
            thread = QThread::currentThreadId();
        },
        [](const std::exception_ptr &) { ADD_FAILURE(); });
    std::thread worker([&] {
        promise.addResult(7);
        promise.finish();
    });
    worker.join();
    // The worker produced the value, but the callback must run on the test thread that owns the
    // receiver. Comparing thread ids proves the delivery hopped threads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered == 7; }, 2000));
    EXPECT_EQ(thread, QThread::currentThreadId());
}

TEST(OnResultReady, DeliversTheError)
{
    QObject receiver;
    QPromise<void> promise;
    promise.start();
    QString message;
    onResultReady(
        promise.future(), &receiver, [] { ADD_FAILURE(); },
        [&](const std::exception_ptr &error) { message = errorMessage(error); });
    // errorMessage reads the text carried by the StateError inside the exception_ptr.
    promise.setException(std::make_exception_ptr(StateError("boom")));
    promise.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 2000));
    EXPECT_EQ(message, "boom");
}

TEST(OnResultReady, NothingRunsForAReceiverThatIsGone)
{
    auto receiver = std::make_unique<QObject>();
    QPromise<int> promise;
    promise.start();
    bool called = false;
    onResultReady(
        promise.future(), receiver.get(), [&](int) { called = true; },
        [&](const std::exception_ptr &) { called = true; });
    // A witness that stays: its answer is queued after the one the gone receiver would have
    // had, so once the witness has its answer the other one had its chance.
    QObject witness;
    bool witnessed = false;
    onResultReady(
        promise.future(), &witness, [&](int) { witnessed = true; },
        [](const std::exception_ptr &) { ADD_FAILURE(); });
    receiver.reset(); // the screen closes before the answer arrives
    promise.addResult(1);
    promise.finish();
    // ASSERT rather than EXPECT: if the witness never got its answer, the check on called would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return witnessed; }, 2000));
    EXPECT_FALSE(called);
}

TEST(OnResultReady, ACancelledFutureReachesTheErrorPath)
{
    QObject receiver;
    bool failed = false;
    {
        QPromise<int> abandoned; // destroyed unfinished: its future is cancelled
        abandoned.start();
        onResultReady(
            abandoned.future(), &receiver, [](int) { ADD_FAILURE(); },
            [&](const std::exception_ptr &) { failed = true; });
    }
    // No result or exception is ever set. The cancellation caused by destroying the promise alone
    // must reach the error callback.
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed; }, 2000));
}
