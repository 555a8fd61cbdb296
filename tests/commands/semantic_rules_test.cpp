#include <gtest/gtest.h>

#include <algorithm>

#include "commands/CommandTables.h"
#include "commands/CommandText.h"
#include "commands/SemanticCommandRules.h"

namespace dovren::commands {
namespace {

using enum VoiceCommandType;
using enum CommandConfidence;

// The keyword rules alone, given the normalised text that reaches them.
std::optional<ParsedVoiceCommand> applyRules(const std::string& text) {
    static const CommandLog log = CommandLog::silent();
    const auto words = splitAtSpaces(text);
    const bool eraseFlag = std::any_of(words.begin(), words.end(), isEraseKeyword);
    return SemanticCommandRules(log).parseSemanticCommand(text, words, eraseFlag);
}

TEST(SemanticCommandRulesTest, WorkedExamples) {
    struct Row {
        std::string text;
        std::optional<VoiceCommandType> type;
        std::optional<std::string> argument;
        CommandConfidence confidence = high;
    };
    const Row rows[] = {
        {"delete 5 words", eraseLastWords, "5", high},
        {"delete three", eraseLastWords, "3", medium},
        {"erase last five", eraseLastWords, "5", medium},
        {"delete several words", eraseLastWords, "4", medium},
        {"remove 25 words", eraseLastWords, "1", high},
        {"remove 0 words", eraseLastWords, "1", high},
        {"delete words", eraseLastWords, "1", medium},
        {"delete word", eraseLastWords, "1", high},
        {"delete a couple of words", eraseLastWords, "2", medium},
        {"delete to words", eraseLastWords, "2", medium},
        {"delete two words for me", eraseLastWords, "2", medium},
        {"erase that", eraseLastWords, "5", medium},
        {"scratch that", eraseLastWords, "3", definite},
        {"scratch", eraseLastWords, "1", medium},
        {"erase 2 paragraph", eraseLastSentence, std::nullopt, high},
        {"delete everything", eraseAll, std::nullopt, high},
        {"clear it all", eraseAll, std::nullopt, high},
        {"undo", undo, std::nullopt, high},
        {"redo", redo, std::nullopt, high},
        {"make it informal", makeCasual, std::nullopt, high},
        {"make it formal", makeFormal, std::nullopt, high},
        {"be more professional", makeFormal, std::nullopt, high},
        {"improve the tone", improveGrammar, std::nullopt, high},
        {"shorter", summarize, std::nullopt, high},
        {"spell", fixSpelling, std::nullopt, high},
        {"new line", newLine, std::nullopt, high},
        {"new paragraph", newParagraph, std::nullopt, high},
        {"bolded text", makeBold, std::nullopt, high},
        {"hello there", std::nullopt, std::nullopt},
        // Whole words only: "small" is not "all", "something" not "some", "awesome" not "some".
        {"remove small words", eraseLastWords, "1", medium},
        {"delete something", eraseLastWords, "1", medium},
        {"delete awesome words", eraseLastWords, "1", medium},
        {"erase what i said", eraseLastWords, "1", medium},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = applyRules(row.text);
        ASSERT_EQ(parsed.has_value(), row.type.has_value());
        if (parsed) {
            EXPECT_EQ(displayName(parsed->type), displayName(*row.type));
            EXPECT_EQ(parsed->argument, row.argument);
            EXPECT_EQ(toString(parsed->confidence), toString(row.confidence));
            EXPECT_EQ(parsed->rawText, row.text);
        }
    }
}

TEST(SemanticCommandRulesTest, WordCountTakesTheFirstDecidingWord) {
    struct Row {
        std::string text;
        int count;
    };
    const Row rows[] = {
        {"delete 20 words", 20},
        {"delete 21 words", 1},
        {"delete -3 words", 1},
        {"delete few words", 3},
        {"delete bunch", 5},
        {"delete ek word", 1},
        {"delete nau", 9},
        {"delete sentence", 10},
        {"delete the last word", 1},
        {"delete many", 5},
        {"delete 99999999999999999999 words", 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SemanticCommandRules::extractWordCount(row.text, splitAtSpaces(row.text)),
                  row.count)
            << row.text;
    }
}

}  // namespace
}  // namespace dovren::commands
