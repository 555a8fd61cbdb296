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
extern const std::array<std::string_view, 13> kInlineCommandPatterns;

// The first phrase of the list (not the first in the text) that occurs as whole words, ignoring
// case, with something before it to correct; else a trailing "X no Y", "X actually Y" or
// "X I mean Y" where X and Y are items of one kind: numbers or days, or after "actually" and
// "I mean" also names. Ordinary sentences ("I have no idea", "Please delete that file", "piano
// waiting") give nothing.
std::optional<InlineCommand> detectInlineCommand(std::string_view text);

// The text with the correction carried out, or unchanged when it does not apply:
// - "scratch that", "delete that", "erase that", "forget that" and "never mind", and the
//   "I meant" and "no wait" phrases with something said after them: what the phrase takes back
//   goes with it (core::withdrawSpokenText), at most the sentence it stands in; what was said
//   after it stays.
// - "replace X with Y": the trailing "X no Y" becomes "Y".
// - an "I meant" phrase with nothing after it: only the phrase goes.
std::string applyInlineCommand(std::string_view text, const InlineCommand& command);

}  // namespace dovren
