#pragma once

#include <functional>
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
    // The words the user taught: the personal dictionary and the learned vocabulary.
    using UserWords = std::function<core::Task<std::vector<std::string>>()>;

    LocalTextProcessor(TextEnhancer& enhancer, const platform::SpellChecker& spellChecker,
                       UserWords userWords = {});

    // How an instruction in the user's own words opens ("Rewrite this text as asked: put it in
    // the future tense").
    static constexpr std::string_view kRequestInstruction = "Rewrite this text as asked: ";

    // The rewritten text; nothing for what no rule here can do: a translation, an expansion, or a
    // request in the user's own words.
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
    // A word the spell checker rejects replaced only by a suggestion that is surely meant: the
    // word with an apostrophe put in ("dont" -> "don't", "im" -> "I'm"), else a suggestion one
    // edit away (a letter added, dropped, changed, or two neighbours swapped). Words with a capital
    // (names), with a digit, or among `userWords` (any case) are left as they are.
    std::string fixSpelling(std::string_view text,
                            const std::vector<std::string>& userWords = {}) const;

    // Patterns of the word tables that failed to compile (none, unless a table is broken).
    static std::vector<std::string> failedPatterns();

  private:
    // The correction of a rejected word when fixSpelling may make it.
    std::optional<std::string> sureCorrection(const std::string& word,
                                              const std::vector<std::string>& userWords) const;

    TextEnhancer& enhancer_;
    const platform::SpellChecker& spellChecker_;
    UserWords userWords_;
};

}  // namespace dovren
