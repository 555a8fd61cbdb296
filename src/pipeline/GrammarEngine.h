#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/RegexTable.h"
#include "core/Task.h"
#include "pipeline/OffsetRange.h"

namespace dovren::platform {
class NaturalLanguage;
}

namespace dovren {

// The rule-based English grammar fixer: sound-alike words, contractions, subject-verb
// agreement, articles, repeated words, capitals (with the name tagger), spacing, sentence
// endings and the pronoun "I". Pattern tables are compiled once per process; the engine keeps no
// state between calls, so its operations may run on any thread at once.
class GrammarEngine {
  public:
    struct GrammarIssue {
        enum class IssueType {
            capitalization,
            subjectVerbAgreement,
            articleMismatch,
            doubleWord,
            missingPunctuation,
            missingApostrophe,
            other,
        };
        IssueType type = IssueType::other;
        OffsetRange range;  // in characters of the validated text
        std::string suggestion;

        bool operator==(const GrammarIssue&) const = default;
    };

    explicit GrammarEngine(const platform::NaturalLanguage& language);
    GrammarEngine(const GrammarEngine&) = delete;
    GrammarEngine& operator=(const GrammarEngine&) = delete;

    // The process-wide engine; makeShared must have run first (the composition root calls it).
    static GrammarEngine& shared();
    static GrammarEngine& makeShared(const platform::NaturalLanguage& language);

    // The full correction; an empty text comes back unchanged. Text without sentence marks gets
    // its sentence ends (pipeline::markSentenceBoundaries); a text that ends without a mark gets
    // "?" when its last sentence opens as a question, else "."; the marks a text has stay.
    core::Task<std::string> correctGrammar(std::string text) const;
    // For a text that becomes code, a command line or a formula: the word rules and spacing of
    // correctGrammar, without sentence ends, capitals or the pronoun "I".
    core::Task<std::string> correctCode(std::string text) const;
    // Contractions, the pronoun "I" and spacing only: no capitals, no sentence end.
    std::string quickCorrect(std::string_view text) const;
    // The same result as correctGrammar(text); the neighbouring sentences change nothing.
    core::Task<std::string> correctWithContext(std::string text,
                                               std::vector<std::string> context) const;
    // Capitalisation, repeated-word and end-punctuation issues; the text is not changed.
    std::vector<GrammarIssue> validate(std::string_view text) const;

    // Whether the indefinite article before `word` (as it follows the article, punctuation
    // attached) must be "an" rather than "a"; decided by the spelling of the word's beginning.
    static bool shouldUseAn(std::string_view word);

    // The rule tables, compiled on first use.
    static const core::RegexTable& homophonePatterns();
    static const core::RegexTable& contractionPatterns();
    static const core::RegexTable& subjectVerbPatterns();
    static const core::RegexTable& articlePatterns();
    static const core::RegexTable& spacingPatterns();
    // One-rule tables: a lone lower-case "i", and "i'm", "i've", "i'll", "i'd".
    static const core::RegexTable& pronounIRegex();
    static const core::RegexTable& iContractionPattern();

  private:
    std::string correct(std::string_view text) const;
    // The homophone, contraction, agreement, article and repeated-word rules.
    std::string correctWords(std::string_view text) const;
    static std::string respaced(std::string_view text);
    std::string fixArticles(std::string_view text) const;
    std::string fixCapitalization(std::string_view text) const;
    static std::string ensureSentenceEndings(std::string_view text);

    const platform::NaturalLanguage& language_;
};

}  // namespace dovren
