#include <gtest/gtest.h>

#include <QPushButton>

#include "WindowsTestContext.h"
#include "windows/OnboardingManager.h"
#include "windows/OnboardingView.h"

namespace dovren {
namespace {

TEST(OnboardingViewTest, PagesThroughAndGetStartedClosesTheTour) {
    testing::WindowsTestContext context;
    OnboardingManager manager(context.defaults);
    std::vector<std::string> posted;
    auto observation =
        context.notifications.observe("CloseOnboarding", [&](const platform::Notification& n) {
            posted.push_back(n.name);
            EXPECT_EQ(context.defaults.get("DovrenaHasSeenOnboarding"), true);
        });
    OnboardingView view(manager, context.notifications, HotkeyConfig::defaults());
    view.show();
    EXPECT_EQ(view.currentPage(), 0);
    EXPECT_FALSE(view.backButton()->isVisible());
    EXPECT_TRUE(view.nextButton()->isVisible());
    for (int i = 0; i < 3; ++i) {
        testing::click(view.nextButton());
    }
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_TRUE(view.backButton()->isVisible());
    EXPECT_FALSE(view.nextButton()->isVisible());
    ASSERT_TRUE(view.getStartedButton()->isVisible());
    testing::click(view.backButton());
    EXPECT_EQ(view.currentPage(), 2);
    view.setCurrentPage(3);
    testing::click(view.getStartedButton());
    EXPECT_TRUE(manager.hasSeenOnboarding());
    context.scheduler.runUntilIdle();
    EXPECT_EQ(posted, std::vector<std::string>{"CloseOnboarding"});
    EXPECT_EQ(view.currentPage(), 3);
}

}  // namespace
}  // namespace dovren
