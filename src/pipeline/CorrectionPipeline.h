#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Regex.h"
#include "core/RegexTable.h"
#include "core/Task.h"
#include "language/SpeakerProfile.h"
#include "pipeline/OffsetRange.h"
#include "records/EnhancementContext.h"
#include "records/EnhancementLevel.h"

namespace dovren {

// Runs a transcript through a fixed sequence of correction stages chosen by the enhancement
// level (clean-up, sound-alike fixes, misspellings, the user's own corrections, grammar,
// punctuation, domain terms, final tidying) and returns the corrected text with a record of
// every change, an overall confidence and, when that is low, the input as an alternative.
// Rule tables are compiled once per process; calls run one at a time.
class CorrectionPipeline {
  public:
    struct CorrectionResult {
        enum class CorrectionType {
            phonetic,
            spelling,
            grammar,
            punctuation,
            capitalization,
            vocabulary,
            contextual,
            userLearned,
        };

        struct Correction {
            // Where the change was made in the text as it stood at that moment: UTF-16 code
            // units for the phonetic, vocabulary and grammar stages, characters for the
            // spelling, punctuation and capitalisation corrections.
            OffsetRange range;
            std::string original;
            std::string corrected;
            CorrectionType type = CorrectionType::phonetic;
            float confidence = 0;
        };

        struct Alternative {
            std::string text;
            float confidence = 0;
        };

        std::string originalText;
        std::string correctedText;
        float confidence = 1.0f;  // the product of the stage confidences
        std::vector<Correction> corrections;
        std::vector<Alternative> alternatives;
    };
    using CorrectionType = CorrectionResult::CorrectionType;

    static constexpr float lowConfidence = 0.8f;

    CorrectionPipeline() = default;
    CorrectionPipeline(const CorrectionPipeline&) = delete;
    CorrectionPipeline& operator=(const CorrectionPipeline&) = delete;

    static CorrectionPipeline& shared();

    // `isFinal` does not change the result. Only the context's application category and primary
    // domain and the profile's correction history are read.
    core::Task<CorrectionResult> process(std::string text, EnhancementContext context,
                                         SpeakerProfile::Profile speakerProfile, bool isFinal,
                                         EnhancementLevel enhancementLevel);

    // `replacement` written with the case pattern of `original`: all capitals, a capital first
    // letter, or unchanged.
    static std::string preserveCase(std::string_view original, std::string_view replacement);

    // The raw value, equal to the case name; absent for any other string when parsing.
    static std::string_view toString(CorrectionType type);
    static std::optional<CorrectionType> correctionTypeFromString(std::string_view value);

    // The tables, each compiled (case-insensitive unless said otherwise) on first use.
    static const core::RegexTable& phoneticCorrections();
    static const core::RegexTable& grammarPatterns();
    static const core::RegexTable& medicalAbbreviations();
    // Case-sensitive: each legal term in lower case becomes capitalised.
    static const core::RegexTable& legalTerms();
    // Lower-case misspelling to its correction.
    static const std::unordered_map<std::string, std::string>& spellingCorrections();
    // One of the 59 common English words (lower case), which learned corrections never touch.
    static bool isCommonEnglishWord(std::string_view lowercasedWord);

  private:
    using Correction = CorrectionResult::Correction;

    enum class CorrectionStage {
        preprocessing,
        phonetic,
        spelling,
        vocabulary,
        grammar,
        punctuation,
        contextual,
        postprocessing,
    };

    struct StageResult {
        std::string text;
        std::vector<Correction> corrections;
        float confidence = 1.0f;
    };

    static const std::vector<CorrectionStage>& stagesFor(EnhancementLevel level);
    StageResult runStage(CorrectionStage stage, const std::string& text,
                         const EnhancementContext& context, const SpeakerProfile::Profile& profile);

    static StageResult applyPhoneticCorrections(const std::string& text);
    static StageResult applySpellingCorrections(const std::string& text);
    StageResult applyVocabularyCorrections(const std::string& text,
                                           const SpeakerProfile::Profile& profile);
    static StageResult applyGrammarCorrections(const std::string& text);
    static StageResult applyPunctuationCorrections(const std::string& text,
                                                   const EnhancementContext& context);
    static StageResult applyContextualCorrections(const std::string& text,
                                                  const EnhancementContext& context);
    static std::string preprocess(std::string_view text);
    static std::string postprocess(std::string_view text);

    // The whole-word pattern of a learned correction, compiled once per original text.
    const core::Regex& learnedPattern(const std::string& original);

    std::mutex mutex_;
    std::unordered_map<std::string, core::Regex> learnedPatterns_;
};

}  // namespace dovren
