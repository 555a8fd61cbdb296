/*
 * Checks the Task coroutine type together with ManualScheduler. Small coroutines at the top sleep,
 * await each other, fail or use a worker, and the tests drive them by moving the virtual clock. A
 * task runs as soon as it is called, up to its first real suspension, and goes on when the
 * scheduler runs the work it waits for. Each scheduler is declared before the tasks that use it
 * and so outlives them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ManualScheduler.h"
#include "core/Task.h"

using namespace std::chrono_literals;
using dovren::core::ManualScheduler;
using dovren::core::Task;
namespace core = dovren::core;

namespace {

// The coroutine keeps only a reference to the scheduler, which must live until the task has
// finished.
Task<int> answerAfter(ManualScheduler& scheduler, core::Duration delay, int value) {
    co_await core::sleepFor(scheduler, delay);
    co_return value;
}

// The result is what sleepFor reports: true after the full delay, false when cancellation cut it
// short.
Task<bool> sleepReportingCompletion(ManualScheduler& scheduler, core::Duration delay) {
    co_return co_await core::sleepFor(scheduler, delay);
}

Task<> recordAroundSleep(ManualScheduler& scheduler, std::vector<std::string>& steps) {
    steps.push_back("started");
    co_await core::sleepFor(scheduler, 1s);
    steps.push_back("woke");
}

Task<int> plusOne(Task<int> inner) {
    // co_await binds tighter than the plus sign, so the 1 is added to the awaited number and not
    // to the awaitable.
    co_return co_await inner.value() + 1;
}

Task<int> timesTwo(Task<int> inner) {
    co_return co_await inner.value() * 2;
}

Task<int> ready(int value) {
    co_return value;
}

Task<int> passThrough(Task<int> inner) {
    co_return co_await inner;
}

Task<std::vector<bool>> checkCancellationThenSleep(ManualScheduler& scheduler) {
    std::vector<bool> results;
    // A task starts at once, so without this suspension the checks below would run before the test
    // could call cancel().
    co_await core::resumeOnMain(scheduler);
    results.push_back(co_await core::isCancelled());
    results.push_back(co_await core::sleepFor(scheduler, 1h));
    co_return results;
}

Task<> awaitCalledThenIndependent(Task<bool> called, Task<bool> independent) {
    // Awaiting the task itself passes a cancellation of this caller on to it.
    co_await called;
    // Awaiting through value() waits for the result but leaves the other task running when this
    // caller is cancelled.
    co_await independent.value();
}

Task<int> failAfter(ManualScheduler& scheduler) {
    // Suspends first, so that the exception is thrown after another task has begun to wait for
    // this one.
    co_await core::sleepFor(scheduler, 1ms);
    throw std::runtime_error("boom");
}

Task<std::string> describeFailure(Task<int> failing) {
    try {
        // The exception stored in the failed task is thrown again here, in the coroutine that
        // awaits it.
        co_await failing;
    } catch (const std::runtime_error& error) {
        co_return error.what();
    }
    co_return "no error";
}

Task<int> computeOnWorker(ManualScheduler& scheduler) {
    co_return co_await core::onWorker(scheduler, [] { return 6 * 7; });
}

}  // namespace

TEST(Task, RunsEagerlyUntilItsFirstSuspension) {
    ManualScheduler scheduler;
    std::vector<std::string> steps;
    auto task = recordAroundSleep(scheduler, steps);
    EXPECT_EQ(steps, (std::vector<std::string>{"started"}));
    EXPECT_FALSE(task.isDone());
    scheduler.advanceBy(1s);
    EXPECT_EQ(steps, (std::vector<std::string>{"started", "woke"}));
    EXPECT_TRUE(task.isDone());
}

TEST(Task, AwaitsAnotherTaskAndGetsItsValue) {
    ManualScheduler scheduler;
    auto outer = plusOne(answerAfter(scheduler, 5s, 42));
    scheduler.advanceBy(4999ms);
    EXPECT_FALSE(outer.isDone());
    scheduler.advanceBy(1ms);
    ASSERT_TRUE(outer.isDone());
    EXPECT_EQ(outer.result(), 43);
}

TEST(Task, SeveralAwaitersOfOneTaskAllResume) {
    ManualScheduler scheduler;
    auto shared = answerAfter(scheduler, 1s, 7);
    // Passing the task copies a handle, not the work: both awaiters wait for the same run and get
    // the same 7, which gives 8 and 14.
    auto first = plusOne(shared);
    auto second = timesTwo(shared);
    scheduler.runAll();
    EXPECT_EQ(first.result(), 8);
    EXPECT_EQ(second.result(), 14);
}

TEST(Task, AwaitingAFinishedTaskContinuesAtOnce) {
    auto done = ready(5);
    ASSERT_TRUE(done.isDone());
    // No scheduler is involved, so nothing could resume this later; it has to finish within the
    // call.
    auto outer = passThrough(done);
    EXPECT_TRUE(outer.isDone());
    EXPECT_EQ(outer.result(), 5);
}

TEST(Task, CancellationEndsASleepEarlyWithoutWaitingOutTheDelay) {
    ManualScheduler scheduler;
    auto task = sleepReportingCompletion(scheduler, 5s);
    scheduler.advanceBy(1s);
    // This only asks the task to stop. The coroutine is resumed by the scheduler, so the queue
    // must run before the result is there.
    task.cancel();
    // The sleep ends on the next turn of the main queue, not when the 5 s timer would fire.
    scheduler.runUntilIdle();
    ASSERT_TRUE(task.isDone());
    EXPECT_FALSE(task.result());
    EXPECT_EQ(scheduler.elapsed(), 1s);
    // The cancelled timer was dropped, not left to fire later.
    scheduler.runAll();
    EXPECT_EQ(scheduler.elapsed(), 1s);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(Task, SleepInAnAlreadyCancelledTaskReturnsAtOnce) {
    ManualScheduler scheduler;
    auto task = checkCancellationThenSleep(scheduler);
    task.cancel();
    scheduler.runUntilIdle();
    ASSERT_TRUE(task.isDone());
    // The first entry says that the task saw its cancellation, the second that the one-hour sleep
    // was not completed. Elapsed time stays at zero.
    EXPECT_EQ(task.result(), (std::vector<bool>{true, false}));
    EXPECT_EQ(scheduler.elapsed(), 0s);
}

TEST(Task, CancellingTheCallerCancelsTheTaskItAwaitsButNotAnIndependentOne) {
    ManualScheduler scheduler;
    auto called = sleepReportingCompletion(scheduler, 10s);
    auto independent = sleepReportingCompletion(scheduler, 10s);
    auto caller = awaitCalledThenIndependent(called, independent);
    // The caller is waiting for the first task at this point, so that task is cancelled with it.
    // The caller itself is not torn down: it goes on to wait for the independent task and finishes
    // with it after 10 s.
    caller.cancel();
    scheduler.runUntilIdle();
    ASSERT_TRUE(called.isDone());
    EXPECT_FALSE(called.result());
    EXPECT_FALSE(independent.isDone());
    scheduler.advanceBy(10s);
    ASSERT_TRUE(independent.isDone());
    EXPECT_TRUE(independent.result());
    EXPECT_TRUE(caller.isDone());
}

TEST(Task, ExceptionsReachTheAwaiter) {
    ManualScheduler scheduler;
    auto failing = failAfter(scheduler);
    auto outer = describeFailure(failing);
    scheduler.runAll();
    // Awaiting a failed task does not clear its failure, so failed() still holds after the
    // exception was caught elsewhere.
    EXPECT_TRUE(failing.failed());
    EXPECT_EQ(outer.result(), "boom");
}

TEST(Task, WorkerResultComesBackOnTheMainQueue) {
    ManualScheduler scheduler;
    auto task = computeOnWorker(scheduler);
    // The result returns through the main queue, so the task cannot be done before that queue has
    // run.
    EXPECT_FALSE(task.isDone());
    scheduler.runUntilIdle();
    EXPECT_EQ(task.result(), 42);
}

TEST(Task, OnDoneRunsForFinishedAndLaterTasks) {
    ManualScheduler scheduler;
    auto pending = answerAfter(scheduler, 1s, 1);
    int calls = 0;
    pending.onDone([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    scheduler.runAll();
    EXPECT_EQ(calls, 1);
    // On a finished task the handler runs straight away, inside onDone, with no turn of the
    // scheduler.
    pending.onDone([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}
