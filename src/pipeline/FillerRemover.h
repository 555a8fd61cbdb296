#pragma once

#include <string>
#include <string_view>

#include "core/RegexTable.h"

namespace dovren {

// Strips hesitation sounds ("um", "uh", "er", "hmm") wherever they stand (not the "ER" of a
// hospital), and verbal fillers only where commas or the start of the text set them off ("So,
// what now", "it was, you know, fine"), with a short, conservative table of whole-word patterns:
// "So it wouldn't be", "Well done" and "I think you know the answer" keep their words. Stateless:
// every operation may run on any thread at once.
class FillerRemover {
  public:
    static FillerRemover& shared();

    // Applies the filler table in order, then turns each pair of spaces into one (a single pass)
    // and trims spaces and tabs (not line breaks) at both ends.
    std::string removeFillers(std::string_view text) const;

    // Whether `word` is a filler between `before` and `after`: a hesitation sound always is;
    // "like" is unless it follows a subject pronoun or comes before an article.
    static bool isFillerInContext(std::string_view word, std::string_view before,
                                  std::string_view after);

    // The pattern of a hesitation sound for a case-insensitive table: the sound itself, except
    // that "er" keeps the noun it also is ("ER", "the er").
    static std::string hesitationSound(std::string_view sound);

    // The filler table, compiled case-insensitive on first use.
    static const core::RegexTable& safeFillerPatterns();

    // What is left of `text` once its fillers are out: nothing when no letter or digit is (a
    // dictation of "Um, uh." leaves no "." to insert).
    static std::string leftOver(std::string remaining);
};

}  // namespace dovren
