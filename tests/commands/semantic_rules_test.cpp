/*
 * Checks SemanticCommandRules on its own, without the steps the whole parser puts around it. Text
 * goes in already normalised, in lower case and without punctuation, and comes back as a command
 * with its argument or as nothing. The static helpers for counts and for the words that may follow
 * a command are tested directly, which helps to tell a wrong helper from a wrong rule. A last test
 * asks whether any rule failed to compile.
 */
#include <gtest/gtest.h>

#include "commands/SemanticCommandRules.h"

namespace dovren::commands {
namespace {

using enum VoiceCommandType;

// The phrase rules alone, given the normalised text that reaches them.
std::optional<ParsedVoiceCommand> applyRules(const std::string& text) {
    // One silent log serves every call, while the rules object is built anew for each text, so its
    // members carry nothing from one row to the next.
    static const CommandLog log = CommandLog::silent();
    return SemanticCommandRules(log).parseSemanticCommand(text);
}

TEST(SemanticCommandRulesTest, TheWholeTextIsTheCommand) {
    // A row without an argument expects the parse to have none; it does not mean the argument is
    // ignored. A row without a type expects no command.
    struct Row {
        std::string text;
        std::optional<VoiceCommandType> type;
        std::optional<std::string> argument = std::nullopt;
    };
    // Vague amounts have fixed values: "a couple of" is 2, "few" is 3, "several" is 4, and "to" is
    // taken as 2. Without an amount the wording decides: "scratch that" erases three words,
    // "scratch" or "delete that word" one. "less" turns a style round, so "make it less formal"
    // gives makeCasual. Trailing words such as "now" and "again" stay out of the argument. In the
    // rows without a command, more follows the command word: "start over" erases everything,
    // "start over with the design" nothing.
    const Row rows[] = {
        {"delete 5 words", eraseLastWords, "5"},
        {"delete three", eraseLastWords, "3"},
        {"erase last five", eraseLastWords, "5"},
        {"delete several words", eraseLastWords, "4"},
        {"delete words", eraseLastWords, "1"},
        {"delete word", eraseLastWords, "1"},
        {"delete a couple of words", eraseLastWords, "2"},
        {"delete the last few words", eraseLastWords, "3"},
        {"delete to words", eraseLastWords, "2"},
        {"backspace three times", eraseLastWords, "3"},
        {"scratch that", eraseLastWords, "3"},
        {"scratch", eraseLastWords, "1"},
        {"delete that word", eraseLastWords, "1"},
        {"remove that sentence", eraseLastSentence},
        {"delete the last paragraph", eraseLastSentence},
        {"delete everything", eraseAll},
        {"clear all the text", eraseAll},
        {"start over", eraseAll},
        {"remove the word very", replaceWord, "very|"},
        {"get rid of the word really now", replaceWord, "really|"},
        {"replace the word cat with dog", replaceWord, "cat|dog"},
        {"change colour to color", replaceWord, "colour|color"},
        {"undo", undo},
        {"undo my last change", undo},
        {"redo that", redo},
        {"make it informal", makeCasual},
        {"make this more relaxed", makeCasual},
        {"make it less formal", makeCasual},
        {"make it formal", makeFormal},
        {"make it less casual", makeFormal},
        {"rewrite this in a professional tone", makeFormal},
        {"make it shorter", summarize},
        {"give me a quick summary of this", summarize},
        {"flesh it out", expandText},
        {"fix the typos in this paragraph", fixSpelling},
        {"improve the tone", improveGrammar},
        {"clean it up", improveGrammar},
        {"translate this into french", translateTo, "French"},
        {"say it in german", translateTo, "German"},
        {"translate to brazilian portuguese", translateTo, "Brazilian Portuguese"},
        {"translate this to french again", translateTo, "French"},
        {"translate", translateTo},
        {"select the last sentence", selectLastSentence},
        {"select the last paragraph", selectLastParagraph},
        {"select all", selectAll},
        {"bold the last word", makeBold},
        {"put this in italics", makeItalic},
        {"turn it into a title", makeHeading},
        {"turn this into bullet points", makeBulletList},
        {"new line", newLine},
        {"start a new paragraph", newParagraph},
        {"insert after the greeting", insertAfter, "the greeting"},
        // Sentences that hold a command word are no command.
        {"hello there", std::nullopt},
        {"remove small words", std::nullopt},
        {"delete something", std::nullopt},
        {"erase what i said yesterday", std::nullopt},
        {"i think we should start over with the design", std::nullopt},
        {"start over with the design", std::nullopt},
        {"delete my account from your mailing list", std::nullopt},
        {"my summary of the meeting is attached", std::nullopt},
        {"change the date to friday", std::nullopt},
        {"swap shifts with me", std::nullopt},
        {"replace it with something cheaper", std::nullopt},
        {"say it in a minute", std::nullopt},
        {"convert the temperature to celsius", std::nullopt},
        {"make it count", std::nullopt},
        {"select the best candidate", std::nullopt},
        {"new line of products", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = applyRules(row.text);
        // Stops the test at the first row that is wrongly a command or wrongly none; differences
        // in the fields below are reported and the loop goes on.
        ASSERT_EQ(parsed.has_value(), row.type.has_value());
        if (parsed) {
            EXPECT_EQ(displayName(parsed->type), displayName(*row.type));
            EXPECT_EQ(parsed->argument, row.argument);
            // These rules have one confidence for every row. The medium and low results expected
            // of the whole parser must therefore come from outside them.
            EXPECT_EQ(parsed->confidence, CommandConfidence::high);
            EXPECT_EQ(parsed->rawText, row.text);
        }
    }
}

TEST(SemanticCommandRulesTest, SpokenCounts) {
    // An empty pair of braces is an absent count, not zero. "0" and "-3" give none, so a command
    // is not handed a count below one from them. Twenty nines exceed even a 64-bit integer and
    // must also give none, not a wrapped or cut number. Leading zeros are harmless: "007" is 7.
    const std::pair<std::string_view, std::optional<int>> rows[] = {
        {"20", 20},
        {"007", 7},
        {"three", 3},
        {"a couple of", 2},
        {"couple", 2},
        {"a few", 3},
        {"to", 2},
        {"0", {}},
        {"-3", {}},
        {"lots", {}},
        {"99999999999999999999", {}},
    };
    for (const auto& [spoken, count] : rows) {
        EXPECT_EQ(SemanticCommandRules::countValue(spoken), count) << spoken;
    }
}

TEST(SemanticCommandRulesTest, CommandObjects) {
    // The empty text counts as an object, which lets a bare command stand alone. A closing
    // "please" or "again" is accepted after the object.
    for (std::string_view words :
         {"", "this", "it please", "the last paragraph", "what i just wrote", "this email again"}) {
        EXPECT_TRUE(SemanticCommandRules::isCommandObject(words)) << words;
    }
    // "it later" starts with a valid object but fails on the word after it, so the whole text has
    // to fit and not just its beginning.
    for (std::string_view words : {"with the design", "my account", "the house", "it later"}) {
        EXPECT_FALSE(SemanticCommandRules::isCommandObject(words)) << words;
    }
}

// Also covers rules that no phrase in the table above reaches, where a broken pattern would
// otherwise go unnoticed by these tests.
TEST(SemanticCommandRulesTest, EveryRuleCompiles) {
    EXPECT_TRUE(SemanticCommandRules::failedPatterns().empty());
}

}  // namespace
}  // namespace dovren::commands
