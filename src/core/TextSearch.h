#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextRange.h"

namespace dovren::core {

// Case-insensitive literal search with full Unicode case folding ("STRASSE" finds "Straße").
// Ranges are UTF-8 byte offsets in the ORIGINAL text, correct also where folding changes the
// length. A match starts and ends on grapheme-cluster boundaries of the text and never splits a
// character's folded form ("s" does not match inside "ß"). An empty needle finds nothing.

// The first match starting at or after byte offset `from`.
std::optional<TextRange> findCaseInsensitive(std::string_view text, std::string_view needle,
                                             std::size_t from = 0);
// Every non-overlapping match, left to right.
std::vector<TextRange> findAllCaseInsensitive(std::string_view text, std::string_view needle);
bool containsCaseInsensitive(std::string_view text, std::string_view needle);
// Replaces every match by `replacement` (literal text).
std::string replaceAllCaseInsensitive(std::string_view text, std::string_view needle,
                                      std::string_view replacement);
// True when the two texts are equal after full case folding.
bool equalsCaseInsensitive(std::string_view a, std::string_view b);

// Plain (case-sensitive, byte-exact) replacement of every occurrence, left to right in one
// pass (a replaced piece is not searched again). An empty needle changes nothing.
std::string replaceAll(std::string_view text, std::string_view needle,
                       std::string_view replacement);

// Every non-overlapping occurrence (case-sensitive, byte-exact), left to right.
std::vector<TextRange> findAll(std::string_view text, std::string_view needle);

}  // namespace dovren::core
