#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <optional>
#include <type_traits>

namespace fw::detail {

inline bool onUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs `f` on the UI thread and hands back its result; from the UI thread itself it runs
// at once. Without an application object nothing can run, so the caller gets std::nullopt.
template <class F>
auto runOnUi(F&& f) -> std::optional<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto* app = QCoreApplication::instance();
    if (!app) return std::nullopt;
    if (onUiThread()) return std::optional<R>(f());
    std::optional<R> result;
    QMetaObject::invokeMethod(app, [&] { result.emplace(f()); }, Qt::BlockingQueuedConnection);
    return result;
}

// Queues `f` on the UI thread without waiting.
template <class F>
void postToUi(F&& f) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::QueuedConnection);
}

}  // namespace fw::detail
