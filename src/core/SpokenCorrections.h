#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/TextRange.h"

namespace dovren::core {

// The text side of spoken self-corrections ("five, no, six", "Tuesday, actually Wednesday",
// "send it to John, scratch that, send it to Mary"), shared by every stage that carries them
// out. Each function takes the byte range of the correction phrase in the text.

// The kinds of item a speaker swaps for another of the same kind.
enum class SpokenItemKind { none, number, day, name };

// The kind of a word as it stands in the text (punctuation around it ignored): a number in
// digits or words, also an amount or a time ("$40", "5%", "10:30", "3pm", "twenty-five"); a day
// (a weekday, "today", "tomorrow", a month; "May" and "March" only when capitalised); a name
// (any other word with a capital first letter, except "I" and its contractions); else none.
SpokenItemKind spokenItemKind(std::string_view word);

// A word that ties a following phrase into its own sentence: a subject pronoun, an auxiliary or
// modal verb, a negation, an article, a preposition, "and", "or", "please", "just", "also",
// "let", or any contraction ("don't", "I'll"). "delete that" or "no wait" after such a word is
// part of the sentence ("please delete that file", "there was no wait"), not a correction.
bool bindsFollowingPhrase(std::string_view word);
// An auxiliary or modal verb ("is", "could", "will"): after a name or a day, it makes that the
// subject of a clause ("Mark could not come").
bool isAuxiliaryVerb(std::string_view lowercasedWord);
// Whether the word right before a phrase binds it, and no punctuation mark sets the phrase off
// ("forget it, never mind"), or the words around it make it part of the sentence
// (phraseBelongsToSentence: "she said never mind", "no wait staff").
bool isBoundIntoSentence(std::string_view text, TextRange phrase);

// An item said, taken back by a phrase and said again: "Tuesday, actually Wednesday", "300
// dollars, actually 350 dollars", "the 12th, I mean the 14th", "half past six, no, quarter to
// seven". The heads (the number, day or name of each item) are of one kind, and only blanks and
// commas stand between the items and the phrase, which then sits inside one sentence.
struct ItemSwap {
    // The item before the phrase: its head, a unit after it ("dollars") and, when the item after
    // the phrase has them too, the words that lead into it ("the", "half past").
    TextRange taken;
    TextRange takenHead;
    // The item after the phrase, from its first word to the end of its head.
    TextRange given;
    TextRange givenHead;
};
std::optional<ItemSwap> findItemSwap(std::string_view text, TextRange phrase);

// The text with the taken item and the phrase replaced by what was said from the given item on;
// the commas that set the correction off go with it ("Ask Maria, I mean Marta, to send it" gives
// "Ask Marta to send it"). A unit of the taken item stays when nothing follows the given head
// ("a list of twelve people no wait fifteen" gives "a list of fifteen people").
std::string swapItem(std::string_view text, const ItemSwap& swap);

// The text with what a take-back phrase ("scratch that", "no wait") withdraws removed together
// with the phrase; what was said after the phrase stays:
// - when what follows restates the end of the sentence ("go to the store, no wait, the park"),
//   the words from the restated one on;
// - when what follows is only an item that swaps for the one before the phrase ("moved to
//   Tuesday, scratch that, Wednesday.", "four chairs, no wait, five chairs"), that item;
// - else the sentence the phrase stands in, or the sentence before when the phrase is a sentence
//   of its own ("Send it to John. Scratch that. Send it to Mary.").
// Nothing (nullopt) when the phrase is part of the sentence: when it is bound into it
// (isBoundIntoSentence), or when it opens the text and more follows ("Scratch that itch").
std::optional<std::string> withdrawSpokenText(std::string_view text, TextRange phrase);

}  // namespace dovren::core
