#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dovren::pipeline::sentence {

// Whether words ask a question or open a subordinate clause, for the sentence-end finder.

// Whether the sentence of words [begin, end) opens with a clause that its main clause follows:
// a subordinator ("when I get home"), an inverted condition ("had I known") or "however" with a
// subject and a verb of choice ("however you decide").
bool opensSubordinateClause(const std::vector<std::string>& words, std::size_t begin,
                            std::size_t end);

// Whether the sentence of words [first, end) opens as a question.
bool questionFrom(const std::vector<std::string>& words, std::size_t first, std::size_t end);

// Where a question tag opens at the end of the statement of words [first, end), or `end`: "it's
// cold today | isn't it", "it's lovely | don't you think", and after a negative statement
// "you're not coming | are you" ("I didn't know that was it" tells).
std::size_t questionTagStart(const std::vector<std::string>& words, std::size_t first,
                             std::size_t end);

// Whether words [first, end) propose a meal, a drink or a walk and when, as a question without
// its verb: "coffee next week", "drinks on friday", "pub tonight", "lunch soon".
bool proposesOuting(const std::vector<std::string>& words, std::size_t first, std::size_t end);

// Whether the sentence of words [first, end) asks, as it opens or further on.
bool sentenceAsks(const std::vector<std::string>& words, std::size_t first, std::size_t end);

// A question word whose auxiliary comes before the subject: "what time should we", "where did
// you". Inside a run of words, "who", "whose" and "which" more often open a relative clause
// ("a man who was there", "which is why").
bool asksWithInversion(const std::vector<std::string>& words, std::size_t first);

// Whether the sentence of words [0, end) ends in a short question of its own, after words that
// greet, name a time or ask something else: "hello | how are you", "we need it by thursday | is
// that possible", "hey | how is it going". The question is a question word, an auxiliary and a
// personal pronoun ("how are you"), or an auxiliary, "that", "this" or "it" and a word that
// judges a plan ("is that possible", "does that work"). "That's what did it", "the problem is
// it works" and "I know what you mean" stay statements.
bool endsInQuestion(const std::vector<std::string>& words);

}  // namespace dovren::pipeline::sentence
