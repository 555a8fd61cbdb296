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
// introductory and transitional words (only to a text without marks of its own), fixes capitals
// and tidies spacing. Keeps no state between calls; the tables are compiled once per process, so
// calls may run on any thread.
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

    // The steps of enhance after the pre-processing and the sentence ends
    // (pipeline::markSentenceBoundaries), in the order it runs them.
    // Gives every sentence its end mark. A sentence that already ends with ".", "?" or "!" keeps
    // it; one without is a question when it opens as one (pipeline::opensQuestion), else judged
    // by the exclamation test.
    static std::string addSmartPunctuation(std::string_view text);
    static bool isExclamation(std::string_view sentence, const std::vector<std::string>& words);
    static std::string addSmartCommas(std::string_view text);
    static std::string fixCapitalization(std::string_view text);
    static std::string finalCleanup(std::string_view text);

    // The tables, compiled on first use.
    static const std::vector<core::Regex>& compiledExclamatoryPatterns();
    static const core::RegexTable& compiledIntroductoryPhraseRegexes();
    static const core::RegexTable& compiledCoordinatingRegexes();
    static const core::RegexTable& compiledTransitionalRegexes();

  private:
    EnhancementConfig config_;
    FillerRemover& fillerRemover_;
    GrammarEngine& grammarEngine_;
};

}  // namespace dovren
