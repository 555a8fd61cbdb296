#pragma once

#include <map>
#include <vector>

#include "advanced/CommandIntentRecords.h"
#include "advanced/NaturalLanguageCommandParser.h"

namespace dovren {

// Proposes commands: a ranked list for the situation (the kind of application in front, a
// selection, how much was dictated, the commands just used, the user's most and most recently
// used commands) from fixed rules, and the usual follow-ups of a command just carried out.
// Usage lives in memory only. Main thread only.
class ContextualCommandSuggester {
  public:
    static constexpr std::size_t maxRecentCommands = 20;

    static ContextualCommandSuggester& shared();

    // Best first, at most `limit` (a negative limit counts as 0).
    std::vector<CommandSuggestion> getSuggestions(
        const NaturalLanguageCommandParser::CommandContext& context, int limit) const;
    // The first `limit` follow-ups of the intent (a negative limit counts as 0).
    std::vector<CommandSuggestion> getFollowUpSuggestions(CommandIntent intent, int limit) const;
    // Counts one use and puts the intent at the front of the recent list.
    void recordCommandUsage(CommandIntent intent);

    // Recorded intents, newest first, at most maxRecentCommands.
    const std::vector<CommandIntent>& recentCommands() const { return recentCommands_; }

  private:
    // The most used intents with their counts, most used first.
    std::vector<std::pair<CommandIntent, int>> getFrequentCommands(std::size_t limit) const;

    std::map<CommandIntent, int> commandUsage_;
    std::vector<CommandIntent> recentCommands_;
};

}  // namespace dovren
