#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Regex.h"
#include "core/RegexTable.h"
#include "core/Task.h"

namespace dovren {

class FillerRemover;
class GrammarEngine;

// Turns a run of recognised English words into sentences with word lists and regular
// expressions: guesses where sentences end, chooses ".", "?" or "!", adds commas after
// introductory and transitional words, fixes capitals and tidies spacing. Keeps no state
// between calls; the tables are compiled once per process, so calls may run on any thread.
class SmartTextEnhancer {
  public:
    struct EnhancementConfig {
        bool addPunctuation = true;
        bool fixGrammar = true;
        bool removeFillers = true;
        bool detectQuestions = true;
        bool detectExclamations = true;
        bool addCommas = true;
        bool fixCapitalization = true;
        bool preserveTechnicalTerms = true;
    };

    struct QuestionPattern {
        core::Regex regex;
        float confidence = 0;
    };

    // A question pattern decides only at this confidence or above.
    static constexpr float questionConfidence = 0.8f;

    SmartTextEnhancer(FillerRemover& fillerRemover, GrammarEngine& grammarEngine);
    SmartTextEnhancer(const SmartTextEnhancer&) = delete;
    SmartTextEnhancer& operator=(const SmartTextEnhancer&) = delete;

    // The process-wide enhancer; makeShared must have run first (the composition root calls it).
    static SmartTextEnhancer& shared();
    static SmartTextEnhancer& makeShared(FillerRemover& fillerRemover,
                                         GrammarEngine& grammarEngine);

    // An empty text comes back empty. Unless `skipPreProcessed`, fillers are removed and the
    // grammar is corrected first.
    core::Task<std::string> enhance(std::string text, bool skipPreProcessed) const;

    // The steps of enhance after the pre-processing, in the order it runs them.
    // Ends a sentence before a contrast word, after a word that closes a thought, before a
    // subject pronoun or before a question word; texts of fewer than four words stay as they are.
    static std::string detectSentenceBoundaries(std::string_view text);
    // Gives every sentence its end mark. A sentence that already ends with "?" or "!" keeps it;
    // one ending with "." or with nothing is judged by the question and exclamation tests.
    static std::string addSmartPunctuation(std::string_view text);
    static bool isExclamation(std::string_view sentence, const std::vector<std::string>& words);
    static std::string addSmartCommas(std::string_view text);
    static std::string fixCapitalization(std::string_view text);
    static std::string finalCleanup(std::string_view text);

    // The tables, compiled on first use.
    static const std::vector<QuestionPattern>& compiledQuestionPatterns();
    static const std::vector<core::Regex>& compiledExclamatoryPatterns();
    static const core::RegexTable& compiledIntroductoryPhraseRegexes();
    static const core::RegexTable& compiledCoordinatingRegexes();
    static const core::RegexTable& compiledTransitionalRegexes();
    static const core::RegexTable& compiledWhichCommaRegex();

  private:
    EnhancementConfig config_;
    FillerRemover& fillerRemover_;
    GrammarEngine& grammarEngine_;
};

}  // namespace dovren
