#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/TextRange.h"

namespace dovren::platform {

// English spelling. Offsets are bytes of the UTF-8 text. Implementations are safe to use from
// any thread.
class SpellChecker {
  public:
    virtual ~SpellChecker() = default;

    virtual bool isCorrect(const std::string& word) const = 0;
    // Replacement candidates for the word, best first; empty when there are none.
    virtual std::vector<std::string> suggestions(const std::string& word) const = 0;
    // The first misspelled word that starts at or after `from` (no wrapping to the start of the
    // text), or nothing.
    virtual std::optional<core::TextRange> firstMisspelledWord(const std::string& text,
                                                               std::size_t from) const = 0;
    // The one correction to use for a misspelled word in the language ("en", "en_US"), or
    // nothing when there is none or the language is not supported.
    virtual std::optional<std::string> correction(const std::string& word,
                                                  const std::string& language) const = 0;
};

}  // namespace dovren::platform
