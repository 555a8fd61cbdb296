#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The fixed tables of the compiled-in romanised Hindi pack.
namespace dovren::hi_in_tables {

struct TextPair {
    std::string_view from;
    std::string_view to;
};

// The romanised-Hindi spelling rows in table order.
std::span<const TextPair> phoneticRows();
// The 5 misspellings and their corrections.
std::span<const TextPair> spellingRows();
// The 5 groups of like-sounding words.
const std::vector<std::vector<std::string>>& homophoneGroups();
// The 46 known words, lower case.
std::span<const std::string_view> knownWords();
// The 16 number words with their digits.
std::span<const TextPair> numberWords();
// The 9 units after which a number word becomes digits.
std::span<const std::string_view> units();

}  // namespace dovren::hi_in_tables
