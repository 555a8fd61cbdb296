#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Task.h"
#include "language/LogSink.h"
#include "pipeline/RecognisedMarks.h"
#include "records/AppContext.h"

namespace dovren::platform {
class HardwareInfo;
}

namespace dovren {

class ContextEngine;
class CorrectionPipeline;
class SmartTextEnhancer;
class SpeakerProfile;

// The enhancement stage of the clean-up orchestrator for final English transcripts. It probes
// the machine for stronger back ends once, reports what it finds, and always works on the
// rule-based tier: the staged corrections with a context record and the speaker's profile, or,
// when they change nothing, the smart text enhancer. Calls may interleave; the tier and the
// initialised flag are written only by initialize.
class MLTextEnhancer {
  public:
    enum class Tier { appleFoundation, mlxSmallLLM, ruleBased };

    struct Components {
        SmartTextEnhancer& textEnhancer;
        CorrectionPipeline& correctionPipeline;
        ContextEngine& contextEngine;
        SpeakerProfile& speakerProfile;
        const platform::HardwareInfo& hardware;
        LogSink systemLog;
    };

    // Machines with at least this much memory could run a small local language model.
    static constexpr std::uint64_t localModelMemory = 1ull << 34;  // 16 GiB

    explicit MLTextEnhancer(Components components);
    MLTextEnhancer(const MLTextEnhancer&) = delete;
    MLTextEnhancer& operator=(const MLTextEnhancer&) = delete;

    // Selects the tier (always ruleBased), marks the enhancer initialised and logs the tier.
    void initialize();

    Tier currentTier() const { return currentTier_.load(); }
    bool isInitialized() const { return isInitialized_.load(); }

    // Nothing before initialize, and nothing when the text cannot be improved. At the level
    // "minimal" only the smart text enhancer runs (its result is returned even when unchanged);
    // at "aggressive" the staged corrections run at that level, at any other level at balanced.
    // Text for a code editor or a terminal never goes to the smart text enhancer.
    // `customDictionary` is accepted and not used. `recognised`: the marks the recogniser
    // wrote, when earlier stages may have added their own (see SmartTextEnhancer::enhance).
    core::Task<std::optional<std::string>> enhance(
        std::string text, std::optional<AppContext> appContext,
        std::vector<std::string> customDictionary, std::string enhancementLevel,
        std::optional<pipeline::RecognisedMarks> recognised = std::nullopt);

    // The raw value: "AppleFoundation", "MLX", "RuleBased"; absent for any other string.
    static std::string_view toString(Tier tier);
    static std::optional<Tier> tierFromString(std::string_view value);

  private:
    Tier selectBestTier() const;
    core::Task<std::optional<std::string>> enhanceWithRules(
        std::string text, std::optional<AppContext> appContext, std::string enhancementLevel,
        std::optional<pipeline::RecognisedMarks> recognised);

    Components components_;
    std::atomic<Tier> currentTier_{Tier::ruleBased};
    std::atomic<bool> isInitialized_{false};
};

}  // namespace dovren
