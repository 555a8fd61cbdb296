/*
 * Isolates the last word before a full stop, then judges it by its shape if it has inner full
 * stops, and otherwise by a lookup in a fixed list.
 */
#include "pipeline/Abbreviations.h"

#include <array>
#include <cctype>
#include <string>

#include "core/TextCase.h"

namespace dovren::pipeline {

bool endsWithAbbreviation(std::string_view textBeforeFullStop) {
    static constexpr auto kAbbreviations = std::to_array<std::string_view>({
        "mr",
        "mrs",
        "ms",
        "dr",
        "prof",
        "st",
        "jr",
        "sr",
        "etc",
        "vs",
        "approx",
    });
    // With no separator in the text, npos + 1 wraps to 0 and the whole text is the word.
    const std::size_t start = textBeforeFullStop.find_last_of(" \t\n(\"") + 1;
    const std::string_view word = textBeforeFullStop.substr(start);
    if (word.empty()) {
        return false;
    }
    // "e.g", "i.e", "U.S", "Ph.D": pieces of one or two letters with full stops between them.
    if (word.find('.') != std::string_view::npos) {
        std::size_t pieceLength = 0;
        // "3.5" fails on its first digit and "etc.etc" on its third letter; the cast matters
        // because std::isalpha is undefined for negative char values.
        for (const char c : word) {
            if (c == '.') {
                pieceLength = 0;
            } else if (!std::isalpha(static_cast<unsigned char>(c)) || ++pieceLength > 2) {
                return false;
            }
        }
        return true;
    }
    // The list is in lower case and compared with the whole word, so "first" does not match "st".
    const std::string lower = core::toLower(word);
    for (const auto abbreviation : kAbbreviations) {
        if (lower == abbreviation) {
            return true;
        }
    }
    return false;
}

}  // namespace dovren::pipeline
