#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/Regex.h"

namespace dovren {

// Course correction: removes what the speaker took back in the middle of an utterance ("send it
// to John scratch that send it to Mary", "Tuesday actually Wednesday", "not red but blue", "at 3
// no 4"). Phrase search and two regular expressions on constant tables; no model is involved.
// Stateless, so applyCourseCorrection may run on any thread at once.
class LLMEnhancer {
  public:
    struct DeletionPattern {
        std::string_view phrase;
        // false: everything up to the phrase goes; true: only the word before it goes.
        bool replacesLastWord;
    };

    static constexpr std::array<DeletionPattern, 10> deletionPatterns = {{
        {"scratch that", false},
        {"delete that", false},
        {"erase that", false},
        {"no wait", false},
        {"never mind", false},
        {"forget that", false},
        {"actually", true},
        {"i mean", true},
        {"sorry", true},
        {"correction", true},
    }};

    static LLMEnhancer& shared();

    // At most one correction per call: the first row of the table that applies anywhere in the
    // text decides; when none does, the first regular expression that applies. Phrases match as
    // whole words in any letter case. A phrase used as part of an ordinary sentence ("don't
    // forget that", "I actually think so", "I'm sorry I'm late") is not a correction.
    std::string applyCourseCorrection(std::string_view text) const;

    // The whole-word, case-insensitive pattern of each row of deletionPatterns, in table order.
    static const std::array<core::Regex, deletionPatterns.size()>& deletionRegexes();
    // "not X but Y" and "at N [o'clock] actually|no|wait M", compiled case-insensitive.
    static const std::array<core::Regex, 2>& regexPatterns();
};

}  // namespace dovren
