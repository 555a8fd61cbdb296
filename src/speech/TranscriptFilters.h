#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovren {

// The recogniser's non-speech annotations and foreign-language markers removed ("[BLANK_AUDIO]",
// "(speaking in foreign language)", "...", "*"), runs of blanks collapsed and the ends trimmed;
// empty when at most one character is left besides ".", ",", "!" and "?". A star or an ellipsis
// that is part of code or a command line stays ("rm *.log", "x * y", "git diff main...dev").
std::string filterSpecialTokens(std::string_view text);

// Why the text looks like a recogniser hallucination (a known artifact phrase, an n-gram
// repeated three times, too few distinct words, or a short repeat of the confirmed text), as a
// system-log line that carries no dictated text; absent when the text should be kept.
std::optional<std::string> hallucinationReason(std::string_view text,
                                               std::string_view confirmedText);

inline bool detectHallucination(std::string_view text, std::string_view confirmedText) {
    return hallucinationReason(text, confirmedText).has_value();
}

}  // namespace dovren
