/*
 * Chooses which rule-based enhancer may rewrite a text, and returns nothing when the text should
 * stay as it is. After initialize has run, enhance hands over to enhanceWithRules, which turns
 * code away first. The level "minimal" goes straight to the sentence enhancer; other levels go
 * through the correction pipeline, with the sentence enhancer as the fallback for prose outside
 * editors and terminals.
 */
#include "pipeline/MLTextEnhancer.h"

#include "pipeline/ContextEngine.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/CorrectionPipeline.h"
#include "pipeline/SmartTextEnhancer.h"
#include "platform/HardwareInfo.h"
#include "records/EnhancementLevel.h"

namespace dovren {

MLTextEnhancer::MLTextEnhancer(Components components) : components_(std::move(components)) {}

void MLTextEnhancer::initialize() {
    // The tier is stored before the flag, so a caller that sees the enhancer initialised also
    // reads the chosen tier.
    currentTier_ = selectBestTier();
    isInitialized_ = true;
    components_.systemLog("MLTextEnhancer: Initialized with tier=" +
                          std::string(toString(currentTier_.load())));
}

MLTextEnhancer::Tier MLTextEnhancer::selectBestTier() const {
    // This platform has no system foundation model to probe; only the memory is reported.
    const std::uint64_t memory = components_.hardware.physicalMemory();
    // The shift by 30 turns bytes into whole GiB: 34359738368 bytes are logged as 32.
    if (memory >= localModelMemory) {
        components_.systemLog("MLTextEnhancer: " + std::to_string(memory >> 30) +
                              "GB RAM detected, MLX capable (not yet integrated)");
    }
    return Tier::ruleBased;
}

core::Task<std::optional<std::string>> MLTextEnhancer::enhance(
    std::string text, std::optional<AppContext> appContext, std::vector<std::string>,
    std::string enhancementLevel, std::optional<pipeline::RecognisedMarks> recognised) {
    if (!isInitialized()) {
        co_return std::nullopt;
    }
    // Every tier runs on the rules for now.
    co_return co_await enhanceWithRules(std::move(text), std::move(appContext),
                                        std::move(enhancementLevel), recognised);
}

core::Task<std::optional<std::string>> MLTextEnhancer::enhanceWithRules(
    std::string text, std::optional<AppContext> appContext, std::string enhancementLevel,
    std::optional<pipeline::RecognisedMarks> recognised) {
    // Code, a command line or a formula keeps its symbols and spacing as they are.
    if (appContext && ContextFormatter::writesCode(text, appContext->appCategory)) {
        co_return std::nullopt;
    }
    // The sentence enhancer writes prose; prose in a code editor or a terminal is left to the
    // correction pipeline, which adds no marks or capitals to it.
    const bool codeOrCommand = appContext && (appContext->appCategory == AppCategory::textEditor ||
                                              appContext->appCategory == AppCategory::terminal);
    if (enhancementLevel == "minimal") {
        if (codeOrCommand) {
            co_return std::nullopt;
        }
        co_return co_await components_.textEnhancer.enhance(text, true, recognised);
    }
    // Fetched only from here on, so code and the level "minimal" never touch the profile or the
    // context engine.
    auto profile = co_await components_.speakerProfile.getProfile();
    // This moves appContext away, which is why codeOrCommand was worked out beforehand; the code
    // below must not read appContext again.
    auto context = co_await components_.contextEngine.getContext(text, std::move(appContext), {});
    const EnhancementLevel level = enhancementLevel == "aggressive" ? EnhancementLevel::aggressive
                                                                    : EnhancementLevel::balanced;
    const auto result = co_await components_.correctionPipeline.process(
        text, std::move(context), std::move(profile), true, level);
    // An empty result counts as no change, so it can't erase the text. A real change is returned
    // at once, without a pass through the sentence enhancer.
    if (!result.correctedText.empty() && result.correctedText != text) {
        co_return result.correctedText;
    }
    if (codeOrCommand) {
        co_return std::nullopt;
    }
    // The pipeline was given text without a move, so it is still whole for this second attempt and
    // for the comparison below.
    auto enhanced = co_await components_.textEnhancer.enhance(text, true, recognised);
    if (enhanced == text) {
        co_return std::nullopt;
    }
    co_return enhanced;
}

std::string_view MLTextEnhancer::toString(Tier tier) {
    switch (tier) {
        case Tier::appleFoundation:
            return "AppleFoundation";
        case Tier::mlxSmallLLM:
            return "MLX";
        case Tier::ruleBased:
            return "RuleBased";
    }
    return "RuleBased";
}

std::optional<MLTextEnhancer::Tier> MLTextEnhancer::tierFromString(std::string_view value) {
    // Searching through toString keeps both directions in step. The match is exact: "MLX" is
    // found, "mlx" is not.
    for (const Tier tier : {Tier::appleFoundation, Tier::mlxSmallLLM, Tier::ruleBased}) {
        if (toString(tier) == value) {
            return tier;
        }
    }
    return std::nullopt;
}

}  // namespace dovren
