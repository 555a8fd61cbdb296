// The clean-up stages of the pipeline on one dictated transcript: the correction pipeline at
// "balanced", the grammar engine, and all of these stages in a row (fillers, grammar, context
// formatting, context record, staged corrections; for Hinglish first the code-switch
// processor), on a 100-word English transcript and a 40-word Hinglish one. Every pattern table
// is compiled before the timed loop.
//
// The language analysis here is ICU word and sentence tokenising with no name found, so the
// figures leave out the desktop layer's name lexicon.

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>

#include "linux/NaturalLanguageAnalyzer.h"
#include "pipeline/CodeSwitchProcessor.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/CorrectionPipeline.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "platform/NaturalLanguage.h"

namespace {

using namespace dovren;

// 100 words of dictation with fillers, run-together contractions and sound-alikes.
const std::string kEnglish =
    "um so i think we should go over the quarterly budget before the meeting tomorrow, uh, "
    "because the numbers dont look right and i wanna make sure their going to be ready. "
    "the server team said its a problem with the database migration and they was working on "
    "it all week. can you send me the report and the notes from john when you get a "
    "chance. i dont know if we need a hour or two hours for the review but lets plan for two "
    "just in case. the the new dashboard looks great and the customers seem happy";

// 40 words of romanised Hindi mixed with English.
const std::string kHinglish =
    "yaar aaj meeting bahut lambi thi aur boss ne kaha ki report kal tak chahiye toh main abhi "
    "kaam karana shuru kar raha hu, accha tum bhi data bhej dena please kyunki uske bina "
    "analysis complete nahi hoga yaar sach";

desktop::NaturalLanguageAnalyzer& language() {
    static desktop::NaturalLanguageAnalyzer instance;
    return instance;
}

GrammarEngine& grammar() {
    static GrammarEngine instance(language());
    return instance;
}

ContextEngine& contextEngine() {
    static ContextEngine instance(language());
    return instance;
}

EnhancementContext generalContext() {
    return EnhancementContext(std::nullopt, std::nullopt, {}, {});
}

// The code-switch processor writes one system-log line per call; keep it out of the output.
class SilencedSystemLog {
  public:
    SilencedSystemLog() : previous_(std::cerr.rdbuf(sink_.rdbuf())) {}
    ~SilencedSystemLog() { std::cerr.rdbuf(previous_); }

  private:
    std::ostringstream sink_;
    std::streambuf* previous_;
};

void correctionPipelineBalanced(benchmark::State& state, const std::string& text) {
    const auto context = generalContext();
    const SpeakerProfile::Profile profile;
    for (auto _ : state) {
        auto result = CorrectionPipeline::shared()
                          .process(text, context, profile, true, EnhancementLevel::balanced)
                          .result();
        benchmark::DoNotOptimize(result);
    }
}

void grammarEngine(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto result = grammar().correctGrammar(text).result();
        benchmark::DoNotOptimize(result);
    }
}

void allStages(benchmark::State& state, const std::string& text, bool codeSwitch) {
    SilencedSystemLog silence;
    const SpeakerProfile::Profile profile;
    const AppContext app{"org.libreoffice.writer", "Writer", AppCategory::wordProcessor};
    for (auto _ : state) {
        std::string current = text;
        if (codeSwitch) {
            current = CodeSwitchProcessor::shared().process(current, "en", "hi").result();
        }
        current = FillerRemover::shared().removeFillers(current);
        current = grammar().correctGrammar(current).result();
        current = ContextFormatter::shared().format(current, app).result();
        const auto context = contextEngine().getContext(current, app, {}).result();
        auto result = CorrectionPipeline::shared()
                          .process(current, context, profile, true, EnhancementLevel::balanced)
                          .result();
        benchmark::DoNotOptimize(result);
    }
}

void BM_CorrectionPipelineBalancedEnglish100(benchmark::State& state) {
    correctionPipelineBalanced(state, kEnglish);
}
void BM_CorrectionPipelineBalancedHinglish40(benchmark::State& state) {
    correctionPipelineBalanced(state, kHinglish);
}
void BM_GrammarEngineEnglish100(benchmark::State& state) {
    grammarEngine(state, kEnglish);
}
void BM_GrammarEngineHinglish40(benchmark::State& state) {
    grammarEngine(state, kHinglish);
}
void BM_AllStagesEnglish100(benchmark::State& state) {
    allStages(state, kEnglish, false);
}
void BM_AllStagesHinglish40(benchmark::State& state) {
    allStages(state, kHinglish, true);
}

BENCHMARK(BM_CorrectionPipelineBalancedEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CorrectionPipelineBalancedHinglish40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrammarEngineEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrammarEngineHinglish40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllStagesEnglish100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllStagesHinglish40)->Unit(benchmark::kMicrosecond);

}  // namespace
