#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/Regex.h"

namespace dovren {

// Course correction: removes what the speaker took back in the middle of an utterance ("send it
// to John scratch that send it to Mary", "Tuesday actually Wednesday", "at five, no, six").
// Phrase search and one regular expression on constant tables; no model is involved. Stateless,
// so applyCourseCorrection may run on any thread at once.
class LLMEnhancer {
  public:
    enum class Effect {
        // Takes back the words it withdraws (see core::withdrawSpokenText).
        withdraws,
        // Replaces the item before it by the item after it: numbers, days or names.
        replacesItem,
        // The same for numbers and days only: "Tuesday no Wednesday", not "told John no Mike".
        replacesNumberOrDay,
    };

    struct DeletionPattern {
        std::string_view phrase;
        Effect effect;
    };

    static constexpr std::array<DeletionPattern, 12> deletionPatterns = {{
        {"scratch that", Effect::withdraws},
        {"delete that", Effect::withdraws},
        {"erase that", Effect::withdraws},
        {"no wait", Effect::withdraws},
        {"never mind", Effect::withdraws},
        {"forget that", Effect::withdraws},
        {"actually", Effect::replacesItem},
        {"i mean", Effect::replacesItem},
        {"sorry", Effect::replacesItem},
        {"correction", Effect::replacesItem},
        {"no", Effect::replacesNumberOrDay},
        {"wait", Effect::replacesNumberOrDay},
    }};

    static LLMEnhancer& shared();

    // Carries out the corrections one after another: each time the first row of the table that
    // applies anywhere in the text, and when none does, the clock-time expression. Phrases match
    // as whole words in any letter case. A phrase used as part of an ordinary sentence ("don't
    // forget that", "my phone actually works", "I'm sorry I'm late", "I have no idea") is not a
    // correction, and "not X but Y" never is.
    std::string applyCourseCorrection(std::string_view text) const;

    // The whole-word, case-insensitive pattern of each row of deletionPatterns, in table order.
    static const std::array<core::Regex, deletionPatterns.size()>& deletionRegexes();
    // "at N [o'clock] actually|no|wait M", compiled case-insensitive.
    static const core::Regex& clockTimePattern();
};

}  // namespace dovren
