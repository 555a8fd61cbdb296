/*
 * Pins down the fixed vocabulary of voice commands and its translation into executor commands. The
 * first tests walk the full intent list and check its names, order, categories and flags, so that
 * adding or moving an intent shows up as a changed count or position. The middle tests cover the
 * small value types that carry a recognised command and the state of command mode. The last two
 * push intents and their parameters through the static mapping of IntentExecutor and count what it
 * does not carry out. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <set>

#include "advanced/CommandIntent.h"
#include "advanced/CommandIntentRecords.h"
#include "advanced/IntentExecutor.h"

namespace dovren {
namespace {

using enum CommandIntent;

// Raw values are the external spelling of an intent and must convert back to the same intent. For
// repeat_last the two names differ: "repeat" converts back, "repeat_last" does not. Lookup is
// case-sensitive, so "Delete" finds nothing while "delete" does.
TEST(CommandIntents, RawValuesAreCaseNamesExceptRepeat) {
    EXPECT_EQ(allCommandIntents().size(), 49u);
    EXPECT_EQ(allCommandIntents().front(), delete_);
    EXPECT_EQ(allCommandIntents().back(), macro);
    EXPECT_EQ(rawValue(delete_), "delete");
    EXPECT_EQ(rawValue(fixGrammar), "fixGrammar");
    EXPECT_EQ(rawValue(repeat_last), "repeat");
    EXPECT_EQ(caseName(repeat_last), "repeat_last");
    EXPECT_EQ(commandIntentFromRawValue("repeat"), repeat_last);
    EXPECT_EQ(commandIntentFromRawValue("repeat_last"), std::nullopt);
    EXPECT_EQ(commandIntentFromRawValue("Delete"), std::nullopt);
    for (const auto intent : allCommandIntents()) {
        EXPECT_EQ(commandIntentFromRawValue(rawValue(intent)), intent);
    }
}

TEST(CommandIntents, CategoriesAreContiguousRuns) {
    EXPECT_EQ(allCommandCategories().size(), 8u);
    EXPECT_EQ(allCommandCategories().front(), CommandCategory::textManipulation);
    // The lengths add up to 49, the size of the whole list: 9 + 8 + 9 + 10 + 3 + 5 + 4 + 1. A new
    // intent must go inside its category's run, and that run's length here must grow with it.
    const std::vector<std::pair<CommandCategory, std::size_t>> runs = {
        {CommandCategory::textManipulation, 9}, {CommandCategory::selection, 8},
        {CommandCategory::formatting, 9},       {CommandCategory::ai, 10},
        {CommandCategory::clipboard, 3},        {CommandCategory::navigation, 5},
        {CommandCategory::control, 4},          {CommandCategory::custom, 1}};
    std::size_t position = 0;
    for (const auto& [expected, length] : runs) {
        // The position carries on from one run to the next instead of restarting. Selection
        // therefore covers indices 9 to 16, formatting starts at 17, and the single custom intent
        // sits at index 48.
        for (std::size_t i = 0; i < length; ++i, ++position) {
            EXPECT_EQ(category(allCommandIntents()[position]), expected) << position;
        }
    }
    // Category raw values are separate texts, not the case names: navigation is stored as
    // "Navigate" and ai as "AI", again matched with exact case.
    EXPECT_EQ(rawValue(CommandCategory::navigation), "Navigate");
    EXPECT_EQ(commandCategoryFromRawValue("AI"), CommandCategory::ai);
    EXPECT_EQ(commandCategoryFromRawValue("ai"), std::nullopt);
}

TEST(CommandIntents, SelectionAndAIFlags) {
    std::size_t needSelection = 0;
    for (const auto intent : allCommandIntents()) {
        needSelection += requiresSelection(intent) ? 1 : 0;
    }
    // The total guards the intents that are not named below. An intent that starts or stops
    // needing a selection changes the sum even when the spot checks still pass.
    EXPECT_EQ(needSelection, 16u);
    EXPECT_FALSE(requiresSelection(paste));
    EXPECT_TRUE(requiresSelection(copy));
    EXPECT_TRUE(requiresSelection(cut));
    EXPECT_FALSE(requiresSelection(heading));
    EXPECT_TRUE(isAIPowered(translate));
    EXPECT_FALSE(isAIPowered(newLine));
    EXPECT_FALSE(isAIPowered(macro));
}

// The display text is built from the raw value, which is why repeat_last shows as "Repeat". Words
// are split at blanks and not at capitals, so "fixGrammar" counts as one word: its first letter is
// raised and the rest lowered, giving "Fixgrammar".
TEST(CommandIntents, DisplayTextCapitalisesEachBlankSeparatedWord) {
    EXPECT_EQ(displayText(delete_), "Delete");
    EXPECT_EQ(displayText(fixGrammar), "Fixgrammar");
    EXPECT_EQ(displayText(newLine), "Newline");
    EXPECT_EQ(displayText(repeat_last), "Repeat");
}

TEST(CommandStates, EqualityComparesCaseAndText) {
    EXPECT_EQ(CommandState::recognizing("a"), CommandState::recognizing("a"));
    EXPECT_NE(CommandState::recognizing("a"), CommandState::recognizing("b"));
    // The text is the same on both sides, so the case alone has to make these two states differ.
    EXPECT_NE(CommandState::recognizing("a"), CommandState::confirming("a"));
    EXPECT_FALSE(CommandState::idle().isActive());
    // An error counts as active just like listening or executing. Code that asks isActive()
    // therefore still sees command mode as running after a failure.
    for (const auto& state : {CommandState::listening(), CommandState::executing(),
                              CommandState::awaitingFollowUp(), CommandState::error("x")}) {
        EXPECT_TRUE(state.isActive());
    }
}

TEST(CommandRecords, EveryCommandHasItsOwnIdAndABoundedConfidence) {
    // Both calls pass identical arguments, so the identifier must come from the call itself and
    // not from the contents.
    const auto a = RecognizedCommand::make(undo, 0.5f, "undo", {}, {});
    const auto b = RecognizedCommand::make(undo, 0.5f, "undo", {}, {});
    EXPECT_NE(a.id, b.id);
    EXPECT_FLOAT_EQ(RecognizedCommand::make(undo, 1.5f, "", {}, {}).confidence, 1.0f);
    EXPECT_FLOAT_EQ(RecognizedCommand::make(undo, -2.0f, "", {}, {}).confidence, 0.0f);
    // NaN compares false with both bounds, so an ordinary clamp would let it through. It has to
    // become 0, the lowest confidence, and not 1.
    EXPECT_FLOAT_EQ(RecognizedCommand::make(undo, std::nanf(""), "", {}, {}).confidence, 0.0f);
}

// One expected row of the mapping. An empty argument means the executor command carries none,
// which differs from carrying a default such as "1".
struct MappingCase {
    CommandIntent intent;
    std::map<std::string, std::string> parameters;
    VoiceCommandType type;
    std::optional<std::string> argument;
    bool usesSelectedText;
    bool canUndo;
};

TEST(IntentMapping, IntentsMapOntoExecutorCommands) {
    // The count is read as a whole number and written out again, so "+3" and "03" both arrive as
    // "3". Text that is not a whole number, such as "three" or "2.5", falls back to "1", and a
    // negative count becomes "0". A missing count also gives "1" for delete_, and a missing
    // language gives "Spanish". The two flags are independent: newLine can be undone without using
    // the selected text.
    const std::vector<MappingCase> cases = {
        {deleteWords, {{"count", "3"}}, VoiceCommandType::eraseLastWords, "3", true, true},
        {deleteWords, {{"count", "+3"}}, VoiceCommandType::eraseLastWords, "3", true, true},
        {deleteWords, {{"count", "03"}}, VoiceCommandType::eraseLastWords, "3", true, true},
        {deleteWords, {{"count", "three"}}, VoiceCommandType::eraseLastWords, "1", true, true},
        {deleteWords, {{"count", "2.5"}}, VoiceCommandType::eraseLastWords, "1", true, true},
        {deleteWords, {{"count", "-4"}}, VoiceCommandType::eraseLastWords, "0", true, true},
        {delete_, {}, VoiceCommandType::eraseLastWords, "1", true, true},
        {deleteSentence, {}, VoiceCommandType::eraseLastSentence, std::nullopt, true, true},
        {deleteAll, {}, VoiceCommandType::eraseAll, std::nullopt, true, true},
        {undo, {}, VoiceCommandType::undo, std::nullopt, false, false},
        {redo, {}, VoiceCommandType::redo, std::nullopt, false, false},
        {selectAll, {}, VoiceCommandType::selectAll, std::nullopt, false, false},
        {bold, {}, VoiceCommandType::makeBold, std::nullopt, true, true},
        {italic, {}, VoiceCommandType::makeItalic, std::nullopt, true, true},
        {summarize, {}, VoiceCommandType::summarize, std::nullopt, true, true},
        {expand, {}, VoiceCommandType::expandText, std::nullopt, true, true},
        {fixGrammar, {}, VoiceCommandType::improveGrammar, std::nullopt, true, true},
        {fixSpelling, {}, VoiceCommandType::fixSpelling, std::nullopt, true, true},
        {makeFormal, {}, VoiceCommandType::makeFormal, std::nullopt, true, true},
        {makeCasual, {}, VoiceCommandType::makeCasual, std::nullopt, true, true},
        {translate, {}, VoiceCommandType::translateTo, "Spanish", true, true},
        {translate, {{"language", "German"}}, VoiceCommandType::translateTo, "German", true, true},
        {newLine, {}, VoiceCommandType::newLine, std::nullopt, false, true},
        {newParagraph, {}, VoiceCommandType::newParagraph, std::nullopt, false, true},
    };
    for (const auto& example : cases) {
        const auto mapped = IntentExecutor::executorCommandFor(example.intent, example.parameters);
        // Stops the test here when there is no mapping, because the lines below dereference the
        // optional.
        ASSERT_TRUE(mapped) << rawValue(example.intent);
        EXPECT_EQ(mapped->command.type, example.type) << rawValue(example.intent);
        EXPECT_EQ(mapped->command.argument, example.argument) << rawValue(example.intent);
        EXPECT_EQ(mapped->usesSelectedText, example.usesSelectedText) << rawValue(example.intent);
        EXPECT_EQ(mapped->canUndo, example.canUndo) << rawValue(example.intent);
    }
}

TEST(IntentMapping, TwentySevenIntentsAreNotCarriedOut) {
    std::size_t notCarriedOut = 0;
    for (const auto intent : allCommandIntents()) {
        if (!IntentExecutor::isCarriedOut(intent)) {
            ++notCarriedOut;
            EXPECT_FALSE(IntentExecutor::executorCommandFor(intent, {}));
        }
    }
    // The other 22 intents are the 18 different ones in the mapping table above plus the four
    // control intents below.
    EXPECT_EQ(notCarriedOut, 27u);
    for (const auto intent : {heading, bulletList, paste, macro, deleteParagraph}) {
        EXPECT_FALSE(IntentExecutor::isCarriedOut(intent));
    }
    // These four are carried out although they have no executor command. An empty result from
    // executorCommandFor therefore does not prove that an intent is unsupported; isCarriedOut has
    // to be asked.
    for (const auto intent : {confirm, cancel, help, repeat_last}) {
        EXPECT_TRUE(IntentExecutor::isCarriedOut(intent));
        EXPECT_FALSE(IntentExecutor::executorCommandFor(intent, {}));
    }
}

}  // namespace
}  // namespace dovren
