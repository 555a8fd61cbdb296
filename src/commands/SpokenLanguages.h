#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovren::commands {

// The English name of the language a speaker named ("french" gives "French", "farsi"
// "Persian"), or nothing when the words name no language. The names are ICU's English display
// names of the ISO languages, with a few spoken aliases.
std::optional<std::string> languageNamed(std::string_view spoken);

// The language as the speaker named it: its English name when it is one, else the words in
// capitals when a known language ends them ("british english", "mexican spanish") or, with
// `anyName`, when they are one to three words that could be a name ("hinglish", "tagalog").
std::optional<std::string> languageAsSaid(std::string_view spoken, bool anyName);

}  // namespace dovren::commands
