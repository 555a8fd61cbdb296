// The primary selection on a real X server, with a GTK entry in another process: the entry's
// selection is what the primary selection holds, and a field without one claims nothing.
#include <gtest/gtest.h>

#include "desktop_qt_support.h"

#include "linux/QtPrimarySelection.h"

#include "desktop_test_support.h"

namespace dovren::desktop {
namespace {

using namespace desktoptest;

class PrimarySelectionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        application();
        windowManager = new WindowManager;
    }
    static void TearDownTestSuite() {
        delete windowManager;
        windowManager = nullptr;
    }

    // The primary selection once it holds `expected`, or what it last held.
    std::optional<std::string> selectedTextOnce(const std::string& expected) {
        std::optional<std::string> selected;
        waitUntil(
            [&] {
                selected = primary.selectedText();
                return selected == expected;
            },
            5s, pump);
        return selected;
    }

    static inline WindowManager* windowManager = nullptr;
    QtPrimarySelection primary;
};

TEST_F(PrimarySelectionTest, HoldsTheSelectionOfAnotherProgramOnly) {
    {
        GtkTextWindow selected("dovren-primary-gtk", "hello world", std::make_pair(6, 11));
        EXPECT_EQ(selectedTextOnce("world"), "world");
    }
    // The program that held it is gone, and a field with only a caret claims nothing.
    GtkTextWindow caretOnly("dovren-primary-gtk", "int total = 0;");
    EXPECT_EQ(selectedTextOnce(""), "");
}

}  // namespace
}  // namespace dovren::desktop
