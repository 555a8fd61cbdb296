/*
 * Checks the cheat sheet's fixed command table and its tip line. The table is walked once for
 * titles, duplicates and row count, and the tip is built from the hotkey settings, so it follows
 * the user's own command mode key.
 */
#include <gtest/gtest.h>

#include <set>

#include "records/HotkeyConfig.h"
#include "windows/CheatSheetContent.h"

namespace dovren {
namespace {

TEST(CheatSheetTest, FourCategoriesOfUniqueCommands) {
    const auto& table = cheatSheetCategories();
    std::vector<std::string> titles;
    std::set<std::string> commands;
    std::size_t rows = 0;
    for (const auto& category : table) {
        titles.push_back(category.title);
        for (const auto& [command, description] : category.commands) {
            // insert reports false for a command already in the set. The set is shared by all the
            // categories, so a repeat in another category fails too.
            EXPECT_TRUE(commands.insert(command).second) << command;
            EXPECT_FALSE(description.empty());
            ++rows;
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Text Editing", "Navigation", "AI Commands",
                                                "Formatting"}));
    EXPECT_EQ(rows, 18u);
    EXPECT_EQ(table[0].commands[0].second, "Delete the last N words");
}

TEST(CheatSheetTest, TipNamesTheCommandModeKeyTheUserHas) {
    auto hotkeys = HotkeyConfig::defaults();
    EXPECT_EQ(cheatSheetTip(hotkeys), "Tip: Hold Left Shift while dictating to enter command mode");
    // Entry 1 of the defaults is the one that the tip reads, so changing its key changes the name
    // shown.
    hotkeys[1].keyCode = platform::key::rightControl;
    EXPECT_EQ(cheatSheetTip(hotkeys), "Tip: Hold Right Ctrl while dictating to enter command mode");
    // With the key off, holding it would do nothing, so the tip says where to turn it on.
    hotkeys[1].isEnabled = false;
    EXPECT_EQ(cheatSheetTip(hotkeys),
              "Tip: Turn on the Command Mode key under Settings > Power > Hotkeys to speak "
              "commands");
}

}  // namespace
}  // namespace dovren
