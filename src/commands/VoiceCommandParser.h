#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandLog.h"
#include "commands/ParsedVoiceCommand.h"
#include "records/AppContext.h"

namespace dovren {

// Turns the text of one spoken command into a parsed command. The text is normalised, then six
// stages are tried in order and the first that recognises a command decides: natural-language
// phrases, application hints, keyword rules, trigger phrases, fuzzy trigger match, phonetic
// trigger match. Main thread only.
class VoiceCommandParser {
  public:
    // The frontmost application, for a parse given no context.
    using ContextProvider = std::function<AppContext()>;

    static constexpr double fuzzyMatchThreshold = 0.75;
    static constexpr std::size_t maxRecentCommands = 5;

    VoiceCommandParser(ContextProvider currentContext, commands::CommandLog log);
    VoiceCommandParser(const VoiceCommandParser&) = delete;
    VoiceCommandParser& operator=(const VoiceCommandParser&) = delete;

    // The process-wide parser; makeShared must have run first (the composition root calls it
    // once at start-up).
    static VoiceCommandParser& shared();
    static VoiceCommandParser& makeShared(ContextProvider currentContext, commands::CommandLog log);

    // The recognised command, or nothing. Without a context the frontmost application's is used.
    std::optional<ParsedVoiceCommand> parse(
        std::string_view text, const std::optional<AppContext>& context = std::nullopt);

    // The types of the last recognised commands, oldest first.
    const std::vector<VoiceCommandType>& recentCommands() const { return recentCommands_; }

  private:
    struct Input;
    // A stage's verdict: a command, nothing (the next stage is tried), or the end of the parse.
    struct StageResult {
        std::optional<ParsedVoiceCommand> command;
        bool endsParse = false;
    };

    std::optional<ParsedVoiceCommand> parseNaturalLanguage(const Input& input) const;
    StageResult checkAppSpecificCommand(const Input& input, const AppContext& context) const;
    std::optional<ParsedVoiceCommand> parseTriggerPhrasesOptimized(const Input& input) const;
    std::optional<ParsedVoiceCommand> fuzzyMatchCommand(const Input& input) const;
    std::optional<ParsedVoiceCommand> phoneticMatchCommand(const Input& input) const;
    static std::optional<std::string> extractArgument(VoiceCommandType type, std::string_view rest);
    bool isContradictedErase(const ParsedVoiceCommand& command, const Input& input) const;
    void trackCommand(VoiceCommandType type);
    void debugLog(const commands::LogMessage& message) const { log_.write(message); }

    ContextProvider currentContext_;
    commands::CommandLog log_;
    std::vector<VoiceCommandType> recentCommands_;
};

}  // namespace dovren
