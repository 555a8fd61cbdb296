#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dovren::pipeline::sentence {

// Whether the clause of the pronoun subject at word `subject` leaves a word that wants an object
// with none, where a sentence of its own would give it one, so that the clause hangs on the noun
// before its subject:
// - a preposition with nothing after it: "the café | we went to in devon", "the side effects |
//   we talked about they're awful", "the meeting | I was stuck in ran late";
// - a verb of giving with the one it went to but no thing given: "the care | they gave our mother
//   during her stay", "a loan | I was given last year";
// - "do" after a modal with nothing done: "there isn't much | we can do about it".
bool strandsObject(const std::vector<std::string>& words, std::size_t subject);

}  // namespace dovren::pipeline::sentence
