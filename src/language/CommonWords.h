#pragma once

#include <string_view>

namespace dovren {

// True for one of the 59 common English words that carry no information for learning ("a",
// "the", "want", "whatever", ...). The word must already be lower case.
bool isCommonEnglishWord(std::string_view lowercasedWord);

}  // namespace dovren
