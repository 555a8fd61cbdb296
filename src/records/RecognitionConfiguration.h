#pragma once

#include "records/EnhancementLevel.h"

namespace dovren {

// The switches of the segment recognition orchestrator (VoiceRecognitionEngine::Configuration).
// A default-constructed value holds the defaults; callers change fields on a copy and hand the
// copy to the orchestrator.
struct RecognitionConfiguration {
    using EnhancementLevel = dovren::EnhancementLevel;

    bool enableVAD = true;
    bool enableNoiseReduction = true;
    bool enableProsodyAnalysis = true;
    bool enableSpeakerAdaptation = true;
    bool enableContextAwareness = true;
    bool enableVoiceCommands = true;
    bool enableContinuousLearning = true;
    float minConfidenceThreshold = 0.6f;
    EnhancementLevel enhancementLevel = EnhancementLevel::balanced;
};

}  // namespace dovren
