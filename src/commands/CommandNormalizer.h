#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dovren {

// Reduces a spoken command to the text every parser stage works on: lower case, no sentence
// punctuation, no fillers or politeness phrases, single spaces, and the common mis-hearings of
// command words replaced.
class CommandNormalizer {
  public:
    using Mishearing = std::pair<std::string_view, std::string_view>;  // heard, meant

    static std::string normalize(std::string_view text);

    // The 33 filler patterns, in the order they are removed.
    static std::span<const std::string_view> fillerPatterns();
    // The mis-hearing pairs, longest heard text first (ties keep table order); built once.
    static const std::vector<Mishearing>& sortedMishearings();
};

}  // namespace dovren
