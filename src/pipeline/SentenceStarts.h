#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dovren::pipeline::sentence {

// What the word rules say of a gap between two words of text said without punctuation.
enum class StartVerdict {
    cannot,              // too short a sentence, a greeting's name ("hi sarah | the boiler") or a
                         // subordinate clause before its main one ("if the weather is good | we")
    unknownOpening,      // the next words open no sentence the rules know: "| anything else"
    ruledOut,            // the rules rule a start out: "I think | we", "the book | you should read"
    inInnerSubordinate,  // a clause inside the sentence waits for its verb: "let me know if the
                         // files | I"
    clauseOnNoun,  // a clause that may be one on the noun before it: "the gym | I'm thinking of"
    unsure,        // the words allow a start but do not show one: "the gym | I'm thinking of"
    likelyStarts,  // a reading that is often wrong shows a start: a subject and its verb after
                   // a verb that may take them for its object ("thanks for sending | the notes so
                   // quickly"), a noun subject without a determiner, a clause after "so" and
                   // how something was ("the train was so packed | I had to stand"), a phrase
                   // of time ("| all next week")
    starts,        // a sentence starts here: "sounds good | we can start"
};

// Whether a new sentence starts at word `next` of the words (keys of the text), the current one
// starting at word `begin`.
StartVerdict judgeSentenceStart(const std::vector<std::string>& words, std::size_t begin,
                                std::size_t next);

}  // namespace dovren::pipeline::sentence
