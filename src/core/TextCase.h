#pragma once

#include <string>
#include <string_view>

namespace dovren::core {

// Case mappings with the root locale (independent of the user's language settings); full
// mappings, so the length may change ("ß" upper-cases to "SS").
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
// Every word (ICU word boundaries) with its first letter in title case and the rest lower case.
std::string toTitle(std::string_view text);
// Full case folding, for case-insensitive keys.
std::string foldCase(std::string_view text);

// The first grapheme cluster upper-cased, the rest unchanged ("élan" -> "Élan").
std::string capitalizeFirst(std::string_view text);
// The first grapheme cluster lower-cased, the rest unchanged.
std::string lowercaseFirst(std::string_view text);
// Every word (split at white space) with its first grapheme upper-cased and the rest lower-cased,
// the white space kept as it was.
std::string capitalizeWords(std::string_view text);

// True when the text equals its upper-case form (the "written in capitals" test; a text without
// letters counts as upper case).
bool isAllUppercase(std::string_view text);
// True when the text equals its lower-case form.
bool isAllLowercase(std::string_view text);

}  // namespace dovren::core
