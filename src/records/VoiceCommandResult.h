#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "records/VoiceCommand.h"

namespace dovren {

// The outcome of one spoken editing command (VoiceRecognitionEngine::VoiceCommandResult).
struct VoiceCommandResult {
    // A half-open range of character positions in the session text.
    struct Range {
        std::size_t lowerBound = 0;
        std::size_t upperBound = 0;
        bool operator==(const Range&) const = default;
    };

    VoiceCommand command;
    bool executed = false;                  // whether the command had an effect
    std::optional<std::string> resultText;  // the text the command produced, if any
    std::optional<Range> affectedRange;     // the text touched; the segment processor leaves it out
};

}  // namespace dovren
