#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Scheduler.h"
#include "core/Uuid.h"
#include "records/VoiceCommandResult.h"

namespace dovren {

// One recognised utterance of the segment orchestrator (VoiceRecognitionEngine::
// TranscriptionSegment): its raw, enhanced and final text with their confidence, the outcome of a
// spoken command, other readings and prosody markers. A plain value, copied on assignment; two
// segments are the same segment when their ids are equal. Not comparable and never stored.
class TranscriptionSegment {
  public:
    struct Alternative {
        std::string text;
        float confidence = 0;
    };

    struct WordTiming {
        std::string word;
        double startTime = 0;
        double endTime = 0;
        float confidence = 0;
    };

    struct ProsodyMarker {
        struct Pause {
            double duration = 0;  // seconds of silence
            bool operator==(const Pause&) const = default;
        };
        struct Emphasis {
            bool operator==(const Emphasis&) const = default;
        };
        struct QuestionIntonation {
            bool operator==(const QuestionIntonation&) const = default;
        };
        struct ExclamationIntonation {
            bool operator==(const ExclamationIntonation&) const = default;
        };
        struct SentenceEnd {
            bool operator==(const SentenceEnd&) const = default;
        };
        struct ParagraphBreak {
            bool operator==(const ParagraphBreak&) const = default;
        };
        // The marker's kind, in declaration order: pause (with its duration), emphasis, question
        // intonation, exclamation intonation, sentence end, paragraph break.
        using MarkerType = std::variant<Pause, Emphasis, QuestionIntonation, ExclamationIntonation,
                                        SentenceEnd, ParagraphBreak>;

        MarkerType type;
        int position = 0;  // characters from the start of the text
    };

    // A new segment: a fresh random id, the current time, the text as raw, enhanced and final
    // text, confidence 1, not a command, no command result and empty lists.
    TranscriptionSegment(std::string rawText, bool isFinal);

    core::Uuid id;
    std::string rawText;
    std::string enhancedText;
    std::string finalText;
    float confidence = 1.0f;
    bool isFinal = false;
    bool isCommand = false;
    std::optional<VoiceCommandResult> commandResult;
    std::vector<Alternative> alternatives;
    std::vector<WordTiming> wordTimings;
    std::vector<ProsodyMarker> prosodyMarkers;

    // The creation time; it never changes.
    core::WallTime timestamp() const { return timestamp_; }

  private:
    core::WallTime timestamp_;
};

}  // namespace dovren
