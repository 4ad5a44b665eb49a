#pragma once

// The one asynchronous toolkit of the program: a promise that is finished exactly once, work run
// on a pool thread, a continuation on the application's thread, a dialog turned into a future, and
// a future's value delivered to a screen that may be gone by then.
//
// Why it exists: on Qt 6.4 a QPromise finished a second time runs its continuations a second
// time. A dialog that answered and was then deleted (WA_DeleteOnClose) finished its promise twice
// and the report's save ran twice, on two pool threads, over the same data: a crash. Every
// future the program makes goes through Promise below, whose state lets one finish through.

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcAsync)

namespace tavolune {

// The error a future carries when its work was cancelled or abandoned without an answer.
class CancelledError : public std::runtime_error
{
public:
    CancelledError()
        : std::runtime_error("Operation cancelled")
    {}
};

namespace async_detail {

// Reports a promise finished more than once: a programming fault. A debug build stops there,
// where the second caller is still on the stack; a release build logs it and keeps the first.
void reportSecondFinish(const char *where);

template<typename T>
struct IsFuture : std::false_type
{};
template<typename T>
struct IsFuture<QFuture<T>> : std::true_type
{
    using Value = T;
};

// QFuture<R> for a plain R, R itself for a QFuture: what a continuation's answer becomes.
template<typename R>
struct Flattened
{
    using Value = R;
};
template<typename T>
struct Flattened<QFuture<T>>
{
    using Value = T;
};

} // namespace async_detail

// A promise shared by its copies, finished exactly once. resolve() and reject() are for the one
// place that answers; offer() and offerError() for several sources racing to end one operation
// (a dialog's answer and its destruction), where only the first counts by design.
// When the last copy goes unanswered, the future ends cancelled: nobody waits forever.
template<typename T>
class Promise
{
public:
    Promise()
        : m_state(std::make_shared<State>())
    {
        m_state->promise.start();
    }

    QFuture<T> future() const { return m_state->promise.future(); }
    bool isFinished() const { return m_state->claimed.load(std::memory_order_acquire); }

    template<typename... V>
    void resolve(V &&...value)
    {
        if (!claim("Promise::resolve"))
            return;
        finishWith(std::forward<V>(value)...);
    }
    void reject(std::exception_ptr error)
    {
        if (!claim("Promise::reject"))
            return;
        finishWithError(std::move(error));
    }

    template<typename... V>
    bool offer(V &&...value)
    {
        if (!tryClaim())
            return false;
        finishWith(std::forward<V>(value)...);
        return true;
    }
    bool offerError(std::exception_ptr error)
    {
        if (!tryClaim())
            return false;
        finishWithError(std::move(error));
        return true;
    }

    // Runs work and resolves with what it returns, or rejects with what it throws.
    template<typename Work>
    void settleWith(Work &&work)
    {
        if (!claim("Promise::settleWith"))
            return;
        try {
            if constexpr (std::is_void_v<T>) {
                std::forward<Work>(work)();
                finishWith();
            } else {
                finishWith(std::forward<Work>(work)());
            }
        } catch (...) {
            finishWithError(std::current_exception());
        }
    }

    // Ends this promise as the other future ends: its value, its error or its cancellation.
    void follow(QFuture<T> other)
    {
        other.then(QtFuture::Launch::Sync, [self = *this](QFuture<T> done) mutable {
            self.settleWith([&] { return take(done); });
        });
    }

    // The value of a finished future, its error rethrown, its cancellation as CancelledError.
    static T take(QFuture<T> &done)
    {
        done.waitForFinished(); // finished already: rethrows a stored error
        if (done.isCanceled())
            throw CancelledError();
        if constexpr (!std::is_void_v<T>)
            return done.result();
    }

private:
    struct State
    {
        QPromise<T> promise;
        std::atomic<bool> claimed{false};
    };

    bool tryClaim() { return !m_state->claimed.exchange(true, std::memory_order_acq_rel); }
    bool claim(const char *where)
    {
        if (tryClaim())
            return true;
        async_detail::reportSecondFinish(where);
        return false;
    }
    template<typename... V>
    void finishWith(V &&...value)
    {
        if constexpr (!std::is_void_v<T>)
            m_state->promise.addResult(std::forward<V>(value)...);
        m_state->promise.finish();
    }
    void finishWithError(std::exception_ptr error)
    {
        m_state->promise.setException(std::move(error));
        m_state->promise.finish();
    }

    std::shared_ptr<State> m_state;
};

// Runs work on a pool thread; the future carries its result, or its exception as thrown (not
// wrapped, as QtConcurrent wraps a plain function's), so callers can tell one failure from another.
template<typename Work>
auto runOnWorker(Work work, QThreadPool *pool = QThreadPool::globalInstance())
    -> QFuture<std::invoke_result_t<Work &>>
{
    using T = std::invoke_result_t<Work &>;
    Promise<T> promise;
    QFuture<T> future = promise.future();
    auto shared = std::make_shared<Work>(std::move(work));
    pool->start([promise, shared]() mutable { promise.settleWith(*shared); });
    return future;
}

// The pool for long work that the interface must not wait behind (a large import): its threads
// run below normal priority, so that on a busy machine the interface thread gets the processor
// first. Only such work goes there, as a thread's priority is not raised again.
QThreadPool *backgroundPool();

// Pools of their own (photos, report pages) register here once, so that the end of the program
// waits for their work as it does for the global pool's and backgroundPool's.
void registerWorkerPool(QThreadPool *pool);

// Waits until every worker pool has finished what it holds, including work that finishing work
// queues. The program calls it once its window has closed and before the store and the
// application object go: a report being written when the window closed is written whole, where
// it used to run into a torn-down font database and abort the program. Continuations meant for
// the application's thread are not run: nobody is there to see them.
void waitForWorkerPools();

// Lowers the calling thread's scheduling priority, once per thread (backgroundPool's jobs call
// it first). Returns false when the system refused.
bool lowerCurrentThreadPriority();

// runOnWorker on backgroundPool, at its lower priority.
template<typename Work>
auto runInBackground(Work work) -> QFuture<std::invoke_result_t<Work &>>
{
    return runOnWorker(
        [work = std::move(work)]() mutable {
            lowerCurrentThreadPriority();
            return work();
        },
        backgroundPool());
}

// Runs fn on the application's thread, later (queued); at once where there is no application.
void postToAppThread(std::function<void()> fn);

// Once first has a value, runs next(value) on the application's thread (dialogs and the desktop
// hand-off must start there). next may answer a plain value or a future, which is waited for.
// An error of first skips next and ends the result with it.
template<typename In, typename Next>
auto thenOnAppThread(QFuture<In> first, Next next)
{
    using Answer = std::conditional_t<std::is_void_v<In>, std::invoke_result<Next &>,
                                      std::invoke_result<Next &, In>>;
    using R = typename Answer::type;
    using Out = typename async_detail::Flattened<R>::Value;
    Promise<Out> promise;
    QFuture<Out> result = promise.future();
    first.then(QtFuture::Launch::Sync, [promise, next = std::move(next)](QFuture<In> done) mutable {
        std::shared_ptr<std::conditional_t<std::is_void_v<In>, int, In>> value;
        try {
            if constexpr (std::is_void_v<In>) {
                Promise<In>::take(done);
                value = std::make_shared<int>(0);
            } else {
                value = std::make_shared<In>(Promise<In>::take(done));
            }
        } catch (...) {
            promise.reject(std::current_exception());
            return;
        }
        postToAppThread([promise, next = std::move(next), value]() mutable {
            auto call = [&]() -> R {
                if constexpr (std::is_void_v<In>)
                    return next();
                else
                    return next(*value);
            };
            if constexpr (async_detail::IsFuture<R>::value) {
                QFuture<Out> following;
                try {
                    following = call();
                } catch (...) {
                    promise.reject(std::current_exception());
                    return;
                }
                promise.follow(following);
            } else {
                promise.settleWith(call);
            }
        });
    });
    return result;
}

// The answer of a dialog that is already open, as a future: map(result code), read before the
// dialog goes, or whenGone when the dialog is destroyed unanswered (its window went away). Exactly
// once, whichever comes first.
template<typename Dialog, typename Map, typename T = std::invoke_result_t<Map &, int>>
QFuture<T> answerOf(Dialog *dialog, Map map, T whenGone)
{
    Promise<T> promise;
    QObject::connect(dialog, &Dialog::finished, dialog,
                     [promise, map = std::move(map)](int code) mutable {
                         if (promise.isFinished())
                             return;
                         try {
                             promise.offer(map(code));
                         } catch (...) {
                             promise.offerError(std::current_exception());
                         }
                     });
    QObject::connect(dialog, &QObject::destroyed,
                     [promise, whenGone]() mutable { promise.offer(whenGone); });
    return promise.future();
}

// A dialog as a future: opens it window-modal without a nested event loop, deletes it once
// closed, and answers as answerOf does.
template<typename Dialog, typename Map, typename T = std::invoke_result_t<Map &, int>>
QFuture<T> openAsFuture(Dialog *dialog, Map map, T whenGone)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QFuture<T> answer = answerOf(dialog, std::move(map), std::move(whenGone));
    dialog->open();
    return answer;
}

// Delivers a future's value, or its error, on the receiver's thread, through a watcher that the
// receiver owns: once the receiver is destroyed nothing is delivered, so a continuation never runs
// for a screen that is gone. (QFuture::then with a context object aborts a Qt 6.4 debug build
// when the context dies first.)
template<typename T, typename OnValue, typename OnError>
void onResultReady(const QFuture<T> &future, QObject *receiver, OnValue onValue, OnError onError)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, watcher,
        [watcher, onValue = std::move(onValue), onError = std::move(onError)]() mutable {
            watcher->deleteLater();
            QFuture<T> done = watcher->future();
            std::exception_ptr error;
            if constexpr (std::is_void_v<T>) {
                try {
                    Promise<T>::take(done);
                } catch (...) {
                    error = std::current_exception();
                }
                if (error)
                    onError(error);
                else
                    onValue();
            } else {
                std::optional<T> value;
                try {
                    value.emplace(Promise<T>::take(done));
                } catch (...) {
                    error = std::current_exception();
                }
                if (error)
                    onError(error);
                else
                    onValue(*value);
            }
        });
    watcher->setFuture(future);
}

} // namespace tavolune
