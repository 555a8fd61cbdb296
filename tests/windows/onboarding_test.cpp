#include <gtest/gtest.h>

#include "app/HotkeyDisplayName.h"
#include "core/DefaultsStoreInMemory.h"
#include "records/HotkeyConfig.h"
#include "windows/OnboardingManager.h"
#include "windows/OnboardingPage.h"

namespace dovren {
namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;

TEST(OnboardingManagerTest, StartsFromTheStoredFlagAndStoresEveryChange) {
    core::DefaultsStoreInMemory empty;
    EXPECT_FALSE(OnboardingManager(empty).hasSeenOnboarding());

    core::DefaultsStoreInMemory stored({{"DovrenaHasSeenOnboarding", true}});
    OnboardingManager manager(stored);
    EXPECT_TRUE(manager.hasSeenOnboarding());

    std::vector<bool> seen;
    auto subscription = manager.subscribe([&](bool value) { seen.push_back(value); });
    manager.setHasSeenOnboarding(false);
    EXPECT_EQ(stored.get("DovrenaHasSeenOnboarding"), false);
    manager.setHasSeenOnboarding(true);
    EXPECT_EQ(stored.get("DovrenaHasSeenOnboarding"), true);
    stored.set("DovrenaHasSeenOnboarding", false);
    EXPECT_FALSE(manager.hasSeenOnboarding());
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

TEST(HotkeyDisplayNameTest, NamesPcKeys) {
    struct Case {
        platform::KeyCode keyCode;
        platform::ModifierFlags modifiers;
        const char* name;
    };
    for (const auto& c : std::vector<Case>{
             {key::option, 0, "Left Alt"},
             {key::rightOption, 0, "Right Alt"},
             {key::command, 0, "Left Super"},
             {key::escape, 0, "Esc"},
             {key::space, modifier::option, "Alt + Space"},
             {key::space, 0x800, "Alt + Space"},
             {key::k, modifier::shift | modifier::control | modifier::command,
              "Super + Ctrl + Shift + K"},
         }) {
        EXPECT_EQ(hotkeyDisplayName({"a", c.keyCode, c.modifiers, "a", true}), c.name);
    }
}

TEST(OnboardingPageTest, FourPagesNamingTheLiveKeys) {
    auto hotkeys = HotkeyConfig::defaults();
    auto pages = OnboardingPage::tour(hotkeys);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].title, "Welcome to Dovren");
    EXPECT_EQ(pages[3].color, "yellow");
    for (const auto& page : pages) {
        EXPECT_EQ(page.features.size(), 3u);
    }
    EXPECT_EQ(pages[0].features[0], "Hold Left Alt to start dictating");
    EXPECT_EQ(pages[1].features[0], "Hold Left Shift while dictating for command mode");
    EXPECT_EQ(pages[1].features[1], "Say \"erase last 3 words\" or \"scratch that\"");
    EXPECT_EQ(pages[2].features[0], "\"Summarize\" - Make text more concise");
    // The hands-free toggle is off by default, so the tour does not promise it, and names the way
    // to the Hotkeys page from the default simple mode.
    EXPECT_EQ(pages[3].features[0], "Turn on hands-free mode under Settings > Power > Hotkeys");
    EXPECT_EQ(pages[3].features[1], "Press Esc to cancel dictation");

    hotkeys[2].isEnabled = true;
    hotkeys[2].modifiers = modifier::control;
    hotkeys[0].keyCode = key::rightControl;
    pages = OnboardingPage::tour(hotkeys);
    EXPECT_EQ(pages[0].features[0], "Hold Right Ctrl to start dictating");
    EXPECT_EQ(pages[3].features[0], "Ctrl + Space for hands-free mode");
}

}  // namespace
}  // namespace dovren
