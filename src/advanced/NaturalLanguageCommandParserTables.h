#pragma once

#include <string>
#include <utility>
#include <vector>

#include "advanced/CommandIntent.h"
#include "core/Regex.h"

// The fixed tables of the natural-language command parser, compiled once.
namespace dovren::nlparser {

struct PatternMatch {
    std::string source;
    core::Regex regex;  // case-insensitive
    float confidence = 0;
    // The source without "^" and "$" (alternatives and sound codes compare against it).
    std::string unanchored;
    // The source made into plain words for the edit-distance match.
    std::string cleaned;
    // Sound codes of the source's words of more than two characters.
    std::vector<std::string> soundCodes;
};

struct ParameterExtractor {
    std::string name;
    core::Regex regex;  // case-insensitive
    std::size_t group = 1;
};

struct IntentPattern {
    CommandIntent intent = CommandIntent::help;
    std::vector<PatternMatch> patterns;
    std::vector<ParameterExtractor> extractors;
};

const std::vector<IntentPattern>& intentPatterns();

// Misheard phrases and their corrections, in table order.
const std::vector<std::pair<std::string, std::string>>& mishearingCorrections();

// Corrections that are spoken counts ("to" for "two"); they apply only before "word" or
// "words", so that "translate to", "too long" and "easier to read" keep their words.
bool isCountCorrection(const std::string& correction);

const std::vector<std::string>& fillerWords();

// "one" to "ten" as digits.
const std::vector<std::pair<std::string, std::string>>& numberWords();

}  // namespace dovren::nlparser
