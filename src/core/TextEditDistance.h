#pragma once

#include <cstddef>
#include <string_view>

namespace dovren::core {

// Levenshtein distances over grapheme clusters (user-perceived characters), compared exactly
// (callers lower-case both sides for a case-insensitive distance). Insertion, deletion and
// substitution each cost 1; when one text is empty the distance is the other's length.

std::size_t editDistance(std::string_view a, std::string_view b);

// The distance when it is at most `maxDistance`, otherwise a value above it: exactly
// maxDistance + 1 when the lengths differ by more than maxDistance or once a whole row of the
// table exceeds it (the computation stops there).
std::size_t boundedEditDistance(std::string_view a, std::string_view b, std::size_t maxDistance);

// 1 - distance / (the larger grapheme count); 1 when both texts are empty.
double editSimilarity(std::string_view a, std::string_view b);

}  // namespace dovren::core
