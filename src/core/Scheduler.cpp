/*
 * Builds a repeating timer from one-shot delayed posts, each arming the next after fn returns, so
 * the time fn takes adds to the period.
 */
#include "core/Scheduler.h"

namespace dovren::core {

namespace {

void armRepeat(Scheduler& scheduler, Duration interval, std::shared_ptr<std::function<void()>> fn,
               std::shared_ptr<std::atomic<bool>> cancelled) {
    scheduler.postAfter(interval, [&scheduler, interval, fn, cancelled] {
        if (cancelled->load()) {
            return;
        }
        (*fn)();
        // fn may cancel its own timer, so the flag is read again before another post.
        if (!cancelled->load()) {
            armRepeat(scheduler, interval, fn, cancelled);
        }
    });
}

}  // namespace

TimerHandle Scheduler::repeat(Duration interval, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    armRepeat(*this, interval, std::make_shared<std::function<void()>>(std::move(fn)), cancelled);
    return TimerHandle(cancelled);
}

}  // namespace dovren::core
