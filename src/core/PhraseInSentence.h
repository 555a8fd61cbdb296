#pragma once

#include <string_view>

#include "core/TextRange.h"

namespace dovren::core {

// Readings in which the words of a take-back phrase ("never mind", "no wait", "scratch that",
// "delete that", "forget that") belong to the sentence around them, judged from the words on
// either side of the phrase's byte range:
// - the phrase stands inside quotes (`print("never mind")`, `echo 'scratch that'`);
// - quoted or reported speech: a verb of saying stands before the phrase, with at most an
//   object or "back" between ("she said never mind", "told them no wait is required", "wrote
//   back never mind");
// - a frequency adverb before it ("I often forget that he is away");
// - the phrase opens a noun phrase: "no wait" before a verb or a noun it describes ("no wait
//   was necessary", "no wait staff"), "scratch that", "delete that" or "erase that" before what
//   is scratched or deleted ("delete that file"), "never mind" before its object ("never mind
//   the weather").
bool phraseBelongsToSentence(std::string_view text, TextRange phrase);

// Whether "no" followed by `after` is the pronoun "no one" rather than a number corrected to
// one: "one" with a word after it that is not part of a number or a time ("no one was there",
// not "at three no one thirty" or "seven no one").
bool opensNoOne(std::string_view after);

}  // namespace dovren::core
