/*
 * Ranks command suggestions from a fixed rule table and from recorded use. For a situation it
 * collects candidates from the matching rules, then from the most used and the latest commands,
 * keeps the first candidate of each intent, sorts by score and cuts to the limit. Follow-ups come
 * straight from a second table, without regard to use. Recording a command feeds both the counts
 * and the recent list that later suggestions read. The recent commands that the rules test belong
 * to the caller's context and are separate from the list kept here.
 */
#include "advanced/ContextualCommandSuggester.h"

#include <algorithm>
#include <limits>
#include <set>

#include "core/TextGraphemes.h"

namespace dovren {

namespace {

using enum CommandIntent;
using CommandContext = NaturalLanguageCommandParser::CommandContext;

// The kind decides which one of the other fields is read; the rest keep their defaults. The rule
// table fills the fields by position, so their order here must not change.
struct Condition {
    enum class Kind { appCategory, recentTextMinLength, recentCommand, hasSelection, noSelection };
    Kind kind;
    AppCategory category = AppCategory::unknown;
    std::size_t minLength = 0;
    CommandIntent intent = help;

    bool holds(const CommandContext& context) const {
        // An empty selection counts as none, so for any context exactly one of the two selection
        // kinds holds.
        const bool selected = context.selectedText && !context.selectedText->empty();
        switch (kind) {
            case Kind::appCategory:
                return context.appContext.appCategory == category;
            case Kind::recentTextMinLength:
                // Length is counted in graphemes, not bytes. Missing text behaves like text of
                // length 0.
                return context.recentText ? core::graphemeCount(*context.recentText) >= minLength
                                          : minLength == 0;
            case Kind::recentCommand:
                // Matches the intent anywhere in the context's list, not just as the latest
                // command.
                return std::find(context.recentCommands.begin(), context.recentCommands.end(),
                                 intent) != context.recentCommands.end();
            case Kind::hasSelection:
                return selected;
            case Kind::noSelection:
                return !selected;
        }
        return false;
    }
};

struct SuggestionRule {
    Condition condition;
    std::vector<CommandIntent> suggestions;
    int priority;  // the suggestions score priority / 20
};

Condition inApp(AppCategory category) {
    return {Condition::Kind::appCategory, category};
}
Condition after(CommandIntent intent) {
    return {Condition::Kind::recentCommand, AppCategory::unknown, 0, intent};
}

// Priority 20 scores 1.0 and priority 5 scores 0.25. Row order matters as well, because an intent
// keeps the score of the first matching row. In a text editor with no selection, short text,
// delete_ in the context's recent commands and nothing recorded, undo stays at 0.5 from the first
// row although the delete_ row would give 1.0; only deleteAll gets 1.0, so the list starts
// deleteAll, fixGrammar, delete_.
const std::vector<SuggestionRule>& rules() {
    static const std::vector<SuggestionRule> table = {
        {inApp(AppCategory::textEditor), {fixGrammar, delete_, newLine, undo, bold}, 10},
        {inApp(AppCategory::terminal), {delete_, undo, newLine, deleteAll}, 10},
        {inApp(AppCategory::email), {makeFormal, fixGrammar, summarize, expand}, 10},
        {inApp(AppCategory::messaging), {makeCasual, fixSpelling, delete_, undo}, 10},
        {{Condition::Kind::hasSelection}, {bold, italic, fixGrammar, summarize, rewrite}, 15},
        {{Condition::Kind::noSelection}, {delete_, undo, newLine, selectAll}, 5},
        {{Condition::Kind::recentTextMinLength, AppCategory::unknown, 200},
         {summarize, fixGrammar, makeFormal},
         12},
        {after(delete_), {undo, delete_, deleteAll}, 20},
        {after(undo), {redo, delete_}, 20},
        {after(bold), {italic, underline, heading}, 18},
        {after(fixGrammar), {fixSpelling, makeFormal, summarize, undo}, 18},
    };
    return table;
}

// The position in each list sets the score, so the likeliest follow-up belongs first. Intents
// without a row, such as deleteParagraph, have no follow-ups.
const std::map<CommandIntent, std::vector<CommandIntent>>& followUpMap() {
    static const std::map<CommandIntent, std::vector<CommandIntent>> table = {
        {delete_, {undo, delete_, deleteAll}},
        {deleteWords, {undo, deleteWords, delete_}},
        {deleteSentence, {undo, deleteParagraph, delete_}},
        {deleteAll, {undo}},
        {undo, {redo, delete_}},
        {redo, {undo}},
        {bold, {italic, underline, undo}},
        {italic, {bold, underline, undo}},
        {underline, {bold, italic, undo}},
        {heading, {bulletList, numberedList, bold}},
        {fixGrammar, {fixSpelling, makeFormal, undo}},
        {fixSpelling, {fixGrammar, undo}},
        {makeFormal, {makeCasual, fixGrammar, undo}},
        {makeCasual, {makeFormal, fixGrammar, undo}},
        {summarize, {expand, simplify, undo}},
        {expand, {summarize, simplify, undo}},
        {simplify, {expand, makeCasual, undo}},
        {rewrite, {undo, makeFormal, makeCasual}},
        {translate, {undo, translate}},
        {selectAll, {copy, cut, bold, delete_}},
        {copy, {paste, cut}},
        {cut, {paste, undo}},
        {paste, {undo}},
        {newLine, {newParagraph, delete_}},
        {newParagraph, {newLine, heading}},
    };
    return table;
}

struct Candidate {
    CommandIntent intent;
    float score;
    SuggestionReason reason;
};

// Raises negative limits to 0 before the cast; -1 would otherwise turn into a huge unsigned number
// and lift the limit altogether.
std::size_t clampedLimit(int limit) {
    return static_cast<std::size_t>(std::max(limit, 0));
}

}  // namespace

ContextualCommandSuggester& ContextualCommandSuggester::shared() {
    static ContextualCommandSuggester suggester;
    return suggester;
}

std::vector<CommandSuggestion> ContextualCommandSuggester::getSuggestions(
    const CommandContext& context, int limit) const {
    std::vector<Candidate> candidates;
    for (const auto& rule : rules()) {
        if (rule.condition.holds(context)) {
            for (const auto intent : rule.suggestions) {
                candidates.push_back({intent, static_cast<float>(rule.priority) / 20.0f,
                                      SuggestionReason::contextual});
            }
        }
    }
    // One use is worth 0.01, up to a cap of 0.8: 25 uses score 0.25, and 80 or more score 0.8, so
    // habit alone never reaches the 0.9 or 1.0 of the strongest rules.
    for (const auto& [intent, count] : getFrequentCommands(3)) {
        candidates.push_back({intent, std::min(static_cast<float>(count) / 100.0f, 0.8f),
                              SuggestionReason::frequent});
    }
    // The three latest commands score 0.6, 0.5 and 0.4. The recent list may hold the same intent
    // several times; the removal of duplicates below keeps the newest, which has the highest of
    // these scores.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, recentCommands_.size()); ++i) {
        candidates.push_back(
            {recentCommands_[i], 0.6f - 0.1f * static_cast<float>(i), SuggestionReason::recent});
    }

    // The first candidate of an intent stays: a rule wins over frequent and recent use, and an
    // earlier rule over a later one.
    std::set<CommandIntent> seen;
    // insert reports false for an intent already seen, and the candidates are visited front to
    // back. This must run before the sort, while the order still reflects the source of each
    // candidate.
    std::erase_if(candidates, [&](const Candidate& candidate) {
        return !seen.insert(candidate.intent).second;
    });
    // Stable, so candidates with equal scores stay in rule order and the result is the same on
    // every call.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    candidates.resize(std::min(candidates.size(), clampedLimit(limit)));

    std::vector<CommandSuggestion> suggestions;
    for (const auto& candidate : candidates) {
        suggestions.push_back(CommandSuggestion::make(
            candidate.intent, displayText(candidate.intent), candidate.score, candidate.reason));
    }
    return suggestions;
}

std::vector<CommandSuggestion> ContextualCommandSuggester::getFollowUpSuggestions(
    CommandIntent intent, int limit) const {
    const auto found = followUpMap().find(intent);
    if (found == followUpMap().end()) {
        return {};
    }
    // A limit beyond the end of the list is cut to its length. The scores run 0.9, 0.8, 0.7, and
    // the fourth follow-up of selectAll gets 0.6.
    const auto count = std::min(found->second.size(), clampedLimit(limit));
    std::vector<CommandSuggestion> suggestions;
    for (std::size_t i = 0; i < count; ++i) {
        const auto next = found->second[i];
        suggestions.push_back(CommandSuggestion::make(next, displayText(next),
                                                      0.9f - 0.1f * static_cast<float>(i),
                                                      SuggestionReason::followUp));
    }
    return suggestions;
}

void ContextualCommandSuggester::recordCommandUsage(CommandIntent intent) {
    auto& count = commandUsage_[intent];
    // Stops at the largest int, since overflowing a signed integer is undefined behaviour.
    if (count < std::numeric_limits<int>::max()) {
        ++count;
    }
    recentCommands_.insert(recentCommands_.begin(), intent);
    // Each call adds one entry, so removing one is enough to keep the bound. The usage count is
    // left alone when an entry drops off the end.
    if (recentCommands_.size() > maxRecentCommands) {
        recentCommands_.pop_back();
    }
}

// Copies the map, which is ordered by intent, and sorts it stably by count, so equally used
// intents come out in the order of their enum values.
std::vector<std::pair<CommandIntent, int>> ContextualCommandSuggester::getFrequentCommands(
    std::size_t limit) const {
    std::vector<std::pair<CommandIntent, int>> frequent(commandUsage_.begin(), commandUsage_.end());
    std::stable_sort(frequent.begin(), frequent.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    frequent.resize(std::min(frequent.size(), limit));
    return frequent;
}

}  // namespace dovren
