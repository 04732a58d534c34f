#pragma once

#include "shell/WindowHost.h"

#include <QDebug>
#include <QFuture>
#include <QObject>

#include <exception>
#include <optional>
#include <type_traits>

namespace quelvaro::view {

template <typename F> struct FutureValue;
template <typename T> struct FutureValue<QFuture<T>>
{
    using type = T;
};

// Writes the one line a failed window request leaves on the diagnostic output.
void reportWindowOpFailure(const QString &error);

// The view's guard around window requests. `body` issues one or more
// requests in turn (chained, so a failure skips the rest) and returns the
// future of the last. Without a host nothing runs and the answer is ready at
// once. A failure anywhere in the body is written as one line and goes no
// further: the caller sees an empty result and carries on.
template <typename Body> auto winCall(shell::WindowHost *host, QObject *context, Body &&body)
{
    using Future = std::invoke_result_t<Body, shell::WindowHost &>;
    using T = typename FutureValue<std::decay_t<Future>>::type;
    if constexpr (std::is_void_v<T>) {
        if (!host)
            return QtFuture::makeReadyFuture();
        try {
            return body(*host).onFailed(context, [](const std::exception &e) {
                reportWindowOpFailure(QString::fromUtf8(e.what()));
            });
        } catch (const std::exception &e) {
            reportWindowOpFailure(QString::fromUtf8(e.what()));
            return QtFuture::makeReadyFuture();
        }
    } else {
        using Result = std::optional<T>;
        if (!host)
            return QtFuture::makeReadyFuture(Result());
        try {
            return body(*host)
                .then(context, [](const T &value) { return Result(value); })
                .onFailed(context, [](const std::exception &e) {
                    reportWindowOpFailure(QString::fromUtf8(e.what()));
                    return Result();
                });
        } catch (const std::exception &e) {
            reportWindowOpFailure(QString::fromUtf8(e.what()));
            return QtFuture::makeReadyFuture(Result());
        }
    }
}

// Chains the next request of a body after `previous`; skipped when it fails.
template <typename T, typename Next> auto andThen(QFuture<T> previous, Next &&next)
{
    return previous.then(std::forward<Next>(next)).unwrap();
}

} // namespace quelvaro::view
