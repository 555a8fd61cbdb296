#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Regex.h"

namespace dovren::pipeline {

// A word said twice in a row by slip ("the the report", "we we should talk", "the meeting
// meeting"). Doubles that English uses on purpose stay ("he had had enough", "I know that that
// is true", "bye bye", "very very good", "no no"), and so do numbers ("twenty twenty"), names
// ("Bora Bora") and romanised Hindi, which doubles words on purpose ("jaldi jaldi").

// Each slip: the word and its repetition, the word in group 1.
std::vector<core::RegexMatch> findRepeatedWords(std::string_view text);

// The text with each slip said once, in the form of the first.
std::string reduceRepeatedWords(std::string_view text);

}  // namespace dovren::pipeline
