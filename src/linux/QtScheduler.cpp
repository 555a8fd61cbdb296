/*
 * Queues functions on the thread of Qt's application object, or hands them to the thread pool. A
 * delayed function first goes through post(), and a flag shared with the returned handle decides
 * on expiry whether it still runs.
 */
#include "linux/QtScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace dovren::desktop {

void QtScheduler::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

core::TimerHandle QtScheduler::postAfter(core::Duration delay, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // Rounded up so that the timer cannot fire early: 1.2 ms becomes 2 ms, where a truncating cast
    // would give 1 ms.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay);
    auto guarded = [cancelled, fn = std::move(fn)] {
        if (!cancelled->load()) {
            fn();
        }
    };
    // A timer must be started from the thread that owns its receiver: hop to the main thread.
    post([ms, guarded = std::move(guarded)]() mutable {
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), std::move(guarded));
    });
    return core::TimerHandle(cancelled);
}

void QtScheduler::runOnWorker(std::function<void()> fn) {
    QThreadPool::globalInstance()->start(std::move(fn));
}

core::TimePoint QtScheduler::now() const {
    return std::chrono::steady_clock::now();
}

core::WallTime QtScheduler::wallNow() const {
    return std::chrono::system_clock::now();
}

bool QtScheduler::isMainThread() const {
    auto* app = QCoreApplication::instance();
    // Before the application object exists, no thread counts as the main one.
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace dovren::desktop
