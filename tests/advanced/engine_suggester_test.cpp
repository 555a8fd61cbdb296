/*
 * Checks which commands ContextualCommandSuggester offers, in what order and with what confidence.
 * Most tests build a context with inApp, ask for suggestions and compare the bare intents; usage
 * is fed in through recordCommandUsage. Candidates come from context rules, frequent use and
 * recent use, an intent found twice is listed once, and the result is sorted by confidence and cut
 * to the limit. Follow-ups are looked up separately, from the command just run.
 */
#include <gtest/gtest.h>

#include "advanced/ContextualCommandSuggester.h"

namespace dovren {
namespace {

using enum CommandIntent;
using CommandContext = NaturalLanguageCommandParser::CommandContext;

// Sets the category and nothing else, so selection, recent text and recent commands keep their
// defaults and each test adds just the input it is about.
CommandContext inApp(AppCategory category) {
    CommandContext context;
    context.appContext.appCategory = category;
    return context;
}

std::vector<CommandIntent> intents(const std::vector<CommandSuggestion>& suggestions) {
    std::vector<CommandIntent> result;
    for (const auto& suggestion : suggestions) {
        result.push_back(suggestion.intent);
    }
    return result;
}

TEST(Suggester, ATextEditorWithoutSelectionGetsItsRulesInTableOrder) {
    ContextualCommandSuggester suggester;
    const auto suggestions = suggester.getSuggestions(inApp(AppCategory::textEditor), 5);
    // These candidates all score 0.5, so the order among equals is the order of the rules, which
    // the sorting has to preserve.
    EXPECT_EQ(intents(suggestions),
              (std::vector<CommandIntent>{fixGrammar, delete_, newLine, undo, bold}));
    for (const auto& suggestion : suggestions) {
        EXPECT_EQ(suggestion.reason, SuggestionReason::contextual);
        EXPECT_FLOAT_EQ(suggestion.confidence, 0.5f);
    }
    // The label upper-cases the first letter and lower-cases the rest, which turns fixGrammar into
    // "Fixgrammar".
    EXPECT_EQ(suggestions[0].displayText, "Fixgrammar");
    EXPECT_EQ(intents(suggester.getSuggestions(inApp(AppCategory::textEditor), 10)).back(),
              selectAll);
}

// The selection rule scores 0.75 and the editor rule 0.5. fixGrammar and bold belong to both, but
// the first candidate found is kept, so they stay at 0.5: fixGrammar falls to fourth place and
// bold drops out of the first five.
TEST(Suggester, ASelectionRanksItsRuleFirstButKeepsEarlierCandidates) {
    ContextualCommandSuggester suggester;
    auto context = inApp(AppCategory::textEditor);
    context.selectedText = "some text";
    const auto suggestions = suggester.getSuggestions(context, 5);
    EXPECT_EQ(intents(suggestions),
              (std::vector<CommandIntent>{italic, summarize, rewrite, fixGrammar, delete_}));
    const std::vector<float> expected = {0.75f, 0.75f, 0.75f, 0.5f, 0.5f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(suggestions[i].confidence, expected[i]);
    }

    // An empty selection is tried as well; the list must still end with selectAll, as it does
    // without one.
    context.selectedText = "";
    EXPECT_EQ(intents(suggester.getSuggestions(context, 10)).back(), selectAll);
}

// After a delete, deleteAll scores 1.0 and goes to the top. fixGrammar, the first of the editor
// rules, follows directly, so nothing else was lifted above them.
TEST(Suggester, RecentCommandRulesScoreHighUnlessAnEarlierRuleGaveTheIntent) {
    ContextualCommandSuggester suggester;
    auto context = inApp(AppCategory::textEditor);
    context.recentCommands = {delete_};
    const auto suggestions = suggester.getSuggestions(context, 3);
    EXPECT_EQ(suggestions[0].intent, deleteAll);
    EXPECT_FLOAT_EQ(suggestions[0].confidence, 1.0f);
    EXPECT_EQ(suggestions[1].intent, fixGrammar);
}

// The limit is inclusive: 200 characters bring in makeFormal, 199 do not. Without recent text the
// selection rule alone supplies the five intents, in its own order.
TEST(Suggester, RecentTextNeedsTwoHundredCharacters) {
    ContextualCommandSuggester suggester;
    for (const auto& [length, applies] :
         std::vector<std::pair<std::size_t, bool>>{{200, true}, {199, false}}) {
        auto context = inApp(AppCategory::unknown);
        context.selectedText = "x";
        context.recentText = std::string(length, 'a');
        const auto found = intents(suggester.getSuggestions(context, 20));
        EXPECT_EQ(std::find(found.begin(), found.end(), makeFormal) != found.end(), applies)
            << length;
    }
    auto context = inApp(AppCategory::unknown);
    context.selectedText = "x";
    EXPECT_EQ(intents(suggester.getSuggestions(context, 20)),
              (std::vector<CommandIntent>{bold, italic, fixGrammar, summarize, rewrite}));
}

// Fifty uses give 0.5 and 120 give 0.8, which fits a hundredth per use with a ceiling of 0.8. A
// single recent use gives 0.6, as quote shows.
TEST(Suggester, FrequentAndRecentUseAddCandidatesBehindTheRules) {
    ContextualCommandSuggester suggester;
    for (int i = 0; i < 50; ++i) {
        suggester.recordCommandUsage(tab);
    }
    for (int i = 0; i < 120; ++i) {
        suggester.recordCommandUsage(paste);
    }
    for (int i = 0; i < 10; ++i) {
        suggester.recordCommandUsage(scrollUp);
    }
    suggester.recordCommandUsage(quote);
    auto context = inApp(AppCategory::unknown);
    context.selectedText = "x";
    const auto suggestions = suggester.getSuggestions(context, 20);
    // The result is dereferenced directly, so ask only for intents that are expected in the list.
    auto find = [&](CommandIntent intent) {
        return *std::find_if(suggestions.begin(), suggestions.end(),
                             [&](const auto& suggestion) { return suggestion.intent == intent; });
    };
    EXPECT_FLOAT_EQ(find(paste).confidence, 0.8f);
    EXPECT_EQ(find(paste).reason, SuggestionReason::frequent);
    EXPECT_FLOAT_EQ(find(tab).confidence, 0.5f);
    EXPECT_EQ(find(quote).reason, SuggestionReason::recent);
    EXPECT_FLOAT_EQ(find(quote).confidence, 0.6f);

    // bold already comes from the selection rule. Using it must neither change its reason to
    // recent nor list it a second time.
    suggester.recordCommandUsage(bold);
    const auto withBold = suggester.getSuggestions(context, 20);
    const auto boldEntry =
        std::find_if(withBold.begin(), withBold.end(),
                     [](const auto& suggestion) { return suggestion.intent == bold; });
    EXPECT_EQ(boldEntry->reason, SuggestionReason::contextual);
    EXPECT_EQ(std::count_if(withBold.begin(), withBold.end(),
                            [](const auto& suggestion) { return suggestion.intent == bold; }),
              1);
}

// Confidence falls by 0.1 per place, from 0.9 to 0.8 here. A limit above the number of follow-ups
// adds no filler: paste has just undo, and macro has none.
TEST(Suggester, FollowUpsScoreDownFromPointNine) {
    ContextualCommandSuggester suggester;
    const auto afterSelectAll = suggester.getFollowUpSuggestions(selectAll, 2);
    EXPECT_EQ(intents(afterSelectAll), (std::vector<CommandIntent>{copy, cut}));
    EXPECT_FLOAT_EQ(afterSelectAll[0].confidence, 0.9f);
    EXPECT_FLOAT_EQ(afterSelectAll[1].confidence, 0.8f);
    EXPECT_EQ(afterSelectAll[0].reason, SuggestionReason::followUp);
    EXPECT_EQ(intents(suggester.getFollowUpSuggestions(paste, 5)),
              std::vector<CommandIntent>{undo});
    EXPECT_TRUE(suggester.getFollowUpSuggestions(macro, 5).empty());
}

TEST(Suggester, ZeroAndNegativeLimitsGiveNothing) {
    ContextualCommandSuggester suggester;
    for (const int limit : {0, -1, -100}) {
        EXPECT_TRUE(suggester.getSuggestions(inApp(AppCategory::textEditor), limit).empty());
        EXPECT_TRUE(suggester.getFollowUpSuggestions(delete_, limit).empty());
    }
}

// Twenty-one different intents go in, so the first, all[0], is pushed out. The list runs from the
// newest, all[20], down to all[1].
TEST(Suggester, TheRecentListKeepsTheTwentyNewest) {
    ContextualCommandSuggester suggester;
    const auto& all = allCommandIntents();
    for (std::size_t i = 0; i < 21; ++i) {
        suggester.recordCommandUsage(all[i]);
    }
    ASSERT_EQ(suggester.recentCommands().size(), 20u);
    EXPECT_EQ(suggester.recentCommands().front(), all[20]);
    EXPECT_EQ(suggester.recentCommands().back(), all[1]);
}

}  // namespace
}  // namespace dovren
