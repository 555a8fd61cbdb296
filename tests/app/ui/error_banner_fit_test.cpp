// The error banner shown again with another message: whatever it showed before, the panel it
// draws holds the whole new text and the window stands at the centre of the screen.
#include <gtest/gtest.h>

#include <QTest>

#include "app/ui/BannerFit.h"
#include "app/ui/ErrorBanner.h"
#include "app/ui/QtTestApp.h"

namespace dovren {
namespace {

using testing_support::bannerFitProblem;
using testing_support::bannerMessages;

// Every message after every other one, itself included: longer, shorter and of equal length.
TEST(ErrorBannerFitTest, AMessageAfterAnyOtherIsShownWholeAndCentred) {
    testing_support::qtTestApp();
    for (const std::string& first : bannerMessages()) {
        for (const std::string& second : bannerMessages()) {
            ErrorBanner banner;
            banner.show(first);
            // The event loop turns between two notices.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner.window()));
            ASSERT_EQ(bannerFitProblem(banner), "") << first;
            banner.show(second);
            EXPECT_EQ(bannerFitProblem(banner), "") << first << " -> " << second;
        }
    }
}

// Hidden between the messages, as when the first one's time ran out.
TEST(ErrorBannerFitTest, AMessageAfterAHiddenOneIsShownWholeAndCentred) {
    testing_support::qtTestApp();
    const auto messages = bannerMessages();
    ErrorBanner banner;
    for (std::size_t i = 0; i < messages.size() * 2; ++i) {
        // Short and long in turn.
        const std::string& message = messages[i % 2 == 0 ? i / 2 : messages.size() - 1 - i / 2];
        banner.show(message);
        EXPECT_EQ(bannerFitProblem(banner), "") << message;
        banner.hide();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace dovren
