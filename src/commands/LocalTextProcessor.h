#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Task.h"

namespace dovren::platform {
class SpellChecker;
}

namespace dovren {

class TextEnhancer;

// Stands in for an LLM provider: picks one rule-based rewrite by the keywords of the instruction
// and applies it on this machine. Keeps no state between calls.
class LocalTextProcessor {
  public:
    LocalTextProcessor(TextEnhancer& enhancer, const platform::SpellChecker& spellChecker);

    // The rewritten text; nothing for a translation request.
    core::Task<std::optional<std::string>> process(std::string text, std::string instruction) const;

    // Keeps the first two of four or more ". "-separated pieces.
    static std::string summarize(std::string_view text);
    // Upper-cases the first letter of the text and the first letter after each ".", "!", "?".
    static std::string capitalizeSentences(std::string_view text);
    // Apostrophes of common contractions (whole words only), "i" as "I", spacing, capitals and a
    // closing full stop.
    static std::string improveGrammar(std::string_view text);
    // improveGrammar, then colloquial words replaced by formal ones (whole words only).
    static std::string makeFormal(std::string_view text);
    // Formal words replaced by colloquial ones (whole words only).
    static std::string makeCasual(std::string_view text);
    // Each misspelled word replaced by the spell checker's correction, when it has one.
    std::string fixSpelling(std::string_view text) const;

    // Patterns of the word tables that failed to compile (none, unless a table is broken).
    static std::vector<std::string> failedPatterns();

  private:
    TextEnhancer& enhancer_;
    const platform::SpellChecker& spellChecker_;
};

}  // namespace dovren
