/*
 * Checks ManualScheduler, whose clock moves only when a test asks it to, so timers can be tested
 * without real waiting. Work is posted first; runUntilIdle, advanceBy or runAll then runs it on
 * the calling thread. Time is read back through elapsed(), now() and wallNow().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ManualScheduler.h"

using namespace std::chrono_literals;
using dovren::core::ManualScheduler;

TEST(ManualScheduler, RunsDelayedWorkInDueOrderThenPostingOrder) {
    ManualScheduler scheduler;
    std::vector<std::string> order;
    scheduler.postAfter(300ms, [&] { order.push_back("300a"); });
    scheduler.postAfter(100ms, [&] { order.push_back("100"); });
    scheduler.post([&] { order.push_back("now"); });
    scheduler.postAfter(300ms, [&] { order.push_back("300b"); });

    // Runs what is due now and leaves the clock alone, so the delayed jobs stay queued.
    scheduler.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"now"}));

    // Stops one millisecond short of the two 300 ms jobs, to show that nothing runs early.
    scheduler.advanceBy(299ms);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "100"}));

    scheduler.advanceBy(1ms);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "100", "300a", "300b"}));
    EXPECT_EQ(scheduler.elapsed(), 300ms);
}

TEST(ManualScheduler, JobsSeeTheirOwnDueTimeAndMayPostMore) {
    ManualScheduler scheduler;
    std::vector<std::chrono::milliseconds> seen;
    const auto start = scheduler.now();
    auto record = [&] {
        // During a job now() is the time that job was due, not the time advanceBy is heading for.
        seen.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - start));
    };
    scheduler.postAfter(50ms, [&] {
        record();
        scheduler.postAfter(50ms, record);
    });
    // One call also runs work posted along the way: the job at 50 ms posts another for 100 ms, and
    // both lie within the second. The clock still ends at the full 1 s.
    scheduler.advanceBy(1s);
    EXPECT_EQ(seen, (std::vector<std::chrono::milliseconds>{50ms, 100ms}));
    EXPECT_EQ(scheduler.now() - start, 1s);
}

TEST(ManualScheduler, CancelledTimersDoNotRun) {
    ManualScheduler scheduler;
    int runs = 0;
    auto handle = scheduler.postAfter(10ms, [&] { ++runs; });
    handle.cancel();
    scheduler.runAll();
    EXPECT_EQ(runs, 0);
}

TEST(ManualScheduler, RepeatingTimerFiresEveryIntervalUntilCancelled) {
    ManualScheduler scheduler;
    int ticks = 0;
    auto timer = scheduler.repeat(3s, [&] { ++ticks; });
    scheduler.advanceBy(2999ms);
    EXPECT_EQ(ticks, 0);
    scheduler.advanceBy(1ms);
    EXPECT_EQ(ticks, 1);
    // The time is now 12 s, and the timer has fired at 3, 6, 9 and 12 s.
    scheduler.advanceBy(9s);
    EXPECT_EQ(ticks, 4);
    timer.cancel();
    scheduler.advanceBy(30s);
    EXPECT_EQ(ticks, 4);
}

TEST(ManualScheduler, WallClockMovesWithVirtualTime) {
    ManualScheduler scheduler;
    const auto before = scheduler.wallNow();
    scheduler.advanceBy(1500ms);
    EXPECT_EQ(scheduler.wallNow() - before, 1500ms);
}
