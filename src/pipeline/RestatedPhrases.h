#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/TextRange.h"

namespace dovren::pipeline {

// A phrase said, taken back by "actually", "I mean" or "no", and said again in the same shape:
//   a clause for a clause with the same subject and verb ("it was blue actually it was green"),
//   a noun phrase for one with the same determiner ("order the pasta no the pizza"),
//   a phrase for one with the same preposition ("to marketing actually to sales"),
//   and, after "actually" and "I mean", a verb for a verb after a modal or "to" ("we can meet
//   I mean talk tomorrow").
// The result is the text with the first phrase and the marker replaced by the second; nothing
// when the words after the marker do not repeat the shape of the words before it ("I mean, it's
// fine", "no, the pizza was cold", "I can help actually quite a lot"). `marker` is the byte range
// of the marker in the text; `verbs` allows the verb-for-verb form.
std::optional<std::string> replaceRestatedPhrase(std::string_view text, core::TextRange marker,
                                                 bool verbs);

}  // namespace dovren::pipeline
