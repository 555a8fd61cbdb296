/*
 * Checks Published, a value that tells its subscribers when it is set. Handlers run inside set(),
 * and each one stays registered for as long as its Subscription lives. The last two tests change
 * the value or the subscriptions from within a handler, while a delivery is still going on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Published.h"

using dovren::core::Published;
using dovren::core::Subscription;

TEST(Published, LateSubscriberGetsTheCurrentValueThenChanges) {
    Published<std::string> state("idle");
    state.set("recording");
    std::vector<std::string> seen;
    // The returned Subscription has to be kept, as delivery ends when it is destroyed.
    auto subscription = state.subscribe([&](const std::string& value) { seen.push_back(value); });
    state.set("finalizing");
    EXPECT_EQ(seen, (std::vector<std::string>{"recording", "finalizing"}));
}

TEST(Published, OnChangeSkipsTheCurrentValueAndSetIfChangedSkipsEqualValues) {
    Published<int> level(1);
    std::vector<int> seen;
    auto subscription = level.onChange([&](int value) { seen.push_back(value); });
    level.setIfChanged(1);
    level.setIfChanged(2);
    // Plain set() does not compare, so the equal value 2 is delivered a second time.
    level.set(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));
}

TEST(Published, DroppingTheSubscriptionStopsDelivery) {
    Published<int> value(0);
    int calls = 0;
    {
        auto subscription = value.onChange([&](int) { ++calls; });
        value.set(1);
    }
    value.set(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value.subscriberCount(), 0u);
}

TEST(Published, NestedSetLeavesEverySubscriberWithTheNewestValue) {
    Published<int> value(0);
    std::vector<int> first;
    std::vector<int> second;
    auto clamp = value.onChange([&](int v) {
        first.push_back(v);
        if (v > 10) {
            value.set(10);
        }
    });
    auto watcher = value.onChange([&](int v) { second.push_back(v); });
    // The first handler gets 50 and sets 10 before the second handler has had its turn. The nested
    // set delivers 10 to both, and the outer delivery must not then hand the outdated 50 to the
    // second.
    value.set(50);
    EXPECT_EQ(first, (std::vector<int>{50, 10}));
    EXPECT_EQ(second, (std::vector<int>{10}));
    EXPECT_EQ(value.get(), 10);
}

TEST(Published, HandlerMayUnsubscribeItselfAndOthersDuringDelivery) {
    Published<int> value(0);
    // Declared before the handlers so that these can capture them by reference and cancel them.
    Subscription self;
    Subscription other;
    int selfCalls = 0;
    int otherCalls = 0;
    self = value.onChange([&](int) {
        ++selfCalls;
        self.cancel();
        other.cancel();
    });
    other = value.onChange([&](int) { ++otherCalls; });
    // The first handler cancels the second before its turn, so the second must not run even in the
    // delivery already under way.
    value.set(1);
    value.set(2);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}
