/*
 * Opens the cheat sheet view and checks that both close buttons call the dismiss callback, along
 * with its tip and its fixed size.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "WindowsTestContext.h"
#include "windows/CheatSheetView.h"

namespace dovren {
namespace {

TEST(CheatSheetViewTest, BothCloseButtonsDismiss) {
    // Widgets need a running application object first.
    testing_support::windowsTestApp();
    int dismissed = 0;
    CommandCheatSheetView view(HotkeyConfig::defaults(), [&] { ++dismissed; });
    view.show();
    testing_support::click(view.closeSymbolButton());
    testing_support::click(view.closeButton());
    // The view leaves closing to the callback, so the second button can still be clicked.
    EXPECT_EQ(dismissed, 2);
    EXPECT_EQ(view.tipLabel()->text(),
              "Tip: Hold Left Shift while dictating to enter command mode");
    EXPECT_EQ(view.size(), QSize(550, 500));
}

}  // namespace
}  // namespace dovren
