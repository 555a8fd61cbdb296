/*
 * Holds the voice command reference to three categories in a fixed order, checks a few entries
 * word for word and requires each command name to occur once within its category.
 */
#include <gtest/gtest.h>

#include <set>

#include "windows/VoiceCommandsReferenceContent.h"

namespace dovren {
namespace {

TEST(VoiceCommandsReferenceTest, ThreeCategoriesWithQuotedExamples) {
    const auto& table = voiceCommandsReference();
    // The count comes first because the lines below index the categories 0 to 2.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].title, "Text Editing");
    EXPECT_EQ(table[1].title, "AI Commands");
    EXPECT_EQ(table[2].title, "Selection & Formatting");
    EXPECT_EQ(table[0].commands.size() + table[1].commands.size() + table[2].commands.size(), 17u);
    EXPECT_EQ(table[0].commands[0],
              std::make_pair(std::string("Erase last [N] words"),
                             std::string("\"Erase last 5 words\", \"Delete last 3 words\"")));
    EXPECT_EQ(table[0].commands[3].second, "\"Replace hello with hi\"");
    EXPECT_EQ(table[2].commands.back().second, "\"Make list\", \"Bullet list\"");
}

TEST(VoiceCommandsReferenceTest, CommandNamesAreUniqueWithinACategory) {
    for (const auto& category : voiceCommandsReference()) {
        std::set<std::string> names;
        for (const auto& [name, examples] : category.commands) {
            // insert() returns false as its second value when the name is already there; the set
            // starts empty for each category, so two categories may share a name.
            EXPECT_TRUE(names.insert(name).second) << name;
        }
    }
}

}  // namespace
}  // namespace dovren
