/*
 * Checks that the Qt scheduler runs posted work in order on the main thread, runs worker jobs
 * elsewhere, honours cancellation and resumes coroutines on the main thread. The tests queue work
 * and then turn the Qt event loop themselves until a condition holds, so nothing posted to the
 * main thread runs before that. One application object serves the whole suite, while each test
 * gets its own scheduler.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <string>
#include <vector>

#include "core/Task.h"
#include "linux/QtScheduler.h"

using namespace std::chrono_literals;
using dovren::desktop::QtScheduler;
namespace core = dovren::core;

namespace {

// 21 * 2 is computed on a worker and the thread is checked after the second wait, so a correct run
// gives "42 on main". The scheduler is held by reference and must outlive the task.
core::Task<std::string> sleepThenWork(QtScheduler& scheduler) {
    co_await core::sleepFor(scheduler, 5ms);
    const int value = co_await core::onWorker(scheduler, [] { return 21 * 2; });
    co_return std::to_string(value) + (scheduler.isMainThread() ? " on main" : " elsewhere");
}

class QtSchedulerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps referring to argc and argv, so they are static like the
        // application and are built before it.
        static int argc = 1;
        static char name[] = "qt_scheduler_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    // Runs the event loop until done() holds or a generous bound passes, so a broken scheduler
    // fails the test instead of hanging it.
    template <class Done>
    bool spinUntil(Done done) {
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(5000);
        while (!done() && guard.isActive()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        // Asked once more so that a condition met in the last round still counts as success.
        return done();
    }

    QtScheduler scheduler;
};

}  // namespace

TEST_F(QtSchedulerTest, PostedWorkRunsOnTheMainThreadInOrder) {
    std::vector<int> order;
    scheduler.post([&] { order.push_back(1); });
    scheduler.post([&] { order.push_back(2); });
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(QtSchedulerTest, WorkerJobsRunOffTheMainThreadAndCanPostBack) {
    // Atomic because a worker writes it and the test thread reads it. backOnMain can be plain, as
    // the posted job runs in the loop turned by this thread.
    std::atomic<bool> ranOffMain{false};
    bool backOnMain = false;
    scheduler.runOnWorker([&] {
        ranOffMain = !scheduler.isMainThread();
        scheduler.post([&] { backOnMain = scheduler.isMainThread(); });
    });
    ASSERT_TRUE(spinUntil([&] { return backOnMain; }));
    EXPECT_TRUE(ranOffMain);
}

TEST_F(QtSchedulerTest, CancelledDelayedPostNeverRuns) {
    bool cancelledRan = false;
    bool laterRan = false;
    auto handle = scheduler.postAfter(1ms, [&] { cancelledRan = true; });
    // Cancelled before the event loop turns, so the job cannot have run already.
    handle.cancel();
    // Due at 20 ms against 1 ms, so once this job has run the cancelled one would have had its
    // turn. Its handle is dropped at once, and the job must still run.
    scheduler.postAfter(20ms, [&] { laterRan = true; });
    ASSERT_TRUE(spinUntil([&] { return laterRan; }));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(QtSchedulerTest, CoroutineSleepsAndWorkersResumeOnTheMainThread) {
    auto task = sleepThenWork(scheduler);
    ASSERT_TRUE(spinUntil([&] { return task.isDone(); }));
    EXPECT_EQ(task.result(), "42 on main");
}
