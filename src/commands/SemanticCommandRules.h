#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandLog.h"
#include "commands/ParsedVoiceCommand.h"

namespace dovren::commands {

// The parser's phrase rules (its third stage): for each command, the ways of saying it as whole
// utterances. A rule matches only the whole normalised command text: the command's words open
// it and what follows is the command's own object ("the last three words", "this paragraph",
// "into French", "cat with dog") and closing courtesy ("please", "for me"). A sentence that
// merely contains a command word ("I think we should start over with the design") matches no
// rule.
class SemanticCommandRules {
  public:
    explicit SemanticCommandRules(const CommandLog& log) : log_(log) {}

    std::optional<ParsedVoiceCommand> parseSemanticCommand(const std::string& text) const;

    // True when the words are what may follow a command word that takes no argument: its object
    // ("this", "the last paragraph", "what I wrote"), closing words ("please", "again"), or
    // nothing.
    static bool isCommandObject(std::string_view words);

    // The language the words after "translate" ask for ("this into mexican spanish" gives
    // "Mexican Spanish"), or nothing.
    static std::optional<std::string> translationLanguage(std::string_view words);

    // The count of a spoken count ("3", "three", "a couple of", "few"), or nothing.
    static std::optional<int> countValue(std::string_view spoken);

    // Patterns of the rule table that failed to compile (none, unless the table is broken).
    static std::vector<std::string> failedPatterns();

  private:
    const CommandLog& log_;
};

}  // namespace dovren::commands
