#pragma once

#include <string>
#include <string_view>

namespace dovren::pipeline {

// Regular expressions, compiled without regard to case, for contractions that the recogniser
// writes as other words: "their doing great work" for "they're doing great work", "ill call
// you" for "I'll call you". Each holds only where the words can be nothing else, so that the
// possessive, the adjective and the adverb stay as said.

// Look-behinds, written right after `word` (a pattern), that hold where it starts a clause: no
// word before it, or a conjunction, a verb that takes a clause or a sentence adverb ("I think
// shed like it", not "the old shed never"). After the word, so that the pattern opens with the
// word and is tried only where the word stands.
std::string clauseStartBehind(std::string_view word);

// `words` ("their|there" or "your") before a verb in -ing (group 2; group 1 is the word heard):
// at the start of a clause with an object, a complement or an adverb after the verb ("their
// doing great work", "your looking great", "there looking for you"), and, with
// `anywhereBeforeTo`, anywhere before "to", "home", "back" or "now" ("the kids said their going
// home"). "Their doing of it", "your looking glass", "I appreciate your doing
// this" and "your being late" stay, as does a clause whose -ing word is its subject ("their
// doing it helped", "your coming home early was a surprise").
std::string subjectBeforeParticiplePattern(std::string_view words, bool anywhereBeforeTo);

// "ill" said for "I'll" and "well" for "we'll": an alternation that matches the "i" of "ill" or
// the "we" of "well", before their "ll", at the start of a clause and before a verb ("ill call
// you", "well be there soon"); to be written after a word boundary, inside a group.
// "Ill will", "feel ill", "as well be", "well done" and "well I think" stay.
std::string willContractionPattern();

}  // namespace dovren::pipeline
