#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/VoiceCommandType.h"
#include "records/AppContext.h"

// The parser's constant tables, each built once per process on first use (thread-safe static
// initialisation).
namespace dovren::commands {

struct NaturalLanguagePattern {
    std::string_view phrase;
    VoiceCommandType type;
    std::optional<std::string_view> argument;
};

struct CommandHint {
    std::string_view phrase;
    VoiceCommandType type;
};

struct Trigger {
    std::string_view phrase;
    VoiceCommandType type;
    bool requiresArg = false;
};

// The natural-language phrases, each a whole spoken command, in search order.
std::span<const NaturalLanguagePattern> naturalLanguagePatterns();

// The hint phrases of an application category (empty for most categories).
std::span<const CommandHint> commandHints(AppCategory category);

// Every trigger phrase by its text (97 keys).
const std::unordered_map<std::string_view, Trigger>& triggerLookup();
// Every trigger, longest phrase first; equal lengths keep command-then-phrase order.
const std::vector<Trigger>& allTriggers();
// The triggers by the Soundex code of their first word, in command-then-phrase order.
const std::unordered_map<std::string, std::vector<Trigger>>& triggerSoundexMap();

// The count a word stands for in an erase command ("three" 3, "couple" 2, "few" 3, ...).
std::optional<int> numberWordValue(std::string_view word);
// Every word numberWordValue reads, in table order.
std::vector<std::string_view> numberWords();
// The count of a cardinal number word "one" to "fifteen" or "twenty", which a speaker uses
// only to give a count (unlike "to", "for" or "a", which numberWordValue also reads).
std::optional<int> cardinalNumberValue(std::string_view word);

}  // namespace dovren::commands
