#pragma once

#include <string>
#include <string_view>

namespace dovren {

// Where the command text of command mode came from.
enum class CommandTextSource {
    none,            // nothing new has been said yet
    afterStartText,  // the transcript continues the start text; the command is what follows it
    freshBuffer,     // the transcript is new text of its own; the command is all of it
};

struct ExtractedCommandText {
    CommandTextSource source = CommandTextSource::none;
    std::string text;

    bool operator==(const ExtractedCommandText&) const = default;
};

// The command spoken after command mode began, given the transcript at its start and the
// transcript now. The start text is cut off by words (compared ignoring case and punctuation),
// so a transcript that does not continue the start text is a fresh command rather than being cut
// inside a word. The command is trimmed of spaces and tabs.
ExtractedCommandText extractCommandText(std::string_view startText, std::string_view transcript);

}  // namespace dovren
