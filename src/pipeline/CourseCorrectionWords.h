#pragma once

#include <string_view>

namespace dovren::pipeline {

// Word tests that keep spoken self-corrections ("Tuesday actually Wednesday", "five no six")
// apart from ordinary sentences that use the same words ("I actually think so", "I have no
// idea", "don't forget that"). Every test takes a word as it stands in the text: punctuation
// around it is ignored and letter case does not matter.

// A word that a spoken correction never replaces and never brings in: the words that bind a
// following phrase (core::bindsFollowingPhrase), articles, determiners, prepositions,
// conjunctions, question words and the common English words.
bool isFunctionWord(std::string_view word);

// A number written in digits ("3", "4.5", "10:30", "$40") or spelled as a cardinal ("six",
// "twenty").
bool isNumberWord(std::string_view word);

// Whether a case-folded text holds `word` with no ASCII letter or digit directly before or after
// it: what a whole-word pattern of the word needs, so a cheap test before running one.
bool mentionsWord(std::string_view foldedText, std::string_view word);

// Whether "before <marker> after" reads as the speaker replacing `before` by `after`: both are
// items of one kind, numbers, days or (when `namesCount`) names that are not function words.
// "My phone actually works" and "not peripheral but central" are no such pair.
bool isCorrectionPair(std::string_view before, std::string_view after, bool namesCount = true);

}  // namespace dovren::pipeline
