#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dovren::pipeline::sentence {

// The clause shapes that tell the sentence-end finder where one sentence may end and the next
// begin.

// Whether the words at `at` open a request: a verb of asking or sending with its object ("call
// me", "take the long way around", "return it to hr"), "feel free", "make sure" or "just" before
// such a verb.
bool opensRequest(const std::vector<std::string>& words, std::size_t at);

// Whether words [begin, end) hold a subject or a finite verb, as a sentence does, or close a
// thought ("thanks for the update").
bool holdsClause(const std::vector<std::string>& words, std::size_t begin, std::size_t end);

// Whether the subject and verb at word `next` open a relative clause without "that" on the noun
// phrase before them: "the book | you should read", "the car | we will buy next year". Such a
// clause leaves its verb without an object; "the file | you should check it" starts a sentence.
bool opensRelativeClause(const std::vector<std::string>& words, std::size_t next);

// Whether words [begin, end) close a clause that another may follow without a joining word: the
// last words are a noun phrase or a phrase on one ("we need it before the meeting", "with tom"),
// an object ("we need approval"), an adverb or a time ("went well", "on friday"), what follows
// "be" ("the invoice is attached"), or the verb of a pronoun ("when you land"). A verb that waits
// for its object, a preposition or a word that takes a clause at the end leaves the clause open
// ("I noticed | the door", "I am aware | the office"). Only a clause that ends in a noun can take
// a clause on that noun ("I loved the cake | your mom made").
enum class ClauseEnd { open, onNoun, onOther };
ClauseEnd closesClause(const std::vector<std::string>& words, std::size_t begin, std::size_t end);

// The finite verb of a noun phrase subject at word `at` ("the old address no longer works",
// "most of the team agreed", "there are two drafts"), or 0 when the words there open no such
// subject and verb.
std::size_t verbOfPhraseSubject(const std::vector<std::string>& words, std::size_t at);

// Whether the clause whose finite verb is word `verb` leaves a gap that the noun before its
// subject fills, as a clause on that noun does: "the email | the client sent", "the report |
// the team wrote is late", "the cake | your mom made for the party". "The lease ends in june",
// "the tracking says it was delivered", "the market is still uncertain" and "something came up"
// leave none.
bool leavesGap(const std::vector<std::string>& words, std::size_t verb);

// Whether a finite verb follows soon after the clause whose finite verb is word `verb`, which
// makes the clause one on the subject before it: "the report | the team wrote is late", "the
// software update | everyone was worried about actually fixed most of our problems".
bool verbFollowsClause(const std::vector<std::string>& words, std::size_t verb);

// Whether words from `at` to the end sign off a message: "thanks", "best regards", "see you
// soon".
bool signsOff(const std::vector<std::string>& words, std::size_t at);

// Whether words from `at` to the end sign off a message with a name: "best wishes anna", "love
// sue".
bool signsOffWithName(const std::vector<std::string>& words, std::size_t at);

// Whether words [begin, end) are a short remark that closes a message as a sign-off does: "no
// rush", "sounds good".
bool isClosingRemark(const std::vector<std::string>& words, std::size_t begin, std::size_t end);

// Whether words [begin, end) are only a phrase that opens a sentence ("in my opinion", "to be
// honest"), which is no sentence of its own; "at last" may be one ("at last | the parcel came").
bool isOpeningPhraseAlone(const std::vector<std::string>& words, std::size_t begin,
                          std::size_t end);

// Whether word `at` goes on a sign-off of several words that ends the message: "kind | regards",
// "many | thanks anna".
bool withinSignOff(const std::vector<std::string>& words, std::size_t at);

// Where the words after a comment on what follows end, or `at` when no comment opens there:
// "unfortunately", "so far", "by the way", "in the meantime".
std::size_t commentEnd(const std::vector<std::string>& words, std::size_t at);

// Whether words [begin, end) are a remark said on its own before a sentence: "good news", "quick
// question", "just a heads up", "happy birthday tom", "congratulations on the promotion".
bool standsAlone(const std::vector<std::string>& words, std::size_t begin, std::size_t end);

// Whether a statement opens at `at` with its subject and verb: "we are looking", "the bus company
// went bust", "there have been no complaints".
bool opensStatement(const std::vector<std::string>& words, std::size_t at);

// Whether a noun phrase with a clause on it opens a clause in words [begin, end) and still waits
// for its verb: "the keys I gave | you open the back door", "if the files I sent | open".
bool subjectAwaitsVerb(const std::vector<std::string>& words, std::size_t begin, std::size_t end);

// Whether a question opened by an auxiliary and its subject waits for its verb at word `end`:
// "can you each | send me your dates", "can someone from the office | collect it", "could whoever
// borrowed my charger | bring it back".
bool questionAwaitsVerb(const std::vector<std::string>& words, std::size_t begin, std::size_t end);

// Whether a pronoun at `at` opens a clause whose verb has a pronoun for its object, so that the
// clause cannot be one on the noun before it: "keep the receipts for everything | we will claim
// it back"; "there is nothing | we can do" leaves the object to the noun.
bool objectInClause(const std::vector<std::string>& words, std::size_t at);

// Whether the word at `at` is one that a sentence can open with: a subject, an auxiliary or a
// question word, a request, a comment, a sign-off, or a noun before its verb. Every other word
// goes on with the sentence, which spares the closer look at most words.
bool mayOpenSentence(const std::vector<std::string>& words, std::size_t at);

}  // namespace dovren::pipeline::sentence
