/*
 * Tests the tour window by clicking through it: Back, Next, the page tabs and Get Started all act
 * on one current page, which decides which buttons are visible and which tab is checked. Get
 * Started stores the "seen" flag through the manager and posts a notification for others to close
 * the window. The last test measures the laid-out widgets on every page.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "WindowsTestContext.h"
#include "windows/OnboardingManager.h"
#include "windows/OnboardingView.h"

namespace dovren {
namespace {

TEST(OnboardingViewTest, PagesThroughAndGetStartedClosesTheTour) {
    testing_support::WindowsTestContext context;
    OnboardingManager manager(context.defaults);
    std::vector<std::string> posted;
    auto observation =
        context.notifications.observe("CloseOnboarding", [&](const platform::Notification& n) {
            posted.push_back(n.name);
            // Checked inside the observer to pin the order: the flag must already be stored when
            // the notification arrives, so whoever closes the tour on it can rely on the flag.
            EXPECT_EQ(context.defaults.get("DovrenaHasSeenOnboarding"), true);
        });
    OnboardingView view(manager, context.notifications, HotkeyConfig::defaults());
    // The window has to be shown, since isVisible is false for the children of a hidden window.
    view.show();
    EXPECT_EQ(view.currentPage(), 0);
    EXPECT_FALSE(view.backButton()->isVisible());
    EXPECT_TRUE(view.nextButton()->isVisible());
    // Three clicks lead from page 0 to page 3, the last one, where Get Started takes the place of
    // Next.
    for (int i = 0; i < 3; ++i) {
        testing_support::click(view.nextButton());
    }
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_TRUE(view.backButton()->isVisible());
    EXPECT_FALSE(view.nextButton()->isVisible());
    ASSERT_TRUE(view.getStartedButton()->isVisible());
    testing_support::click(view.backButton());
    EXPECT_EQ(view.currentPage(), 2);
    // The Back click above left page 3, and Get Started is only offered there.
    view.setCurrentPage(3);
    testing_support::click(view.getStartedButton());
    EXPECT_TRUE(manager.hasSeenOnboarding());
    // Runs any delivery still queued, so the check below sees everything that was posted, and
    // exactly one notification is expected.
    context.scheduler.runUntilIdle();
    EXPECT_EQ(posted, std::vector<std::string>{"CloseOnboarding"});
    // Get Started does not move the view to another page.
    EXPECT_EQ(view.currentPage(), 3);
}

TEST(OnboardingViewTest, ThePageDotsAreTabsThatShowTheirPage) {
    testing_support::WindowsTestContext context;
    OnboardingManager manager(context.defaults);
    OnboardingView view(manager, context.notifications, HotkeyConfig::defaults());
    view.show();
    const auto& tabs = view.pageTabs();
    ASSERT_EQ(tabs.size(), 4u);
    // The order jumps about to show that a tab leads straight to its page, in both directions. It
    // ends on page 1, which the Next click below relies on.
    for (int page : {2, 3, 0, 1}) {
        testing_support::click(tabs[page]);
        EXPECT_EQ(view.currentPage(), page);
        for (int i = 0; i < 4; ++i) {
            // Checks all four tabs each time, so a tab left checked from the previous page is
            // caught as well.
            EXPECT_EQ(tabs[i]->isChecked(), i == page) << "page " << page << ", tab " << i;
        }
        EXPECT_EQ(view.backButton()->isVisible(), page > 0);
        EXPECT_EQ(view.nextButton()->isVisible(), page < 3);
        EXPECT_EQ(view.getStartedButton()->isVisible(), page == 3);
    }
    EXPECT_EQ(tabs[3]->accessibleName(), "Tips & Tricks");
    testing_support::click(view.nextButton());  // Back and Next move the tabs too
    EXPECT_TRUE(tabs[2]->isChecked());
}

TEST(OnboardingViewTest, EachPageShowsItsWholeSymbolAndFitsTheWindow) {
    testing_support::WindowsTestContext context;
    OnboardingManager manager(context.defaults);
    OnboardingView view(manager, context.notifications, HotkeyConfig::defaults());
    view.show();
    for (int page = 0; page < 4; ++page) {
        view.setCurrentPage(page);
        // Lets pending layout work finish before sizes are read; without it the measurements could
        // belong to the previous page.
        QCoreApplication::processEvents();
        QLabel* symbol = nullptr;
        for (auto* label : view.findChildren<QLabel*>()) {
            // The symbol is recognised by its 60 by 60 pixmap, as the view is searched without
            // knowing its names. Hidden labels are passed over, because they may belong to other
            // pages.
            if (label->isVisible() && label->pixmap().size() == QSize(60, 60)) {
                symbol = label;
            }
        }
        ASSERT_NE(symbol, nullptr) << "page " << page;
        // contentsRect leaves out frame and margins, so this is the room the picture really has,
        // not the outer size of the label.
        EXPECT_GE(symbol->contentsRect().height(), 60) << "page " << page;
        EXPECT_GE(symbol->contentsRect().width(), 60) << "page " << page;
        // Nothing on the page is squeezed below the size it asks for (the height for its width
        // where its text wraps).
        for (auto* widget : view.findChildren<QWidget*>()) {
            // Widgets that are hidden or ask for no minimum size have nothing to compare against.
            if (widget->isVisible() && !widget->minimumSizeHint().isEmpty()) {
                // Wrapped text needs more height the narrower it gets, so its need is asked for at
                // the width it actually received. Only heights are compared here.
                EXPECT_GE(widget->height(), widget->hasHeightForWidth()
                                                ? widget->heightForWidth(widget->width())
                                                : widget->minimumSizeHint().height())
                    << "page " << page << ": " << widget->metaObject()->className() << " "
                    << widget->objectName().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace dovren
