#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovren::pipeline {

// Names of languages, products and companies that are also common words ("python", "rust",
// "apple", "windows"): written as names only where the words around them show the name.
//
// `keys` are the words of a text, lower-cased with the punctuation around them trimmed, and
// `separated[i]` tells whether a comma follows word i. `named[j]`, for each word j before i,
// tells whether word j was written as a name. The result is how word i is written as a name,
// or nothing: after a verb of use ("we use python", "written in rust"), before a word of the
// trade ("the java code", "an apple watch"), or next to a name in a list ("Python and rust",
// "rust, Python"). "The rust on the car", "apple pie" and "swift action" stay as said.
std::optional<std::string_view> nameInContext(const std::vector<std::string>& keys,
                                              const std::vector<bool>& separated,
                                              const std::vector<bool>& named, std::size_t i);

// Whether the lower-case word is one of those names.
bool isNameThatIsAWord(std::string_view key);

}  // namespace dovren::pipeline
