#pragma once

#include <cstddef>
#include <string_view>

namespace dovren {

// Edit distances between spoken text and known phrases.
class FuzzyMatcher {
  public:
    // Levenshtein distance over user-perceived characters; canonically equivalent characters
    // are equal, letter case is not folded.
    static std::size_t levenshteinDistance(std::string_view a, std::string_view b);

    // Whether 1 - distance / (the larger character count) reaches `threshold`, and the
    // similarity when it does (0 otherwise). The distance is only computed as far as the
    // threshold needs, so most far-off pairs cost little.
    struct Similarity {
        bool reached = false;
        double value = 0;
    };
    static Similarity similarityAtLeast(std::string_view a, std::string_view b, double threshold);
};

}  // namespace dovren
