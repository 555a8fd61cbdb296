#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Task.h"
#include "records/EnhancementContext.h"
#include "records/TranscriptionSegment.h"

namespace dovren {

// Estimates how trustworthy a transcribed text is without the recogniser's own scores: a base
// confidence moved by word-level signs (easily misheard words, very short words, words the
// context expects, immediate repetitions) and segment-level ones (very short or long
// unpunctuated text, a final result). Also scores single words and proposes replacements for a
// doubtful one from homophone groups and the context's vocabulary. Operations run one at a time
// under the scorer's lock.
class ConfidenceScorer {
  public:
    struct ScoringConfig {
        float baseConfidence = 0.8f;
        float vocabularyBoost = 0.1f;
        float contextBoost = 0.1f;
        float repetitionPenalty = 0.1f;
        float uncertainWordPenalty = 0.15f;
        float shortWordPenalty = 0.05f;
    };

    struct WordScore {
        std::string word;
        float confidence = 0;
        bool isUncertain = false;
    };

    struct WordSuggestion {
        enum class SuggestionReason { homophone, similar, contextual, learned };

        std::string word;
        float confidence = 0;
        SuggestionReason reason = SuggestionReason::homophone;
    };
    using SuggestionReason = WordSuggestion::SuggestionReason;

    static constexpr std::size_t maxSuggestions = 5;

    ConfidenceScorer() = default;
    ConfidenceScorer(const ConfidenceScorer&) = delete;
    ConfidenceScorer& operator=(const ConfidenceScorer&) = delete;

    static ConfidenceScorer& shared();

    core::Task<void> configure(ScoringConfig config);
    // The confidence of the segment's final text, 0 to 1.
    core::Task<float> score(TranscriptionSegment segment, EnhancementContext context);
    // One score per word, in order; each word is taken as given (not split or trimmed).
    core::Task<std::vector<WordScore>> scoreWords(std::vector<std::string> words,
                                                  EnhancementContext context);
    // At most five replacement candidates, best first.
    core::Task<std::vector<WordSuggestion>> getSuggestions(std::string word,
                                                           EnhancementContext context);

    // The other members of the first homophone group that holds the word exactly (lower case).
    static std::vector<std::string> getHomophones(std::string_view word);
    // Whether the lower-cased word is one of the easily misheard words.
    static bool isUncertainWord(std::string_view loweredWord);

  private:
    ScoringConfig currentConfig() const;

    mutable std::mutex mutex_;
    ScoringConfig config_;
};

}  // namespace dovren
