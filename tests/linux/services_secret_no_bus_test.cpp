#include <gtest/gtest.h>

#include <stdlib.h>

#include "linux/SecretServiceStore.h"
#include "services_threaded_scheduler.h"

namespace dovren::desktop {
namespace {

using namespace std::chrono_literals;

// No session bus at all and no display to start one: every call fails at once with a clear
// error.
TEST(SecretServiceNoBus, IsUnavailable) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/dovren-test-bus", 1);
    unsetenv("DISPLAY");
    testing_support::ThreadedScheduler scheduler;
    SecretServiceStore store(scheduler, 5s);
    auto task = store.lookup("com.dovren.app.llm", "provider-api-key");
    ASSERT_TRUE(scheduler.runUntil([&] { return task.isDone(); }, 10s));
    EXPECT_EQ(task.result().status, platform::SecretStoreStatus::unavailable)
        << task.result().message;
    EXPECT_FALSE(task.result().message.empty());
}

}  // namespace
}  // namespace dovren::desktop
