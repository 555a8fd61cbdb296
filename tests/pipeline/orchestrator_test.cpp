/*
 * Tests the orchestrator through the rig: which stages run for a final or an interim text, for
 * each language, mode and switch, and what they leave behind. Most tests read the recorded stages,
 * which list only those that changed the text, so a missing stage means either that it did not run
 * or that it had nothing to change. The timings and the log tests read the lines the brain wrote
 * to the system log and to the file instead. Each test builds its own rig, so the enhancer's
 * one-time start and the learned words begin afresh.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Regex.h"
#include "orchestrator_rig.h"

namespace dovren {
namespace {

using Stage = OfflineBrain::PipelineStage;
using pipelinetest::OrchestratorRig;

// Keeps the order in which the stages were recorded, so that a test can compare the whole
// sequence.
std::vector<Stage> stagesOf(const OfflineBrain::ProcessingResult& result) {
    std::vector<Stage> stages;
    for (const auto& stage : result.stages) {
        stages.push_back(stage.stage);
    }
    return stages;
}

// True when the stage is in the result's list, that is when it changed the text.
bool recorded(const OfflineBrain::ProcessingResult& result, Stage stage) {
    const auto stages = stagesOf(result);
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

// The seven section timings of the last summary line written to the system log.
std::vector<double> sectionTimes(const std::vector<std::string>& lines) {
    // Compiled once and shared by later calls. The language may hold a hyphen, as in "en-US", and
    // each section has one decimal, so "S3:0.0" is captured as "0.0". The anchors keep the pattern
    // from matching part of a longer line.
    static const core::Regex summary(
        R"(^OfflineBrain: Pipeline (?:FINAL|INTERIM) \[mode=\w+, lang=[\w-]+\]: \d+\.\dms total )"
        R"(\[S1:(\d+\.\d) S2:(\d+\.\d) S3:(\d+\.\d) S4:(\d+\.\d) S5:(\d+\.\d) S6:(\d+\.\d) )"
        R"(S7:(\d+\.\d)\]$)");
    // Searches from the end, so after several runs the newest summary wins, and lines of other
    // kinds are passed over.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (const auto match = summary.find(*line)) {
            std::vector<double> times;
            // Group 0 is the whole match; the seven timings are groups 1 to 7.
            for (std::size_t group = 1; group <= 7; ++group) {
                times.push_back(std::stod(match->group(group)));
            }
            return times;
        }
    }
    // No summary was found. Callers must check the size before they index the result.
    return {};
}

TEST(OfflineBrainTest, FinalEnglishRunRecordsEachStageThatChangedTheText) {
    OrchestratorRig rig;
    const std::string text = "um send it to john scratch that i dont know";
    const auto result = rig.run(
        text, true, AppContext{"org.gnome.TextEditor", "Text Editor", AppCategory::textEditor});
    EXPECT_EQ(result.originalText, text);
    EXPECT_TRUE(result.isFinal);
    EXPECT_EQ(result.processedText, "I don't know.");
    ASSERT_FALSE(result.stages.empty());
    EXPECT_EQ(result.stages.front().stage, Stage::courseCorrection);
    EXPECT_EQ(result.stages.front().input, text);
    EXPECT_EQ(result.stages.front().output, "i dont know");
    EXPECT_TRUE(recorded(result, Stage::grammar));
    // Each stage starts from the text the one before it left.
    for (std::size_t i = 1; i < result.stages.size(); ++i) {
        // This also holds across stages that are missing from the list, because a stage that is
        // not recorded left the text as it was.
        EXPECT_EQ(result.stages[i].input, result.stages[i - 1].output);
    }
    EXPECT_EQ(result.stages.back().output, result.processedText);
    EXPECT_GE(result.totalLatencyMs, 0.0);
    // Compared exactly, since both must be the same measured number and not two measurements.
    EXPECT_EQ(rig.brain.lastPipelineLatency(), result.totalLatencyMs);
}

// Only "um" goes. "scratch that" and "actually" would be taken for corrections in English, so
// their staying shows that course correction did not run; the missing capital and full stop show
// the same for grammar.
TEST(OfflineBrainTest, HindiRunsOnlyTheLanguageNeutralStages) {
    OrchestratorRig rig;
    const auto result = rig.run("um scratch that kya haal hai actually theek", true,
                                AppContext{"x", "Mail", AppCategory::email}, "balanced", "hi");
    EXPECT_EQ(result.processedText, "scratch that kya haal hai actually theek");
    EXPECT_THAT(stagesOf(result), testing::ElementsAre(Stage::fillerRemoval));
    ASSERT_FALSE(rig.systemLines.empty());
    EXPECT_THAT(rig.systemLines,
                testing::Contains(testing::HasSubstr("Pipeline FINAL [mode=native, lang=hi]: ")));
}

TEST(OfflineBrainTest, AutoLanguageUsesTheRecognisedLanguageForTheEnglishStages) {
    OrchestratorRig rig;
    // Scripts what the recogniser will answer; the run itself is asked for "auto".
    rig.language.language = "en-US";
    auto result = rig.run("i dont know", false, std::nullopt, "minimal", "auto");
    EXPECT_EQ(result.processedText, "I don't know.");
    EXPECT_THAT(
        rig.systemLines,
        testing::Contains(testing::HasSubstr("Pipeline INTERIM [mode=native, lang=auto]: ")));

    // The pack lookup goes by "auto" (so to the active en-US pack), the English stages by the
    // recognised language.
    rig.language.language = "hi";
    // The language pack still makes "don't" of "dont", but the "i" stays small and no full stop is
    // added, as those belong to the English stages.
    result = rig.run("i dont know", false, std::nullopt, "minimal", "auto");
    EXPECT_THAT(stagesOf(result), testing::ElementsAre(Stage::languagePack));
    EXPECT_EQ(result.processedText, "i don't know");

    // No language found in an empty text counts as English; course correction is skipped.
    rig.language.language = std::nullopt;
    // An empty text passes through without a single recorded stage.
    result = rig.run("", false, std::nullopt, "minimal", "auto");
    EXPECT_EQ(result.processedText, "");
    EXPECT_TRUE(result.stages.empty());
}

TEST(OfflineBrainTest, IntermediateRunsCreateTheEnhancerOnceButNeverEnhance) {
    OrchestratorRig rig;
    // The enhancer does not exist until the first run, even an interim one, creates it.
    EXPECT_FALSE(rig.brain.isMLEnhancerReady());
    const auto first = rig.run("however we decided to wait", false, std::nullopt, "minimal");
    rig.run("however we decided to wait", false, std::nullopt, "minimal");
    EXPECT_TRUE(rig.brain.isMLEnhancerReady());
    EXPECT_FALSE(recorded(first, Stage::mlEnhancement));
    // The line is written once although two runs went by, so the second run used the enhancer the
    // first had made.
    EXPECT_EQ(std::count(rig.systemLines.begin(), rig.systemLines.end(),
                         "OfflineBrain: ML enhancer initialized: tier=RuleBased"),
              1);

    // The enhancer runs on final text only, and only while it is switched on.
    const auto final = rig.run("see you on monday", true, std::nullopt, "minimal");
    EXPECT_TRUE(recorded(final, Stage::mlEnhancement));
    EXPECT_EQ(final.processedText, "See you on Monday.");
    // Waits until the switch has taken effect; otherwise the next run could still enhance.
    rig.brain.setMLEnhancement(false).result();
    EXPECT_FALSE(recorded(rig.run("see you on monday", true, std::nullopt, "minimal"),
                          Stage::mlEnhancement));
}

// Runs an interim text with two switches off, then reads the summary line. A section that was
// skipped must show exactly 0.0, not a small measured time.
TEST(OfflineBrainTest, SwitchedOffStagesShowZeroTimes) {
    OrchestratorRig rig;
    rig.brain.enableLanguagePack = false;
    rig.brain.enableLearning = false;
    const auto result = rig.run("twenty two people came", false);
    EXPECT_FALSE(recorded(result, Stage::normalization));
    const auto times = sectionTimes(rig.systemLines);
    // Stops the test when no summary was found, as the lines below index the vector.
    ASSERT_EQ(times.size(), 7u);
    // The indexes count from zero, so these are S3, S6 and S7. The learning and language pack
    // switches are off, and an interim run does not enhance.
    EXPECT_EQ(times[2], 0.0);
    EXPECT_EQ(times[5], 0.0);
    EXPECT_EQ(times[6], 0.0);

    // Normalization hangs on the language pack switch: the same words are normalised as soon as it
    // is on again.
    rig.brain.enableLanguagePack = true;
    EXPECT_TRUE(recorded(rig.run("twenty two people came", false), Stage::normalization));
}

TEST(OfflineBrainTest, NeverRecordsTranslationOrCodeSwitch) {
    OrchestratorRig rig;
    for (const auto mode : kAllTranscriptionModes) {
        const auto result = rig.run("um i dont know", true, std::nullopt, "balanced", "en", mode);
        EXPECT_FALSE(recorded(result, Stage::translation));
        EXPECT_FALSE(recorded(result, Stage::codeSwitch));
    }
    // Shows that the code-switch mode did reach the brain, so its missing stage is not due to a
    // mode that was never passed on.
    EXPECT_THAT(rig.systemLines, testing::Contains(testing::HasSubstr("[mode=codeSwitch,")));
}

TEST(OfflineBrainTest, CourseCorrectionFollowsTheUserSwitch) {
    OrchestratorRig rig;
    EXPECT_TRUE(recorded(rig.run("Tuesday actually Wednesday", false), Stage::courseCorrection));
    // The same brain obeys the new value on its next run, so the setting is not fixed when the
    // brain is built.
    rig.courseCorrectionEnabled = false;
    const auto result = rig.run("Tuesday actually Wednesday", false);
    EXPECT_FALSE(recorded(result, Stage::courseCorrection));
    EXPECT_THAT(result.processedText, testing::HasSubstr("Tuesday"));
}

TEST(OfflineBrainTest, LearnedCorrectionsAndVocabularyApply) {
    OrchestratorRig rig;
    // Repeats the correction until the store offers it. The assertion below confirms this before
    // the run depends on it.
    for (int i = 0; i < 5; ++i) {
        rig.brain.recordCorrection("kubernetis", "kubernetes", std::nullopt).result();
    }
    ASSERT_TRUE(rig.learning.getCorrection("kubernetis").result().has_value());
    // In Hindi no English stage touches the words first.
    const auto learned = rig.run("kubernetis", false, std::nullopt, "minimal", "hi");
    EXPECT_TRUE(recorded(learned, Stage::learnedCorrections));
    EXPECT_EQ(learned.processedText, "kubernetes");

    // The misheard "terrafrom," is not equal to any learned word but close to one: two letters are
    // swapped. The replacement takes its capital from the vocabulary and keeps the comma that
    // followed the word.
    rig.profile.addToVocabulary("we deploy with Terraform today").result();
    const auto vocabulary =
        rig.run("we deploy with terrafrom, today", false, std::nullopt, "minimal", "hi");
    // The learned stage comes last, so its output is the final text.
    EXPECT_EQ(vocabulary.stages.back().stage, Stage::learnedCorrections);
    EXPECT_EQ(vocabulary.processedText, "we deploy with Terraform, today");
}

// One call to the brain must reach two components: the context engine holds the session's id until
// the session ends, and the profile receives the correction.
TEST(OfflineBrainTest, SessionsReachTheProfileAndTheContextEngine) {
    OrchestratorRig rig;
    const auto id = core::Uuid::random();
    rig.brain.startSession(id).result();
    EXPECT_EQ(rig.contextEngine.sessionState().currentSessionId, id);
    rig.brain.endSession(id).result();
    EXPECT_FALSE(rig.contextEngine.sessionState().currentSessionId.has_value());
    rig.brain.recordCorrection("teh", "the", std::string("note")).result();
    const auto profile = rig.profile.getProfile().result();
    ASSERT_EQ(profile.correctionHistory.size(), 1u);
    EXPECT_EQ(profile.correctionHistory[0].corrected, "the");
}

// The file shows the preview's length, unless the user asks for the text itself to debug.
TEST(OfflineBrainLogTest, PreviewStaysOutOfTheFileUnlessAskedFor) {
    OrchestratorRig rig;
    rig.run("my secret plan is to meet at noon", false);
    const std::string file = rig.logFileContents();
    EXPECT_THAT(file, testing::Not(testing::HasSubstr("secret")));
    // The text has 33 characters, and this count stands in the file in its place.
    EXPECT_THAT(file, testing::HasSubstr("] OfflineBrain: Pipeline: '<33 characters>' \u2192 '"));
}

TEST(OfflineBrainLogTest, PreviewKeepsTextInTheFileWhenAskedAndLengthsInTheSystemLog) {
    OrchestratorRig rig;
    // Building the rig does not create the file; the first written line does.
    ASSERT_FALSE(std::filesystem::exists(rig.logFile()));
    // 33 characters, a space and 40 times "x" make 74, long enough to be cut at 60.
    const std::string secret = "my secret plan is to meet at noon " + std::string(40, 'x');
    // This switch is static and so shared by the whole process. It is set back right after the
    // runs, or later tests would log their texts too.
    dovren::core::DiagnosticLog::setShowsUserText(true);
    rig.run(secret, false);
    rig.run("second run", false);
    dovren::core::DiagnosticLog::setShowsUserText(false);

    const std::string file = rig.logFileContents();
    EXPECT_THAT(file, testing::HasSubstr("] OfflineBrain: Pipeline INTERIM [mode=native"));
    // The preview holds the first 60 characters of each text.
    EXPECT_THAT(file, testing::HasSubstr("] OfflineBrain: Pipeline: '" + secret.substr(0, 60) +
                                         "' \u2192 '"));
    // One character more must not appear, which proves the cut; the check above would also pass on
    // the full text.
    EXPECT_THAT(file, testing::Not(testing::HasSubstr(secret.substr(0, 61))));
    // Texts shorter than the limit appear whole, without filling.
    EXPECT_THAT(file, testing::HasSubstr("'second run' \u2192 'Second run.'"));
    EXPECT_THAT(file,
                testing::HasSubstr("] OfflineBrain: ML enhancer initialized: tier=RuleBased"));

    // The switch affects the file only: even while it is on, no line of the system log may hold
    // words from either text.
    for (const auto& line : rig.systemLines) {
        EXPECT_THAT(line, testing::AnyOf(testing::StartsWith("OfflineBrain: "),
                                         testing::StartsWith("MLTextEnhancer: ")));
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("secret")));
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("second")));
    }
    // 74 is the length of the input worked out above; the cleaned text is one character longer.
    EXPECT_THAT(rig.systemLines,
                testing::Contains("OfflineBrain: Pipeline: 74 \u2192 75 characters"));
}

TEST(OfflineBrainLogTest, DiagnosticsCanBeSwitchedOff) {
    OrchestratorRig rig;
    // The first run creates the enhancer, which logs its own start. Those lines are cleared, so
    // the check covers only what a run with diagnostics off writes.
    rig.run("warm up", false);
    rig.systemLines.clear();
    rig.brain.diagnosticsEnabled = false;
    rig.run("quiet run", false);
    EXPECT_TRUE(rig.systemLines.empty());
}

TEST(OfflineBrainStageTest, RawValuesRoundTrip) {
    const std::pair<Stage, const char*> stages[] = {
        {Stage::courseCorrection, "CourseCorrection"},
        {Stage::fillerRemoval, "FillerRemoval"},
        {Stage::languagePack, "LanguagePack"},
        {Stage::translation, "Translation"},
        {Stage::codeSwitch, "CodeSwitch"},
        {Stage::grammar, "Grammar"},
        {Stage::normalization, "Normalization"},
        {Stage::contextFormatting, "ContextFormatting"},
        {Stage::mlEnhancement, "MLEnhancement"},
        {Stage::learnedCorrections, "LearnedCorrections"},
    };
    for (const auto& [stage, raw] : stages) {
        EXPECT_EQ(OfflineBrain::toString(stage), raw);
        EXPECT_EQ(OfflineBrain::stageFromString(raw), stage);
    }
    // The names are matched with their case: "Grammar" is a stage, "grammar" is not.
    EXPECT_FALSE(OfflineBrain::stageFromString("grammar").has_value());
}

}  // namespace
}  // namespace dovren
