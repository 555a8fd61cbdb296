#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "advanced/AcousticProcessor.h"
#include "core/Task.h"
#include "core/Uuid.h"
#include "records/AppContext.h"
#include "records/AudioFeatures.h"
#include "records/RecognitionConfiguration.h"
#include "records/TranscriptionSegment.h"
#include "records/VoiceCommandResult.h"

namespace dovren {

class ConfidenceScorer;
class ContextEngine;
class CorrectionPipeline;
class LearningSystem;
class SpeakerProfile;
class VoiceCommandProcessor;

// Turns each recognised text, partial or final, into a TranscriptionSegment: carries out spoken
// editing commands on the session text, punctuates by prosody, runs the staged corrections at the
// configured level, formats for the target application and scores the result. Keeps the
// session's final segments and the latest version of each partial one, and teaches the learning
// store and the speaker profile from final results and from the user's corrections.
//
// State is touched only under the engine's lock, which is never held while a neighbour is
// awaited, so calls may interleave at those points as the neighbours allow.
class VoiceRecognitionEngine {
  public:
    using Configuration = RecognitionConfiguration;
    using ProsodyMarker = TranscriptionSegment::ProsodyMarker;

    static constexpr std::size_t maxHistorySegments = 500;

    VoiceRecognitionEngine(SpeakerProfile& speakerProfile, ContextEngine& contextEngine,
                           CorrectionPipeline& correctionPipeline,
                           VoiceCommandProcessor& voiceCommandProcessor,
                           LearningSystem& learningSystem, ConfidenceScorer& confidenceScorer,
                           AcousticProcessor::Clock clock = AcousticProcessor::steadyClock());
    VoiceRecognitionEngine(const VoiceRecognitionEngine&) = delete;
    VoiceRecognitionEngine& operator=(const VoiceRecognitionEngine&) = delete;

    // The process-wide engine over the neighbours' process-wide instances.
    static VoiceRecognitionEngine& shared();

    // Takes effect from the next call.
    core::Task<void> configure(Configuration config);
    // Opens a new session (replacing any open one without ending it) and starts the speaker
    // profile's and the context engine's sessions without waiting for them.
    core::Task<core::Uuid> startSession();
    // Closes the open session: hands its final segments to the learning store and ends the
    // neighbours' sessions. Partial results still pending are dropped.
    core::Task<void> endSession();
    core::Task<TranscriptionSegment> process(std::string rawText, bool isFinal,
                                             std::optional<AudioFeatures> audioFeatures,
                                             std::optional<AppContext> appContext);
    core::Task<void> processUserCorrection(std::string originalText, std::string correctedText);
    // The alternatives of a final segment of the history; empty for an unknown id.
    core::Task<std::vector<TranscriptionSegment::Alternative>> getAlternatives(core::Uuid id);
    // Makes the alternative the history segment's final text and returns it; none for an unknown
    // id or an index outside the alternatives.
    core::Task<std::optional<std::string>> applyAlternative(core::Uuid id, int alternativeIndex);

    // Punctuation from prosody markers at character positions of the text: a pause of more than
    // 0.5 s gives a comma, of more than 1 s a full stop, a paragraph break two line breaks, an
    // intonation or sentence end its mark at the end. A pause or paragraph break needs text
    // before it (none at position 0) and adds nothing after a punctuation mark, and a closing
    // mark replaces a comma or full stop that ends the text; markers past the end are skipped.
    static std::string applyProsodyPunctuation(std::string_view text,
                                               const std::vector<ProsodyMarker>& markers);

    // The state, for inspection.
    Configuration configuration() const;
    bool isProcessing() const;
    std::optional<core::Uuid> currentSessionId() const;
    std::vector<TranscriptionSegment> sessionHistory() const;
    std::vector<TranscriptionSegment> pendingSegments() const;
    std::optional<core::Uuid> currentStreamingSegmentId() const;
    AcousticProcessor& acousticProcessor() { return acousticProcessor_; }

  private:
    // How a kept final segment is taught to the learning store at the end of the session. Only
    // segments that differ from what the history shows have an entry.
    struct LearningForm {
        bool learnable = true;  // false for text that a command put into the session
        // The texts without prosody punctuation, while the segment keeps its own texts.
        std::optional<std::string> enhancedText;
        std::optional<std::string> finalText;
    };

    // The enhanced text formatted for the application, or unchanged without one.
    core::Task<std::string> finalTextOf(std::string enhancedText,
                                        std::optional<AppContext> appContext);
    void applyCommandLocked(const TranscriptionSegment& commandSegment,
                            const VoiceCommandResult& result);
    void rewriteSessionTextLocked(const std::string& text,
                                  const TranscriptionSegment& commandSegment);
    void appendToHistoryLocked(TranscriptionSegment segment, std::optional<LearningForm> form);
    void textChangedLocked(const core::Uuid& id);
    std::vector<TranscriptionSegment> segmentsToLearnLocked() const;

    AcousticProcessor acousticProcessor_;
    SpeakerProfile& speakerProfile_;
    ContextEngine& contextEngine_;
    CorrectionPipeline& correctionPipeline_;
    VoiceCommandProcessor& voiceCommandProcessor_;
    LearningSystem& learningSystem_;
    ConfidenceScorer& confidenceScorer_;

    mutable std::mutex mutex_;
    bool isProcessing_ = false;
    std::optional<core::Uuid> currentSessionId_;
    std::vector<TranscriptionSegment> sessionHistory_;
    std::vector<TranscriptionSegment> pendingSegments_;
    Configuration config_;
    std::optional<core::Uuid> currentStreamingSegmentId_;
    std::unordered_map<core::Uuid, LearningForm> learningForms_;
};

}  // namespace dovren
