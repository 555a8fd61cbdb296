#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovren::commands {

// The English name of the language a speaker named ("french" gives "French", "farsi"
// "Persian"), or nothing when the words name no language. The names are ICU's English display
// names of the ISO languages, with a few spoken aliases.
std::optional<std::string> languageNamed(std::string_view spoken);

}  // namespace dovren::commands
