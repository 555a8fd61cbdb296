#pragma once

#include <string>
#include <string_view>

namespace dovren::core {

// Escapes a literal (a user word, a snippet trigger) so that it matches itself as a pattern.
std::string escapePattern(std::string_view literal);

// Escapes a literal so that a replacement template inserts it unchanged ("$" and "\").
std::string escapeTemplate(std::string_view literal);

// "\b" + the escaped word + "\b": the word as a whole word.
std::string wholeWordPattern(std::string_view word);

}  // namespace dovren::core
