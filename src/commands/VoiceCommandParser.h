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

// Turns the text of one spoken command, said while the command key is held, into a parsed
// command. A command that erases, replaces, undoes or redoes is recognised only when the whole
// utterance is that command: its words open the utterance (after courtesy words such as
// "please", "okay", "now") and what follows is the command's own object or argument, or a
// reason ("undo that last bold", "delete the last word because it's wrong"). A command that
// leaves the words as they are is also found where the utterance names it ("make it bold so it
// stands out").
//
// The text is cleaned (CommandNormalizer) and tried with the exact stages in order, first as
// said and then with the common mis-hearings of command words corrected: natural-language
// phrases, application hints, phrase rules, trigger phrases. Then a command that takes words back
// after an exclamation, the same without filler words and without a closing clause of purpose,
// then an erase before a remark after a comma or before a purpose opened by "to", then the
// commands named inside the utterance. Only
// then are near misses taken (fuzzy, then phonetic trigger match), and never for a command that
// destroys text. Main thread only.
class VoiceCommandParser {
  public:
    // The frontmost application, for a parse given no context.
    using ContextProvider = std::function<AppContext()>;

    static constexpr double fuzzyMatchThreshold = 0.75;
    // What each word of a near miss must reach against the word in its place.
    static constexpr double fuzzyWordThreshold = 0.8;
    static constexpr std::size_t maxRecentCommands = 5;
    // The most words an exclamation before a command may have ("no wait", "oh no no").
    static constexpr std::size_t maxInterjectionWords = 3;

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
    std::optional<ParsedVoiceCommand> recognise(const std::string& text,
                                                const AppContext& context) const;
    // The utterance without its filler words or a closing clause of purpose, as a whole command.
    std::optional<ParsedVoiceCommand> recogniseWithoutAsides(const std::string& said,
                                                             const AppContext& context) const;
    // A command that takes words back said after an exclamation or after another such command
    // ("oops, scratch that", "no wait delete that", "oops never mind").
    std::optional<ParsedVoiceCommand> recogniseAfterInterjection(const std::string& said,
                                                                 const AppContext& context) const;
    // An erase of a count said before a clause of purpose opened by "to" ("erase the last word
    // to fix it"): the count wins over a command named in the clause.
    std::optional<ParsedVoiceCommand> recogniseCountBeforePurpose(const std::string& said) const;
    // An erase, replacement or undo said before a remark after a comma ("take out the last
    // word, it's a typo").
    std::optional<ParsedVoiceCommand> recogniseBeforeRemark(std::string_view text) const;
    std::optional<ParsedVoiceCommand> parseNaturalLanguage(const std::string& text) const;
    std::optional<ParsedVoiceCommand> checkAppSpecificCommand(const std::string& text,
                                                              const AppContext& context) const;
    std::optional<ParsedVoiceCommand> parseTriggerPhrases(const std::string& text) const;
    std::optional<ParsedVoiceCommand> fuzzyMatchCommand(const std::string& text) const;
    std::optional<ParsedVoiceCommand> phoneticMatchCommand(const std::string& text) const;
    void trackCommand(VoiceCommandType type);
    void debugLog(const commands::LogMessage& message) const { log_.write(message); }

    ContextProvider currentContext_;
    commands::CommandLog log_;
    std::vector<VoiceCommandType> recentCommands_;
};

}  // namespace dovren
