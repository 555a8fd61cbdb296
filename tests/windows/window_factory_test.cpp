// The windows as the application opens them: the factory's content in the application's
// window slots, at the size the application gives them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "AppWindowsTestContext.h"
#include "windows/AISettingsPage.h"
#include "windows/CheatSheetView.h"
#include "windows/HistoryWindow.h"
#include "windows/HotkeySettingsPage.h"
#include "windows/OnboardingView.h"
#include "windows/SettingsWindow.h"

namespace dovren {
namespace {

using testing_support::child;
using testing_support::contentOf;

// Whether the widget lies wholly inside the window around it.
bool insideItsWindow(QWidget* widget) {
    // Moves the widget's top left corner into the window's coordinates. In a window 600 wide, a
    // button 80 wide at x = 530 would reach 610 and fail; touching the edge still counts as
    // inside.
    const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return widget->window()->rect().contains(area);
}

TEST(WindowFactoryTest, TheSettingsWindowHasEveryPageWithTheRealPageFactory) {
    // Power mode, because simple mode leaves out some of the rows that are clicked below.
    DovrenaSettings power;
    power.uiComplexity = UIComplexity::powerUser;
    testing_support::AppWindowsTestContext app(power);
    QWidget& window = app.open(AppWindowKind::settings);
    EXPECT_EQ(window.size(), QSize(820, 640));
    auto* settings = contentOf<SettingsWindow>(window);
    // No page was asked for, so this is the page on which the application's settings window
    // starts.
    EXPECT_EQ(settings->selectedDestination(), SettingsDestination::dictation);
    ASSERT_EQ(settings->listedDestinations().size(), kAllSettingsDestinations.size());
    for (const auto destination : kAllSettingsDestinations) {
        testing_support::click(
            child(&window, ("sidebar_" + std::string(destinationKey(destination))).c_str()));
        // ASSERT stops at the first row that does not lead to its page, so the checks after it are
        // not made on the wrong one.
        ASSERT_EQ(settings->selectedDestination(), destination);
        ASSERT_NE(settings->currentPage(), nullptr);
    }
    testing_support::click(child(&window, "sidebar_aiCommands"));
    // That a page exists does not tell which one it is; the cast shows that the factory built the
    // real view.
    EXPECT_NE(dynamic_cast<AICommandsSettingsView*>(settings->currentPage()), nullptr);
    testing_support::click(child(&window, "sidebar_hotkeys"));
    EXPECT_NE(dynamic_cast<HotkeySettingsView*>(settings->currentPage()), nullptr);
}

TEST(WindowFactoryTest, TheCheatSheetWindowTakesTheSizeOfItsContent) {
    testing_support::AppWindowsTestContext app;
    QWidget& window = app.open(AppWindowKind::cheatSheet);
    auto* sheet = contentOf<CommandCheatSheetView>(window);
    EXPECT_EQ(window.size(), sheet->size());
    // The same size is not enough: the sheet must also start at the window's corner, with no
    // margin around it.
    EXPECT_EQ(sheet->geometry(), window.rect());
    EXPECT_TRUE(insideItsWindow(sheet->closeSymbolButton()));
    EXPECT_TRUE(insideItsWindow(sheet->closeButton()));
    EXPECT_TRUE(
        insideItsWindow(child<QScrollArea>(sheet, "cheatSheetScroll")->verticalScrollBar()));
    EXPECT_EQ(sheet->tipLabel()->text(),
              "Tip: Hold Left Shift while dictating to enter command mode");

    // Becomes null when the window is destroyed. After the click, neither window nor sheet may be
    // used, as both can be gone.
    QPointer<QWidget> open(&window);
    testing_support::click(sheet->closeButton());
    // Objects given to deleteLater() wait for the event loop, which does not run here, so the
    // pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());  // "Close" closes the window around the sheet
}

TEST(WindowFactoryTest, OnboardingAndHistoryOpenWhole) {
    testing_support::AppWindowsTestContext app;
    // Changed before the tour opens, so the sentence below must come from the configured key and
    // not from a fixed text.
    app.hotkeys[0].keyCode = platform::key::rightOption;
    QWidget& onboarding = app.open(AppWindowKind::onboarding);
    auto* tour = contentOf<OnboardingView>(onboarding);
    EXPECT_EQ(onboarding.size(), tour->size());
    EXPECT_EQ(tour->pages()[0].features[0], "Hold Right Alt to start dictating");
    for (auto* tab : tour->pageTabs()) {
        EXPECT_TRUE(insideItsWindow(tab));
    }
    EXPECT_TRUE(insideItsWindow(tour->nextButton()));

    QWidget& history = app.open(AppWindowKind::history);
    EXPECT_EQ(history.size(), QSize(600, 600));
    EXPECT_NE(contentOf<HistoryView>(history), nullptr);
}

}  // namespace
}  // namespace dovren
