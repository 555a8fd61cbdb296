#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "language/LearnedTermGuard.h"

namespace dovren {

// Replaces words of a transcript that are near misses of terms in the user's vocabulary (the
// speaker profile's boost list): a word of five or more characters within one edit (two for
// words of seven or more characters) of a term becomes the term, written in the word's case
// (all capitals, a capital first letter, or the term as stored), with the punctuation around the
// word kept. Only a word that is no word in its own right is replaced: never a common English
// word, a word of the vocabulary itself, or a word the guard keeps (a dictionary word, one of the
// user's words, an inflection of the term), nor a word with anything but letters
// inside it ("noOne(x"), nor a word that opens with another sound ("Gatwick" for a learned
// "Patrick"). Common words are never used as terms, nor are terms
// of four or fewer characters or terms with anything but letters. Words are the pieces between
// single blanks, so the spacing of the text survives. Pure; callable from any thread.
std::string applyVocabularyCorrections(std::string_view text,
                                       const std::vector<std::string>& vocabulary,
                                       const LearnedTermGuard& guard);

}  // namespace dovren
