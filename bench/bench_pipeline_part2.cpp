// The clean-up of a dictated transcript: the orchestrator at each enhancement level (an
// intermediate run at "minimal", final runs at "minimal", "balanced" and "aggressive"), the final
// text processor with the default settings, and the whole clean-up of a final transcript
// (orchestrator at "balanced" plus final text processor), on a 100-word English transcript and a
// 40-word Hinglish one. Every table is compiled and the rule-based enhancer created before the
// timed loop. The orchestrator writes its two diagnostic lines per run to a file in a temporary
// folder, as it does in the application.
//
// The language analysis here is ICU word and sentence tokenising with no name found, so the
// figures leave out the desktop layer's name lexicon.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "core/DiagnosticLog.h"
#include "language/LanguagePackManager.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "linux/NaturalLanguageAnalyzer.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/CorrectionPipeline.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "pipeline/OfflineBrain.h"
#include "pipeline/SmartTextEnhancer.h"
#include "pipeline/TextProcessor.h"
#include "platform/HardwareInfo.h"
#include "platform/NaturalLanguage.h"

namespace {

using namespace dovren;

class SixteenGigabytes final : public platform::HardwareInfo {
  public:
    std::uint64_t physicalMemory() const override { return 16ull << 30; }
    int processorCount() const override { return 8; }
    platform::OperatingSystemVersion operatingSystemVersion() const override { return {12, 0, 0}; }
    std::string operatingSystemName() const override { return "Debian GNU/Linux 12"; }
    bool isAppleSilicon() const override { return false; }
};

// 100 words of dictation with fillers, a spoken correction, run-together contractions,
// sound-alikes, an address and a version number.
const std::string kEnglish =
    "um so i think we should go over the quarterly budget before the meeting tomorrow, uh, "
    "because the numbers dont look right and i wanna make sure their going to be ready. "
    "the server team said its a problem with the database migration to version 2.4.1 and they "
    "was working on it all week. can you send me the report at ops@example.com when you get a "
    "chance. lets meet at five no six and plan for two hours just in case. "
    "the the new dashboard looks great and the customers seem happy with it";

// 40 words of romanised Hindi mixed with English, with words the recogniser mishears.
const std::string kHinglish =
    "yaar aaj meeting bahut lambi thi aur boss ne kaha ki report kal tak chahiye toh main abhi "
    "kaam karana shuru kar raha hu, accha tum bhi data bhej dena please kyunki uske bina "
    "analysis complete nahi hoga teak high";

struct Pipeline {
    Pipeline()
        : folder(makeFolder()),
          log(folder / "dovrena_debug.log", silent, silent),
          brain(OfflineBrain::Components{
              FillerRemover::shared(), grammar, ContextFormatter::shared(), contextEngine,
              correctionPipeline, textEnhancer, packs, learning, profile, language, hardware, log,
              [](std::string_view) {}, [] { return true; }}) {}
    ~Pipeline() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    static std::filesystem::path makeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dovren-bench-XXXXXX").string();
        return ::mkdtemp(pattern.data());
    }

    desktop::NaturalLanguageAnalyzer language;
    SixteenGigabytes hardware;
    GrammarEngine grammar{language};
    ContextEngine contextEngine{language};
    CorrectionPipeline correctionPipeline;
    SmartTextEnhancer textEnhancer{FillerRemover::shared(), grammar};
    LanguagePackManager packs{std::nullopt, [](std::string_view) {}};
    LearningSystem learning{std::nullopt};
    SpeakerProfile profile{std::nullopt, systemWallClock(), [](std::string_view) {}};
    std::filesystem::path folder;
    std::ostringstream silent;
    core::DiagnosticLog log;
    OfflineBrain brain;
};

Pipeline& pipeline() {
    static Pipeline instance;
    return instance;
}

const AppContext kMail{"org.gnome.Evolution", "Evolution", AppCategory::email};

DovrenaSettings settingsFor(bool hinglish) {
    DovrenaSettings settings;
    settings.language = hinglish ? "hinglish" : "en";
    settings.customDictionary = {"Kubernetes", "PostgreSQL"};
    return settings;
}

std::string orchestrate(const std::string& text, bool isFinal, const std::string& level,
                        bool hinglish) {
    return pipeline()
        .brain
        .process(text, isFinal, kMail, level, {}, hinglish ? "hi" : "en", TranscriptionMode::native)
        .result()
        .processedText;
}

void orchestrator(benchmark::State& state, const std::string& text, bool isFinal,
                  const std::string& level, bool hinglish) {
    orchestrate(text, isFinal, level, hinglish);  // builds the tables and the enhancer
    for (auto _ : state) {
        auto result = orchestrate(text, isFinal, level, hinglish);
        benchmark::DoNotOptimize(result);
    }
}

void finalTextProcessor(benchmark::State& state, const std::string& text, bool hinglish) {
    const DovrenaSettings settings = settingsFor(hinglish);
    TextProcessor processor([&settings] { return settings; });
    processor.processText(text).result();
    for (auto _ : state) {
        auto result = processor.processText(text).result();
        benchmark::DoNotOptimize(result);
    }
}

void wholeCleanup(benchmark::State& state, const std::string& text, bool hinglish) {
    const DovrenaSettings settings = settingsFor(hinglish);
    TextProcessor processor([&settings] { return settings; });
    processor.processText(orchestrate(text, true, "balanced", hinglish)).result();
    for (auto _ : state) {
        auto result = processor.processText(orchestrate(text, true, "balanced", hinglish)).result();
        benchmark::DoNotOptimize(result);
    }
}

void BM_OrchestratorInterimMinimalEnglish100(benchmark::State& state) {
    orchestrator(state, kEnglish, false, "minimal", false);
}
void BM_OrchestratorFinalMinimalEnglish100(benchmark::State& state) {
    orchestrator(state, kEnglish, true, "minimal", false);
}
void BM_OrchestratorFinalBalancedEnglish100(benchmark::State& state) {
    orchestrator(state, kEnglish, true, "balanced", false);
}
void BM_OrchestratorFinalAggressiveEnglish100(benchmark::State& state) {
    orchestrator(state, kEnglish, true, "aggressive", false);
}
void BM_OrchestratorInterimMinimalHinglish40(benchmark::State& state) {
    orchestrator(state, kHinglish, false, "minimal", true);
}
void BM_OrchestratorFinalBalancedHinglish40(benchmark::State& state) {
    orchestrator(state, kHinglish, true, "balanced", true);
}
void BM_FinalTextProcessorEnglish100(benchmark::State& state) {
    finalTextProcessor(state, kEnglish, false);
}
void BM_FinalTextProcessorHinglish40(benchmark::State& state) {
    finalTextProcessor(state, kHinglish, true);
}
void BM_WholeCleanupEnglish100(benchmark::State& state) {
    wholeCleanup(state, kEnglish, false);
}
void BM_WholeCleanupHinglish40(benchmark::State& state) {
    wholeCleanup(state, kHinglish, true);
}

BENCHMARK(BM_OrchestratorInterimMinimalEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrchestratorFinalMinimalEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrchestratorFinalBalancedEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrchestratorFinalAggressiveEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrchestratorInterimMinimalHinglish40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrchestratorFinalBalancedHinglish40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinalTextProcessorEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinalTextProcessorHinglish40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeCleanupEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeCleanupHinglish40)->Unit(benchmark::kMicrosecond);

}  // namespace
