#include "async/async.h"

#include <QMetaObject>

Q_LOGGING_CATEGORY(lcAsync, "tavolune.async")

namespace tavolune {

namespace async_detail {

void reportSecondFinish(const char *where)
{
    qCCritical(lcAsync) << where << "called on a promise that is already finished";
    Q_ASSERT_X(false, where, "a promise is finished exactly once");
}

} // namespace async_detail

void postToAppThread(std::function<void()> fn)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    else
        fn();
}

} // namespace tavolune
