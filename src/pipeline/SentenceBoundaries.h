#pragma once

#include <string>
#include <string_view>

namespace dovren::pipeline {

// Sentence ends for English text that the recogniser left without punctuation. Word lists only;
// letter case and the punctuation around words do not matter.

// Whether a sentence opens as a question: with an auxiliary before its subject ("can you", "is
// the meeting", "does it"), with a question word that an auxiliary follows before any subject
// ("what time is it", "how many are there", "why not") or that is the subject ("what happened",
// "who wants pizza"), or with "and", "but", "or" or "so" before such an opening ("so where is
// the file"). "When I get home", "what we need is time", "what happened was a mistake", "which
// is why", "so do I", a condition with its auxiliary first ("should you have any questions
// please let me know", "had I known I would have come") and a request ("do it now") open
// statements.
bool opensQuestion(std::string_view sentence);
// Whether a sentence asks: it opens as a question, asks in its main clause after a subordinate
// one or after "so" ("if you are free what time works for you", "I have to work late so what
// time is dinner"), is a question that chat and mail shorten ("any idea when it ships", "you
// coming"), or ends in a short question of its own after a greeting or a time ("hello how are
// you", "we need it by thursday is that possible").
bool asksQuestion(std::string_view sentence);
// The same for the last sentence of a text: what follows the last ".", "!" or "?" that white
// space follows.
bool lastSentenceAsksQuestion(std::string_view text);

// Whether the word at byte `word` of the text opens the clause that reports the quoted sentence
// before it ("\"is it ready?\" she asked", "\"stop!\" shouted the guard"): that clause goes on
// with the sentence of the quote and takes no capital.
bool reportsQuoteAt(std::string_view text, std::size_t word);

// For a text without any sentence mark or line break: the text with "." or "?" (as the sentence
// opens) after each sentence that ends inside it; the last sentence is left open and the text is
// otherwise unchanged. A sentence ends before a subject that a finite verb follows ("the file |
// I will review it"), before an auxiliary that asks a question or a question word that opens one,
// after a closing word ("sounds good | we can start"), before "however" or "therefore" with
// a subject, and after a question before a statement ("what do you think of it | I like it"); never
// after a word that introduces a clause ("I think | we", "the fact that | we"), after a
// subordinate clause ("had I known | I would", "that if you ask | they will") nor before a
// relative clause without "that" ("the book | you should read", "the best summary | I have
// read"). Where the words allow a start but show none, a model learnt from e-mail text decides
// (SentenceEndModel.h). A sentence it ends has three words or more, and the last one two or more.
// Text with any sentence mark or line break comes back unchanged.
std::string markSentenceBoundaries(std::string_view text);

}  // namespace dovren::pipeline
