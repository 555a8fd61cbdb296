/*
 * Builds a complete orchestrator for tests and keeps its surroundings within reach, so that a test
 * can script the recognised language and the memory, teach the learning store and read both logs.
 * run() sends a text through the brain and waits for the result. The members depend on their
 * order: each is built from those above it, and the brain, which takes nearly all of them, comes
 * last. The log folder lives as long as the rig.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/DiagnosticLog.h"
#include "fakes/FakeHardwareInfo.h"
#include "fakes/FakeNaturalLanguage.h"
#include "language/LanguagePackManager.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/CorrectionPipeline.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "pipeline/OfflineBrain.h"
#include "pipeline/SmartTextEnhancer.h"

namespace dovren::pipelinetest {

// The orchestrator with the real clean-up stages and language components (kept in memory), a
// scripted language recogniser, a diagnostic log in a fresh folder and a collected system log.
// With a spell checker the profile and the learned stage know the dictionary words, as in the
// application.
class OrchestratorRig {
  public:
    // The folder is made before the log that is given a path inside it. Without a spell checker
    // the pointer is null, and the profile and the brain are given that null pointer.
    explicit OrchestratorRig(const platform::SpellChecker* spelling = nullptr)
        : spelling(spelling),
          folder_(makeFolder()),
          log_(folder_ / "dovrena_debug.log", out_, err_) {}
    ~OrchestratorRig() {
        // The overload with an error code reports a failed removal without throwing, as an
        // exception leaving a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    // The brain's callbacks hold this object's address, and a copy would remove the same folder a
    // second time.
    OrchestratorRig(const OrchestratorRig&) = delete;
    OrchestratorRig& operator=(const OrchestratorRig&) = delete;

    OfflineBrain::ProcessingResult run(const std::string& text, bool isFinal = true,
                                       std::optional<AppContext> appContext = std::nullopt,
                                       const std::string& level = "balanced",
                                       const std::string& language = "en",
                                       TranscriptionMode mode = TranscriptionMode::native) {
        return brain.process(text, isFinal, appContext, level, {}, language, mode).result();
    }

    // Gives an empty string when the log file does not exist yet.
    std::string logFileContents() const {
        std::ifstream in(logFile());
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }
    std::filesystem::path logFile() const { return log_.file(); }

    // Must stay above profile and brain, whose initialisers read this member.
    const platform::SpellChecker* spelling;
    fakes::FakeNaturalLanguage language;
    fakes::FakeHardwareInfo hardware;
    std::vector<std::string> systemLines;
    // The brain asks for this through a callback, so a test can switch it between two runs of the
    // same rig.
    bool courseCorrectionEnabled = true;

    GrammarEngine grammar{language};
    ContextEngine contextEngine{language};
    CorrectionPipeline correctionPipeline;
    SmartTextEnhancer textEnhancer{FillerRemover::shared(), grammar};
    LanguagePackManager packs{std::nullopt, [](std::string_view) {}};
    LearningSystem learning{std::nullopt};
    SpeakerProfile profile{std::nullopt, systemWallClock(), [](std::string_view) {}, spelling};

  private:
    static std::filesystem::path makeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dovren-orchestrator-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in place, so it needs a string it may
        // change. The returned pointer leads into that string and is copied into the path before
        // the string goes.
        return ::mkdtemp(pattern.data());
    }

    std::filesystem::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
    core::DiagnosticLog log_;

  public:
    // Stands in a second public section because it needs the private log_ built before it. Being
    // last, it is also destroyed before everything it was given.
    OfflineBrain brain{OfflineBrain::Components{
        FillerRemover::shared(),
        grammar,
        ContextFormatter::shared(),
        contextEngine,
        correctionPipeline,
        textEnhancer,
        packs,
        learning,
        profile,
        language,
        hardware,
        log_,
        [this](std::string_view line) { systemLines.emplace_back(line); },
        [this] { return courseCorrectionEnabled; },
        spelling,
    }};
};

}  // namespace dovren::pipelinetest
