#include "async/async.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

Q_LOGGING_CATEGORY(lcAsync, "tavolune.async")

namespace tavolune {

namespace async_detail {

void reportSecondFinish(const char *where)
{
    qCCritical(lcAsync) << where << "called on a promise that is already finished";
    Q_ASSERT_X(false, where, "a promise is finished exactly once");
}

} // namespace async_detail

QThreadPool *backgroundPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        // Two at most: one import decoding while another waits for the store is the most the
        // program asks for.
        pool.setMaxThreadCount(2);
        pool.setThreadPriority(QThread::LowPriority);
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

namespace {

struct WorkerPools
{
    QMutex mutex;
    QList<QThreadPool *> pools;
};

WorkerPools &workerPools()
{
    static WorkerPools registered;
    return registered;
}

} // namespace

void registerWorkerPool(QThreadPool *pool)
{
    WorkerPools &registry = workerPools();
    const QMutexLocker lock(&registry.mutex);
    if (!registry.pools.contains(pool))
        registry.pools.append(pool);
}

void waitForWorkerPools()
{
    // A job on one pool may hand the next step to another (a chooser's answer starting the
    // report's pages): go round until one pass finds every pool idle.
    for (bool waited = true; waited;) {
        waited = false;
        QList<QThreadPool *> pools{QThreadPool::globalInstance(), backgroundPool()};
        {
            WorkerPools &registry = workerPools();
            const QMutexLocker lock(&registry.mutex);
            pools += registry.pools;
        }
        for (QThreadPool *pool : pools) {
            if (pool->activeThreadCount() == 0 && pool->waitForDone(0))
                continue;
            pool->waitForDone();
            waited = true;
        }
    }
}

bool lowerCurrentThreadPriority()
{
    thread_local bool lowered = false;
    if (lowered)
        return true;
#if defined(Q_OS_LINUX)
    // QThread's priorities are a no-op under Linux's default scheduler; a thread's own nice
    // value is what the scheduler weighs. Three steps leave such a thread about half the share of
    // a normal one that wants the same core: the interface wakes first, and the work still
    // advances at a fair pace on a machine that is busy with something else.
    constexpr int kSteps = 3;
    const auto thread = id_t(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0 || setpriority(PRIO_PROCESS, thread, std::min(current + kSteps, 19)) != 0)
        return false;
#endif
    lowered = true;
    return true;
}

void postToAppThread(std::function<void()> fn)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    else
        fn();
}

} // namespace tavolune
