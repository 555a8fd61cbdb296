#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandLog.h"
#include "commands/ParsedVoiceCommand.h"

namespace dovren::commands {

// The parser's keyword rules (its third stage): erase commands with a spoken count, undo, redo,
// the AI rewrites, bold, italic, new line and new paragraph. Every test reads the normalised
// command text T; `words` is T split at spaces. The erase rules and the count words match whole
// words only, so that "small" is not "all" and "something" not "some".
class SemanticCommandRules {
  public:
    explicit SemanticCommandRules(const CommandLog& log) : log_(log) {}

    std::optional<ParsedVoiceCommand> parseSemanticCommand(const std::string& text,
                                                           const std::vector<std::string>& words,
                                                           bool eraseFlag) const;
    // Always gives an erase command.
    ParsedVoiceCommand parseEraseCommand(const std::string& text,
                                         const std::vector<std::string>& words) const;
    static int extractWordCount(const std::string& text, const std::vector<std::string>& words);
    std::optional<ParsedVoiceCommand> parseAICommand(const std::string& text) const;

  private:
    void log(std::string_view line) const;

    const CommandLog& log_;
};

}  // namespace dovren::commands
