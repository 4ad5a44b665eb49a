#pragma once

#include "core/errors.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <exception>
#include <type_traits>
#include <utility>

namespace tavolune {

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
            try {
                done.waitForFinished(); // already finished: rethrows its exception
            } catch (...) {
                error = std::current_exception();
            }
            if (!error && done.isCanceled())
                error = std::make_exception_ptr(StateError(QStringLiteral("Operation cancelled")));
            if (error) {
                onError(error);
                return;
            }
            if constexpr (std::is_void_v<T>)
                onValue();
            else
                onValue(done.result());
        });
    watcher->setFuture(future);
}

} // namespace tavolune
