#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Regex.h"
#include "core/RegexTable.h"
#include "core/Task.h"
#include "pipeline/RecognisedMarks.h"

namespace dovren {

class FillerRemover;
class GrammarEngine;

// Turns a run of recognised English words into sentences with word lists and regular
// expressions: guesses where sentences end, chooses ".", "?" or "!", adds commas after
// introductory and transitional words (only where the recogniser set no marks), fixes capitals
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
    // grammar is corrected first. `recognised`: the marks the recogniser wrote, when earlier
    // stages may have added marks of their own; without it, every mark of the text is the
    // recogniser's.
    core::Task<std::string> enhance(
        std::string text, bool skipPreProcessed,
        std::optional<pipeline::RecognisedMarks> recognised = std::nullopt) const;

    // The steps of enhance after the pre-processing and the sentence ends
    // (pipeline::markSentenceBoundaries), in the order it runs them.
    // Gives every sentence its end mark: a question when it opens as one
    // (pipeline::asksQuestion), else judged by the exclamation test. An end mark the recogniser
    // wrote stands; one that the clean-up added is judged again.
    static std::string addSmartPunctuation(std::string_view text,
                                           const pipeline::RecognisedMarks& recognised);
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
