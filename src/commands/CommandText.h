#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small text tests shared by the command parser and the executor.
namespace dovren::commands {

// A whole decimal integer: an optional "+" or "-", then one or more ASCII digits, within the
// signed 64-bit range; anything else (empty, letters, a decimal point, overflow) is nothing.
std::optional<std::int64_t> parseWholeInteger(std::string_view text);

// The text split at every ASCII space, empty pieces dropped.
std::vector<std::string> splitAtSpaces(std::string_view text);

// True when `phrase` occurs in `text` as whole words: the occurrence is neither preceded nor
// followed by a letter, mark or digit. An empty phrase is never found.
bool containsWholeWords(std::string_view text, std::string_view phrase);

// The byte offset of the first whole-word occurrence of `phrase` at or after `from`.
std::optional<std::size_t> findWholeWords(std::string_view text, std::string_view phrase,
                                          std::size_t from = 0);

// The byte offset of the first occurrence of `phrase` that begins a word; it may end inside one
// ("spell" in "spelling").
std::optional<std::size_t> findAtWordStart(std::string_view text, std::string_view phrase);

}  // namespace dovren::commands
