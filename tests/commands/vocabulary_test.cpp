/*
 * Checks the vocabulary of voice commands: how a command type maps to its raw text, display name,
 * argument need, JSON form and trigger phrases, and how confidence levels compare. The tests go
 * through free functions and the JSON conversion, share no state and can run in any order. Tables
 * and totals are written out by hand, so a change to the vocabulary has to be made here as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/CommandConfidence.h"
#include "commands/VoiceCommandType.h"

namespace dovren {
namespace {

TEST(VoiceCommandTypeTest, RawValuesAndDisplayNamesFollowTheCaseNames) {
    struct Row {
        VoiceCommandType type;
        std::string_view raw;
        std::string_view display;
        bool needsArgument;
    };
    // The expandText row breaks the pattern of the others: its raw value is "expand", not
    // "expand_text", and the next test expects the longer form to be rejected.
    const Row rows[] = {
        {VoiceCommandType::eraseLastWords, "erase_last_words", "Erase Last Words", true},
        {VoiceCommandType::replaceWord, "replace_word", "Replace Word", true},
        {VoiceCommandType::insertBefore, "insert_before", "Insert Before", true},
        {VoiceCommandType::insertAfter, "insert_after", "Insert After", true},
        {VoiceCommandType::translateTo, "translate_to", "Translate To", true},
        {VoiceCommandType::expandText, "expand", "Expand Text", false},
        {VoiceCommandType::undo, "undo", "Undo", false},
        {VoiceCommandType::makeBulletList, "make_bullet_list", "Make Bullet List", false},
        {VoiceCommandType::selectLastParagraph, "select_last_paragraph", "Select Last Paragraph",
         false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rawValue(row.type), row.raw);
        EXPECT_EQ(displayName(row.type), row.display);
        EXPECT_EQ(requiresArgument(row.type), row.needsArgument);
        EXPECT_EQ(voiceCommandTypeFromRawValue(row.raw), row.type);
    }
    int withArgument = 0;
    for (auto type : allVoiceCommandTypes()) {
        withArgument += requiresArgument(type) ? 1 : 0;
    }
    // Counts over the list instead of the table, so a type that takes an argument and is added to
    // the list changes the total even if no row is written for it.
    EXPECT_EQ(withArgument, 5);
    EXPECT_EQ(allVoiceCommandTypes().front(), VoiceCommandType::eraseLastWords);
    // The list has its own order: it ends with makeBulletList, while the table above ends with
    // selectLastParagraph.
    EXPECT_EQ(allVoiceCommandTypes().back(), VoiceCommandType::makeBulletList);
}

TEST(VoiceCommandTypeTest, OnlyExactRawValuesAreAccepted) {
    // Matching neither trims spaces nor folds case, and empty text gives no type.
    for (std::string_view text : {"expand_text", "Undo", "", " undo", "undo "}) {
        EXPECT_EQ(voiceCommandTypeFromRawValue(text), std::nullopt) << text;
    }
}

TEST(VoiceCommandTypeTest, CodesAsItsRawValue) {
    EXPECT_EQ(nlohmann::json(VoiceCommandType::makeBulletList), "make_bullet_list");
    EXPECT_EQ(nlohmann::json("expand").get<VoiceCommandType>(), VoiceCommandType::expandText);
    // An unknown string and a value that is not a string fail with the same exception type.
    EXPECT_THROW(nlohmann::json("bold").get<VoiceCommandType>(), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json(3).get<VoiceCommandType>(), nlohmann::json::type_error);
}

TEST(VoiceCommandTypeTest, TriggerPhrasesAreNinetySevenDistinctPhrases) {
    // The set drops repeats while total counts each phrase, so 97 for both proves that no phrase
    // occurs twice, be it within one type or across two.
    std::set<std::string_view> phrases;
    std::size_t total = 0;
    for (auto type : allVoiceCommandTypes()) {
        for (auto phrase : triggerPhrases(type)) {
            phrases.insert(phrase);
            ++total;
        }
    }
    EXPECT_EQ(total, 97u);
    EXPECT_EQ(phrases.size(), 97u);
    const auto undo = triggerPhrases(VoiceCommandType::undo);
    EXPECT_EQ(std::vector<std::string_view>(undo.begin(), undo.end()),
              (std::vector<std::string_view>{"undo", "go back"}));
}

TEST(CommandConfidenceTest, OrderedByDeclaration) {
    using enum CommandConfidence;
    EXPECT_LT(low, medium);
    EXPECT_LT(high, definite);
    EXPECT_GE(definite, high);
    EXPECT_FALSE(medium > high);
    EXPECT_EQ(toString(definite), "definite");
    EXPECT_EQ(toString(medium), "medium");
}

}  // namespace
}  // namespace dovren
