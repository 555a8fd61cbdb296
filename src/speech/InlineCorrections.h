#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dovren {

// A spoken correction found in a final text: the command (one of the phrases below, or
// "replace X with Y") and what was said after it.
struct InlineCommand {
    std::string command;
    std::optional<std::string> correction;

    bool operator==(const InlineCommand&) const = default;
};

// The correction phrases, in the order they are looked for.
extern const std::array<std::string_view, 10> kInlineCommandPatterns;

// The first phrase of the list (not the first in the text) that occurs as whole words, ignoring
// case, with something before it to correct; else a trailing "X no Y", "X actually Y" or
// "X I mean Y" where X and Y are both numbers or both names. Ordinary sentences ("I have no
// idea", "Please delete that file", "piano waiting") give nothing.
std::optional<InlineCommand> detectInlineCommand(std::string_view text);

// The text with the correction carried out, or unchanged when it does not apply:
// - "scratch that"/"delete that": the three words before the phrase (all of them when fewer
//   than four precede it) and the phrase are removed; what was said after it stays.
// - "replace X with Y": the trailing "X no Y" becomes "Y".
// - the "I meant"/"no wait" phrases: the phrase is dropped and the correction takes the place of
//   the last word before it, or of the words from the last one that the correction repeats.
std::string applyInlineCommand(std::string_view text, const InlineCommand& command);

}  // namespace dovren
