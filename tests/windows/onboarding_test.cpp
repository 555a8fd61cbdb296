/*
 * Covers the parts of the first-run tour that need no widgets: the stored "seen" flag, the PC
 * names of keys, and the texts of the tour pages. The flag's manager reads and writes the store
 * and tells subscribers about changes. The tour is built from a hotkey list and names the keys in
 * it, so a changed shortcut or a switched-off action changes the sentences.
 */
#include <gtest/gtest.h>

#include "app/HotkeyDisplayName.h"
#include "core/DefaultsStoreInMemory.h"
#include "linux/X11KeyMap.h"
#include "records/HotkeyConfig.h"
#include "windows/OnboardingManager.h"
#include "windows/OnboardingPage.h"

namespace dovren {
namespace {

namespace key = platform::key;
namespace modifier = platform::modifier;

TEST(OnboardingManagerTest, StartsFromTheStoredFlagAndStoresEveryChange) {
    core::DefaultsStoreInMemory empty;
    // With no stored flag the tour counts as not seen.
    EXPECT_FALSE(OnboardingManager(empty).hasSeenOnboarding());

    core::DefaultsStoreInMemory stored({{"DovrenaHasSeenOnboarding", true}});
    OnboardingManager manager(stored);
    EXPECT_TRUE(manager.hasSeenOnboarding());

    std::vector<bool> seen;
    // Subscribing reports the current value at once, which is the first true in the list expected
    // at the end.
    auto subscription = manager.subscribe([&](bool value) { seen.push_back(value); });
    manager.setHasSeenOnboarding(false);
    EXPECT_EQ(stored.get("DovrenaHasSeenOnboarding"), false);
    manager.setHasSeenOnboarding(true);
    EXPECT_EQ(stored.get("DovrenaHasSeenOnboarding"), true);
    // Changes the store directly instead of through the manager. The manager follows it and passes
    // it on, which gives the fourth value.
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
    // Modifiers are written in a fixed order, whatever order the flags are combined in: shift,
    // control and command give "Super + Ctrl + Shift + K". The platform's own key names map to PC
    // ones, so deleteKey reads Backspace, forwardDelete reads Delete and help reads Insert. The
    // value 0x800 reads as Alt, as in older stored lists.
    for (const auto& c : std::vector<Case>{
             {key::option, 0, "Left Alt"},
             {key::rightOption, 0, "Right Alt"},
             {key::command, 0, "Left Super"},
             {key::escape, 0, "Esc"},
             {key::space, modifier::option, "Alt + Space"},
             {key::space, 0x800, "Alt + Space"},
             {key::k, modifier::shift | modifier::control | modifier::command,
              "Super + Ctrl + Shift + K"},
             {key::f8, 0, "F8"},
             {key::f1, modifier::control, "Ctrl + F1"},
             {key::f20, 0, "F20"},
             {key::keypad5, 0, "Keypad 5"},
             {key::keypadEnter, 0, "Keypad Enter"},
             {key::keypadPlus, modifier::option, "Alt + Keypad +"},
             {key::volumeUp, 0, "Volume Up"},
             {key::mute, 0, "Mute"},
             {key::help, 0, "Insert"},
             {key::forwardDelete, 0, "Delete"},
             {key::deleteKey, 0, "Backspace"},
             {key::pageDown, 0, "Page Down"},
             {key::grave, 0, "`"},
         }) {
        // The "a" fields are fillers; the name must come from the key code and modifiers alone.
        EXPECT_EQ(hotkeyDisplayName({"a", c.keyCode, c.modifiers, "a", true}), c.name);
    }
}

// Every key of the keyboard's mapping has a name: the ones with a code of their own here, the
// others (media keys) from the desktop.
TEST(HotkeyDisplayNameTest, EveryKeyOfTheKeyboardHasAName) {
    for (platform::KeyCode code = 0; code < key::firstUnnamed; ++code) {
        if (desktop::keysymForKeyCode(code)) {
            const auto name = hotkeyDisplayName({"a", code, 0, "a", true});
            // "Key " at the very start marks the numeric fallback. The trailing space matters:
            // "Keypad 5" is a real name and does not match.
            EXPECT_EQ(name.rfind("Key ", 0), std::string::npos) << name;
        }
    }
    // The fallback shows the whole code, not the offset: "Key 428" for an offset of 172 puts
    // firstUnnamed at 256.
    const platform::KeyCode media = key::firstUnnamed + 172;
    EXPECT_EQ(hotkeyDisplayName({"a", media, 0, "a", true}), "Key 428");
    // Supplies a name for just this one code. The next code gets none and keeps its numeric form,
    // "Key 429".
    setUnnamedKeyNames([](platform::KeyCode code) {
        return code == key::firstUnnamed + 172 ? std::string("Play/Pause") : std::string();
    });
    EXPECT_EQ(hotkeyDisplayName({"a", media, modifier::control, "a", true}), "Ctrl + Play/Pause");
    EXPECT_EQ(hotkeyDisplayName({"a", media + 1, 0, "a", true}), "Key 429");
    // The name source is set for the whole process, so it is removed again to keep it out of later
    // tests. The checks above are EXPECTs, which let the test reach this line even when one fails.
    setUnnamedKeyNames({});
}

TEST(OnboardingPageTest, FourPagesNamingTheLiveKeys) {
    auto hotkeys = HotkeyConfig::defaults();
    auto pages = OnboardingPage::tour(hotkeys);
    // Stops here on a wrong count, because the pages are indexed below.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].title, "Welcome to Dovren");
    EXPECT_EQ(pages[3].color, "yellow");
    for (const auto& page : pages) {
        EXPECT_EQ(page.features.size(), 3u);
    }
    // Left Alt is the default dictation key; the sentence is filled in from the list, not fixed
    // text.
    EXPECT_EQ(pages[0].features[0], "Hold Left Alt to start dictating");
    EXPECT_EQ(pages[1].features[0], "Hold Left Shift while dictating for command mode");
    EXPECT_EQ(pages[1].features[1], "Say \"erase last 3 words\" or \"scratch that\"");
    EXPECT_EQ(pages[2].features[0], "\"Summarize\" - Make text more concise");
    // The hands-free toggle is off by default, so the tour does not promise it, and names the way
    // to the Hotkeys page from the default simple mode.
    EXPECT_EQ(pages[3].features[0], "Turn on hands-free mode under Settings > Power > Hotkeys");
    EXPECT_EQ(pages[3].features[1], "Press Esc to cancel dictation");

    // Switching the toggle on replaces the hint about settings with the shortcut itself. Its key
    // stays Space, so control alone gives "Ctrl + Space". The tour words the list as given and
    // makes no conflict check: both shortcuts here use Ctrl.
    hotkeys[2].isEnabled = true;
    hotkeys[2].modifiers = modifier::control;
    hotkeys[0].keyCode = key::rightControl;
    // The pages returned earlier are finished text, so the tour has to be built again to see the
    // new keys.
    pages = OnboardingPage::tour(hotkeys);
    EXPECT_EQ(pages[0].features[0], "Hold Right Ctrl to start dictating");
    EXPECT_EQ(pages[3].features[0], "Ctrl + Space for hands-free mode");
}

}  // namespace
}  // namespace dovren
