#include "async/async.h"
#include "core/errors.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QPromise>
#include <QTest>
#include <QThreadPool>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed; }, 2000));
}

// The fault that crashed the report's save: a dialog that answered and was then deleted
// (WA_DeleteOnClose) ended its future a second time, and the continuation ran twice.
TEST(OpenAsFuture, ADialogAnsweredThenDeletedAnswersOnce)
{
    auto *dialog = new QDialog;
    std::atomic<int> runs{0};
    QFuture<int> answer = openAsFuture(
        dialog, [](int code) { return code * 10; }, -1);
    QFuture<void> after = answer.then(QtFuture::Launch::Sync, [&](int) { ++runs; });
    QPointer<QDialog> alive(dialog);
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000)); // deleted on close
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.result(), QDialog::Accepted * 10);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(answer.resultCount(), 1);
}

TEST(OpenAsFuture, ADialogDestroyedUnansweredGivesTheFallback)
{
    auto *dialog = new QDialog;
    QFuture<int> answer = openAsFuture(
        dialog, [](int code) { return code; }, -1);
    delete dialog; // its window went away before the user answered
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(), -1);
}

TEST(OpenAsFuture, WhatTheAnswerThrowsIsTheFuturesError)
{
    auto *dialog = new QDialog;
    QFuture<int> answer = openAsFuture(
        dialog, [](int) -> int { throw StateError(QStringLiteral("printer gone")); }, -1);
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    EXPECT_THROW(answer.waitForFinished(), StateError);
}

TEST(Promise, OffersRaceAndTheFirstWins)
{
    Promise<int> promise;
    int runs = 0;
    promise.future().then(QtFuture::Launch::Sync, [&](int) { ++runs; });
    EXPECT_TRUE(promise.offer(1));
    EXPECT_FALSE(promise.offer(2));
    EXPECT_FALSE(promise.offerError(std::make_exception_ptr(StateError(QStringLiteral("late")))));
    EXPECT_EQ(promise.future().result(), 1);
    EXPECT_EQ(runs, 1);
}

TEST(Promise, OffersFromManyThreadsFinishOnce)
{
    Promise<int> promise;
    std::atomic<int> runs{0};
    promise.future().then(QtFuture::Launch::Sync, [&](int) { ++runs; });
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { winners += promise.offer(i) ? 1 : 0; });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(promise.future().resultCount(), 1);
}

#ifndef QT_NO_DEBUG
TEST(PromiseDeathTest, ASecondFinishStopsADebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Promise<int> promise;
            promise.resolve(1);
            promise.resolve(2);
        },
        "finished exactly once");
}
#endif

TEST(Promise, AnAbandonedPromiseEndsCancelled)
{
    QFuture<int> future;
    {
        Promise<int> promise;
        future = promise.future();
    }
    ASSERT_TRUE(future.isFinished());
    EXPECT_THROW(Promise<int>::take(future), CancelledError);
}

TEST(RunOnWorker, CarriesTheResultAndTheErrorAsThrown)
{
    QFuture<int> value = runOnWorker([] { return 42; });
    EXPECT_EQ(value.result(), 42);
    QFuture<void> failure = runOnWorker([] { throw FormatError(QStringLiteral("not JSON")); });
    EXPECT_THROW(failure.waitForFinished(), FormatError); // not wrapped in QUnhandledException
}

// The end of the program waits for work that hands its next step from one pool to another: a
// registered pool's job queues the last step on the background pool once it is done.
TEST(WaitForWorkerPools, WaitsForWorkThatWorkQueuesOnAnotherPool)
{
    // Registered pools live as long as the process, as the program's own do.
    static QThreadPool *const own = new QThreadPool;
    registerWorkerPool(own);
    std::atomic<bool> lastStepDone{false};
    own->start([&lastStepDone] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        backgroundPool()->start([&lastStepDone] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            lastStepDone = true;
        });
    });
    waitForWorkerPools();
    EXPECT_TRUE(lastStepDone);
    EXPECT_EQ(own->activeThreadCount(), 0);
}

#if defined(Q_OS_LINUX)
// The background pool's work runs below the priority of the thread that asked for it, and only
// that work: the caller's own priority is untouched.
TEST(RunInBackground, RunsBelowTheCallersPriorityAndCarriesTheResultAndTheError)
{
    const auto niceOfThisThread = [] {
        return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    };
    const int before = niceOfThisThread();
    EXPECT_GT(runInBackground(niceOfThisThread).result(), before);
    EXPECT_EQ(niceOfThisThread(), before);
    QFuture<void> failure = runInBackground([] { throw FormatError(QStringLiteral("refused")); });
    EXPECT_THROW(failure.waitForFinished(), FormatError);
}
#endif

TEST(ThenOnAppThread, RunsNextOnTheApplicationThreadAndWaitsForItsFuture)
{
    Qt::HANDLE thread = nullptr;
    Promise<QString> inner;
    QFuture<QString> result = thenOnAppThread(runOnWorker([] { return 20; }), [&](int value) {
        thread = QThread::currentThreadId();
        EXPECT_EQ(value, 20);
        return inner.future();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread != nullptr; }, 2000));
    EXPECT_EQ(thread, QThread::currentThreadId());
    EXPECT_FALSE(result.isFinished()); // waits for the future next answered
    inner.resolve(QStringLiteral("done"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
    EXPECT_EQ(result.result(), QStringLiteral("done"));
}

TEST(ThenOnAppThread, AFailureSkipsNextAndEndsTheResult)
{
    bool called = false;
    QFuture<int> result = thenOnAppThread(
        runOnWorker([]() -> int { throw StateError(QStringLiteral("no layout")); }),
        [&](int value) {
            called = true;
            return value;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 2000));
    EXPECT_THROW(result.waitForFinished(), StateError);
    EXPECT_FALSE(called);

    QFuture<int> thrown = thenOnAppThread(QtFuture::makeReadyFuture(),
                                          []() -> int { throw StateError(QStringLiteral("x")); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return thrown.isFinished(); }, 2000));
    EXPECT_THROW(thrown.waitForFinished(), StateError);
}
