#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Task.h"
#include "records/TranscriptionSegment.h"
#include "records/VoiceCommand.h"
#include "records/VoiceCommandResult.h"

namespace dovren {

// Recognises spoken editing commands in a recognised utterance ("scratch that", "delete last two
// words", "actually Tuesday", "new line", "bold", ...) and carries them out on the text of the
// current session, without touching any application. Also keeps the user's custom macros (in
// memory only). Operations run one at a time under the processor's lock.
//
// An utterance is a command only when it starts with a command phrase as whole words. Commands
// that take no words after the phrase must be the whole utterance (punctuation aside), so a
// dictated sentence that merely contains "period", "resume" or "delete that" stays dictation.
class VoiceCommandProcessor {
  public:
    using CommandCategory = VoiceCommandCategory;

    VoiceCommandProcessor() = default;
    VoiceCommandProcessor(const VoiceCommandProcessor&) = delete;
    VoiceCommandProcessor& operator=(const VoiceCommandProcessor&) = delete;

    static VoiceCommandProcessor& shared();

    // The command the text holds, if any. The history is not used.
    core::Task<std::optional<VoiceCommand>> checkForCommand(
        std::string text, std::vector<TranscriptionSegment> sessionHistory);
    // Carries the command out on the session text (the final texts of the history joined with
    // single blanks). `currentSegment` is not used.
    core::Task<VoiceCommandResult> execute(VoiceCommand command,
                                           std::vector<TranscriptionSegment> sessionHistory,
                                           TranscriptionSegment currentSegment);

    // Macros are stored under the lower-cased trigger and found when the whole utterance,
    // lower-cased and trimmed, equals it.
    core::Task<void> addMacro(std::string trigger, std::string replacement);
    core::Task<void> removeMacro(std::string trigger);
    core::Task<std::map<std::string, std::string>> getMacros();

    // The session text: the final texts joined with single blanks.
    static std::string sessionText(const std::vector<TranscriptionSegment>& history);

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> customMacros_;
};

}  // namespace dovren
