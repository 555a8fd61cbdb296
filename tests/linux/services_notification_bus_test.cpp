/*
 * Checks that NotificationBus queues posts on its scheduler and does not call observers from
 * inside post. ManualScheduler runs nothing until runUntilIdle, so a test can look at, or change,
 * the state between posting and delivery. observe returns a handle, and cancelling it ends the
 * observation.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/ManualScheduler.h"
#include "platform/NotificationBus.h"

namespace dovren::platform {
namespace {

class NotificationBusTest : public testing::Test {
  protected:
    // Declared before bus_, which is constructed with it and must be destroyed first.
    core::ManualScheduler scheduler_;
    NotificationBus bus_{scheduler_};
};

TEST_F(NotificationBusTest, DeliversOnTheSchedulerToObserversOfTheName) {
    std::vector<std::string> received;
    auto settings = bus_.observe(notification_names::showSettings,
                                 [&](const Notification& n) { received.push_back("a:" + n.name); });
    auto settingsToo = bus_.observe(notification_names::showSettings, [&](const Notification& n) {
        received.push_back("b:" + n.name);
    });
    auto history = bus_.observe(notification_names::showHistory,
                                [&](const Notification& n) { received.push_back("c:" + n.name); });

    bus_.post(notification_names::showSettings);
    EXPECT_TRUE(received.empty());  // never delivered inside post
    scheduler_.runUntilIdle();
    // Observers of one name are called in the order they registered, and the showHistory observer
    // hears nothing.
    EXPECT_EQ(received, (std::vector<std::string>{"a:ShowSettings", "b:ShowSettings"}));
}

TEST_F(NotificationBusTest, CarriesUserInfoAndKeepsPostingOrderAcrossThreads) {
    std::vector<std::string> messages;
    auto observation = bus_.observe("commandFeedbackNotification", [&](const Notification& n) {
        messages.push_back(n.userInfo.at("message"));
    });
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            bus_.post("commandFeedbackNotification", {{"message", std::to_string(i)}});
        }
    });
    // Joining first puts all 100 posts in the queue before any is delivered. The handlers then run
    // on this thread, so messages needs no lock.
    poster.join();
    scheduler_.runUntilIdle();
    ASSERT_EQ(messages.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(messages[std::size_t(i)], std::to_string(i));
    }
}

TEST_F(NotificationBusTest, DroppedObservationsReceiveNothingPendingOrLater) {
    int first = 0;
    int second = 0;
    // Declared ahead of the dropper, whose handler captures it by reference before it is assigned.
    core::Subscription later;
    auto a = bus_.observe("StartDictation", [&](const Notification&) { ++first; });
    // A handler that drops an observation made after its own: that one must not hear the
    // notification being delivered.
    auto dropper = bus_.observe("StartDictation", [&](const Notification&) { later.cancel(); });
    later = bus_.observe("StartDictation", [&](const Notification&) { ++second; });
    bus_.post("StartDictation");
    a.cancel();  // dropped after posting, before delivery
    scheduler_.runUntilIdle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);

    // The dropper is still active and cancels the already cancelled subscription again, which must
    // not affect this new observer.
    auto fresh = bus_.observe("StartDictation", [&](const Notification&) { ++second; });
    bus_.post("StartDictation");
    scheduler_.runUntilIdle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(NotificationBusLifetime, PostsPendingWhenTheBusGoesAwayAreDropped) {
    core::ManualScheduler scheduler;
    int delivered = 0;
    {
        NotificationBus bus(scheduler);
        auto observation = bus.observe("ShowHistory", [&](const Notification&) { ++delivered; });
        bus.post("ShowHistory");
    }
    // Whatever the bus left queued would run now, after the observation and the bus are both
    // destroyed, so it must touch neither.
    scheduler.runUntilIdle();
    EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace dovren::platform
