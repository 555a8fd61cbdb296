/*
 * Runs a transcript through a fixed order of text stages and returns the final text with a record
 * of what the stages did. In process, one working text is read and replaced by each stage in turn;
 * the language, the kind of text, the settings and whether the transcript is final decide which
 * stages run. The ML enhancer is created during the first run and kept. The other methods pass
 * corrections and session changes on to the learning system, the speaker profile and the context
 * engine. For the shared instance, makeShared has to come before shared.
 */
#include "pipeline/OfflineBrain.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "core/DiagnosticLog.h"
#include "core/TextGraphemes.h"
#include "language/LanguagePackManager.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "pipeline/RecognisedMarks.h"
#include "pipeline/VocabularyCorrections.h"
#include "platform/NaturalLanguage.h"

namespace dovren {

namespace {

using Clock = std::chrono::steady_clock;

// The file half of this component's writer; the system-log half is written separately, so that
// it can carry lengths where the file carries text.
constexpr core::LogWriter kDiagnosticWriter{"OfflineBrain: ", true, core::LogEcho::none};
constexpr std::string_view kSystemLogPrefix = "OfflineBrain: ";
// Counted in graphemes rather than bytes, so that a preview doesn't end in the middle of a
// character.
constexpr std::size_t kPreviewCharacters = 60;

// The clock is steady, so a change of the system time during a run can't distort the result.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string formatMilliseconds(double value) {
    std::array<char, 32> buffer{};
    // One decimal place: 12.34 becomes "12.3". A number too long for the buffer is cut off, still
    // with its terminator.
    std::snprintf(buffer.data(), buffer.size(), "%.1f", value);
    return buffer.data();
}

// Falls back to the active pack when the language has none of its own. The result may still be
// null, so callers test it. The language is taken by value so that the coroutine owns it while
// suspended.
core::Task<LanguagePackManager::PackPointer> findPack(LanguagePackManager& manager,
                                                      std::string language) {
    auto pack = co_await manager.getPackForLanguage(std::move(language));
    if (!pack) {
        pack = co_await manager.activePack();
    }
    co_return pack;
}

// Holds the one instance for both shared and makeShared; empty until makeShared has run.
std::unique_ptr<OfflineBrain>& sharedOfflineBrain() {
    static std::unique_ptr<OfflineBrain> instance;
    return instance;
}

// stageFromString searches this list, so a new stage has to be added here as well as in toString
// before its name can be read back.
constexpr std::array<OfflineBrain::PipelineStage, 10> kAllStages = {
    OfflineBrain::PipelineStage::courseCorrection, OfflineBrain::PipelineStage::fillerRemoval,
    OfflineBrain::PipelineStage::languagePack,     OfflineBrain::PipelineStage::translation,
    OfflineBrain::PipelineStage::codeSwitch,       OfflineBrain::PipelineStage::grammar,
    OfflineBrain::PipelineStage::normalization,    OfflineBrain::PipelineStage::contextFormatting,
    OfflineBrain::PipelineStage::mlEnhancement,    OfflineBrain::PipelineStage::learnedCorrections,
};

}  // namespace

OfflineBrain::OfflineBrain(Components components) : components_(std::move(components)) {}

OfflineBrain::~OfflineBrain() = default;

OfflineBrain& OfflineBrain::shared() {
    auto& instance = sharedOfflineBrain();
    if (!instance) {
        throw std::logic_error("OfflineBrain::shared() used before OfflineBrain::makeShared()");
    }
    return *instance;
}

OfflineBrain& OfflineBrain::makeShared(Components components) {
    static std::once_flag once;
    // Only the first call that succeeds builds the instance; later calls get that one and their
    // components are dropped. If the constructor throws, the next call tries again.
    std::call_once(once, [&] {
        sharedOfflineBrain() = std::make_unique<OfflineBrain>(std::move(components));
    });
    return *sharedOfflineBrain();
}

core::Task<OfflineBrain::ProcessingResult> OfflineBrain::process(
    std::string text, bool isFinal, std::optional<AppContext> appContext,
    std::string enhancementLevel, std::vector<std::string> customDictionary, std::string language,
    TranscriptionMode transcriptionMode) {
    const auto start = Clock::now();
    // A copy, because the text as given is needed later for the recogniser's marks, the log and
    // the result.
    std::string working = text;
    std::vector<StageResult> stages;
    // A stage is recorded only when it changed the text.
    const auto apply = [&working, &stages](PipelineStage stage, std::string output) {
        if (output != working) {
            // Recorded before working is overwritten, so that the entry holds the text the stage
            // was given.
            stages.push_back({stage, working, output});
            working = std::move(output);
        }
    };

    // Without an app context neither this test nor the next one ever reports code.
    const auto becomesCode = [&appContext](std::string_view text) {
        return appContext && ContextFormatter::writesCode(text, appContext->appCategory);
    };
    // Code, a command line or a formula that the recogniser wrote as such keeps its characters.
    const auto keptAsWritten = [&appContext](std::string_view text) {
        return appContext && ContextFormatter::keepsAsWritten(text, appContext->appCategory);
    };
    // Judged once on the text as given; the stages that test it keep this answer even after
    // working has changed.
    const bool asWritten = keptAsWritten(working);

    // The recognised language decides only which English stages run; the pack lookups and the
    // log use the language as given. Code and formulas are written with English words, which
    // short lines hold too few of to tell ("x equals y").
    const std::string resolved =
        language != "auto" ? language
        : becomesCode(working)
            ? "en"
            : components_.naturalLanguage.dominantLanguage(working).value_or("en");
    // A prefix test, so "en-US" counts as English too. With "auto", a text whose language can't be
    // told falls back to "en" and gets the English stages.
    const bool isEnglish = resolved.starts_with("en");
    // A stage that is skipped keeps or gets a time near 0. The fourth entry covers grammar and
    // normalization together, the seventh both learning steps.
    std::array<double, 7> sections{};

    auto sectionStart = Clock::now();
    // A courseCorrectionEnabled that isn't set counts as switched on. When set, it is asked anew
    // in each run that gets this far, so a changed setting needs no restart.
    if (isEnglish && !working.empty() && !asWritten &&
        (!components_.courseCorrectionEnabled || components_.courseCorrectionEnabled())) {
        apply(PipelineStage::courseCorrection, courseCorrector_.applyCourseCorrection(working));
    }
    sections[0] = millisecondsSince(sectionStart);

    sectionStart = Clock::now();
    if (!asWritten) {
        apply(PipelineStage::fillerRemoval, components_.fillerRemover.removeFillers(working));
    }
    sections[1] = millisecondsSince(sectionStart);

    if (enableLanguagePack && !asWritten) {
        sectionStart = Clock::now();
        if (const auto pack = co_await findPack(components_.languagePackManager, language)) {
            apply(PipelineStage::languagePack, co_await pack->applyCorrections(working));
        }
        sections[2] = millisecondsSince(sectionStart);
    }

    sectionStart = Clock::now();
    // The earlier stages may have left a command line ("um git status").
    const bool writtenCode = asWritten || keptAsWritten(working);
    // Text already in code form skips this stage and the normalization after it. Text that is only
    // to become code still goes to correctCode.
    if (isEnglish && !writtenCode) {
        // Code, a command line or a formula gets no sentence capitals or marks.
        if (becomesCode(working)) {
            apply(PipelineStage::grammar, co_await components_.grammarEngine.correctCode(working));
        } else {
            apply(PipelineStage::grammar,
                  co_await components_.grammarEngine.correctGrammar(working));
        }
    }
    // Not limited to English, and placed after grammar, so the pack normalises the text with the
    // grammar corrections in it.
    if (enableLanguagePack && !writtenCode) {
        if (const auto pack = co_await findPack(components_.languagePackManager, language)) {
            apply(PipelineStage::normalization, co_await pack->applyITN(working));
        }
    }
    sections[3] = millisecondsSince(sectionStart);

    sectionStart = Clock::now();
    // Unlike the stages above, this one has no test for code: text kept as written reaches the
    // formatter too.
    if (appContext && isEnglish) {
        apply(PipelineStage::contextFormatting,
              co_await components_.contextFormatter.format(working, *appContext));
    }
    sections[4] = millisecondsSince(sectionStart);

    // Called in every run, interim and non-English ones included. The cost of creating the
    // enhancer therefore falls on the first run, where it counts in the total but in none of the
    // sections.
    ensureMLEnhancerReady();

    if (isFinal && enableMLEnhancement && isEnglish && mlEnhancer_) {
        sectionStart = Clock::now();
        // The stages before may have ended sentences the recogniser left open; the enhancer
        // judges those marks again.
        const auto enhanced =
            co_await mlEnhancer_->enhance(working, appContext, customDictionary, enhancementLevel,
                                          pipeline::RecognisedMarks::of(text));
        // No value means the enhancer leaves the text alone, and working stays as it is.
        if (enhanced) {
            apply(PipelineStage::mlEnhancement, *enhanced);
        }
        sections[5] = millisecondsSince(sectionStart);
    }

    if (enableLearning) {
        sectionStart = Clock::now();
        // One guard serves both learning steps: it can veto the correction of the whole text, and
        // it is handed to the vocabulary corrections that follow.
        const LearnedTermGuard guard(components_.spellChecker, customDictionary);
        if (auto correction = co_await components_.learningSystem.getCorrection(working);
            correction && guard.mayReplace(working, *correction)) {
            // Recorded even when it equals the text.
            stages.push_back({PipelineStage::learnedCorrections, working, *correction});
            // The move has to come after the entry above, which copies the correction.
            working = *std::move(correction);
        }
        const auto boost = co_await components_.speakerProfile.getVocabularyBoost();
        if (!boost.empty()) {
            apply(PipelineStage::learnedCorrections,
                  applyVocabularyCorrections(working, boost, guard));
        }
        sections[6] = millisecondsSince(sectionStart);
    }

    // Taken before the summary is put together, so the cost of logging isn't part of the latency.
    const double total = millisecondsSince(start);
    lastPipelineLatency_ = total;

    if (diagnosticsEnabled) {
        std::string summary = std::string("Pipeline ") + (isFinal ? "FINAL" : "INTERIM") +
                              " [mode=" + std::string(dovren::toString(transcriptionMode)) +
                              ", lang=" + language + "]: " + formatMilliseconds(total) +
                              "ms total [";
        for (std::size_t i = 0; i < sections.size(); ++i) {
            // Sections are numbered from 1 and parted by spaces, as in "S1:0.4 S2:1.2".
            summary += (i == 0 ? "S" : " S") + std::to_string(i + 1) + ":" +
                       formatMilliseconds(sections[i]);
        }
        summary += "]";
        log(summary);
        // The first argument, with the previews, goes to the diagnostic log; the second, with
        // character counts alone, goes to the system log.
        log("Pipeline: '" +
                core::DiagnosticLog::userText(core::prefixGraphemes(text, kPreviewCharacters)) +
                "' \xE2\x86\x92 '" +
                core::DiagnosticLog::userText(core::prefixGraphemes(working, kPreviewCharacters)) +
                "'",
            "Pipeline: " + std::to_string(core::graphemeCount(text)) + " \xE2\x86\x92 " +
                std::to_string(core::graphemeCount(working)) + " characters");
    }

    co_return ProcessingResult{std::move(text), std::move(working), std::move(stages), total,
                               isFinal};
}

core::Task<void> OfflineBrain::setMLEnhancement(bool enabled) {
    // Read only when a run reaches the enhancer stage, so a run still in an earlier stage goes by
    // the new value.
    enableMLEnhancement = enabled;
    co_return;
}

core::Task<void> OfflineBrain::recordCorrection(std::string original, std::string corrected,
                                                std::optional<std::string> context) {
    // The three steps run one after another, and corrected is moved only in the last because the
    // first two still need it.
    co_await components_.learningSystem.learnFromCorrection(original, corrected);
    co_await components_.speakerProfile.recordCorrection(original, corrected, std::move(context));
    co_await components_.speakerProfile.addToVocabulary(std::move(corrected));
}

core::Task<void> OfflineBrain::startSession(core::Uuid id) {
    // The context engine is told only after the profile has finished; if the profile throws, the
    // engine isn't told. endSession keeps the same order.
    co_await components_.speakerProfile.startSession(id);
    co_await components_.contextEngine.startSession(id);
}

core::Task<void> OfflineBrain::endSession(core::Uuid id) {
    co_await components_.speakerProfile.endSession(id);
    co_await components_.contextEngine.endSession(id);
}

bool OfflineBrain::isMLEnhancerReady() const {
    // Reads the flag rather than the pointer, which another run may be setting at that moment.
    return mlEnhancerReady_.load();
}

void OfflineBrain::ensureMLEnhancerReady() {
    // Runs that interleave wait here for the one that creates the enhancer.
    std::call_once(mlEnhancerOnce_, [this] {
        mlEnhancer_ = std::make_unique<MLTextEnhancer>(MLTextEnhancer::Components{
            components_.textEnhancer, components_.correctionPipeline, components_.contextEngine,
            components_.speakerProfile, components_.hardware, components_.systemLog});
        mlEnhancer_->initialize();
        // Set only after initialize, so a true answer means that the tier has been chosen. If
        // creation throws, the flag stays false and the next run tries again.
        mlEnhancerReady_ = true;
        log("ML enhancer initialized: tier=" +
            std::string(MLTextEnhancer::toString(mlEnhancer_->currentTier())));
    });
}

void OfflineBrain::log(std::string_view message, std::optional<std::string_view> systemMessage) {
    // Without a separate system message both logs get the same text. The prefix is added by hand
    // here, while the diagnostic writer brings its own.
    components_.systemLog(std::string(kSystemLogPrefix) +
                          std::string(systemMessage.value_or(message)));
    components_.diagnosticLog.write(kDiagnosticWriter, message);
}

std::string_view OfflineBrain::toString(PipelineStage stage) {
    switch (stage) {
        case PipelineStage::courseCorrection:
            return "CourseCorrection";
        case PipelineStage::fillerRemoval:
            return "FillerRemoval";
        case PipelineStage::languagePack:
            return "LanguagePack";
        case PipelineStage::translation:
            return "Translation";
        case PipelineStage::codeSwitch:
            return "CodeSwitch";
        case PipelineStage::grammar:
            return "Grammar";
        case PipelineStage::normalization:
            return "Normalization";
        case PipelineStage::contextFormatting:
            return "ContextFormatting";
        case PipelineStage::mlEnhancement:
            return "MLEnhancement";
        case PipelineStage::learnedCorrections:
            return "LearnedCorrections";
    }
    // Reached only by a value outside the enumeration.
    return "CourseCorrection";
}

std::optional<OfflineBrain::PipelineStage> OfflineBrain::stageFromString(std::string_view value) {
    // The comparison is exact, letter case included: "Grammar" gives a stage, "grammar" gives
    // nothing.
    for (const auto stage : kAllStages) {
        if (toString(stage) == value) {
            return stage;
        }
    }
    return std::nullopt;
}

}  // namespace dovren
