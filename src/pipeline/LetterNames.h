#pragma once

#include <string>
#include <string_view>

namespace dovren::pipeline {

// Whether the word never follows the article, so that a lone "a" before it is the letter:
// "vitamin a and vitamin b", "return a or b", "plan a is fine". Letter case and the punctuation
// around the word do not matter.
bool neverFollowsArticle(std::string_view word);

// A negative look-behind, for right after a word that white space opens, that fails where the
// word is one of these. Written after the word, it is tried only where the word was found.
std::string notWordThatNeverFollowsArticle();

// A lone lower-case "i" that names a variable rather than the speaker: after "for", "let",
// "var", "in" or "=" ("for i in list", "let i = 0"), or before an operator ("i + 1", "i[0]").
// The bodies of a look-behind and a look-ahead, for right after the word "i"; the look-behind
// is written in lower case.
inline constexpr std::string_view kVariableIBefore = R"(\bfor i|\blet i|\bvar i|= i)";
// After "in" "i" is a variable only where no word follows it ("for j in i"; "the customer was not
// in i was in all day" says "I"): the look-behind, and the look-ahead where it is the pronoun.
inline constexpr std::string_view kInBeforeVariableI = R"(\bin i)";
inline constexpr std::string_view kWordAfterPronounI = R"(\s+[a-z])";
inline constexpr std::string_view kVariableIAfter = R"( ?[+=\-*/<>\[\{\(])";
// Whether the text holds such a variable, the words before it in any letter case ("For i in").
bool holdsVariableI(std::string_view text);

}  // namespace dovren::pipeline
