/*
 * Checks how the user's language and mode settings turn into the terms the recogniser works with:
 * language, task, code-switch pair and translation target. setLanguage() takes a single settings
 * language, while configureMode() derives all terms from a settings object and activates the
 * language pack in a later task on the scheduler. Log counts run over a whole test, so a repeated
 * call that adds nothing leaves them unchanged. The configureMode() tables call SetUp() for each
 * row, so that no mode, pack or log line carries over.
 */
#include "SpeechTestSupport.h"

namespace dovren::testing_support {
namespace {

using platform::RecognitionTask;
using Languages = TranscriptionEngine::CodeSwitchLanguages;

class ModeTest : public EngineTest {};

// "hinglish" is a settings value, not a recogniser language: it becomes "hi" plus a flag. All rows
// share one engine and that row comes first, so the following "auto" also proves that the flag is
// cleared again.
TEST_F(ModeTest, SetLanguageTranslatesSettingsLanguages) {
    struct Case {
        const char* setting;
        const char* language;
        bool hinglish;
    };
    for (const auto& c : {Case{"hinglish", "hi", true}, Case{"auto", "auto", false},
                          Case{"fr", "fr", false}, Case{"en", "en", false}}) {
        engine->setLanguage(c.setting);
        EXPECT_EQ(engine->language(), c.language) << c.setting;
        EXPECT_EQ(engine->isHinglishMode(), c.hinglish) << c.setting;
    }
}

TEST_F(ModeTest, TheLanguageLineTellsOnlyANewChoice) {
    // Launch sets the language, then the model load sets it again.
    engine->setLanguage("auto");
    engine->setLanguage("auto");
    EXPECT_EQ(log.sys("Auto-detect mode enabled (two-stage detection)"), 1u);
    // A different choice in between makes "auto" new again, which takes its count from 1 to 2.
    engine->setLanguage("fr");
    engine->setLanguage("auto");
    EXPECT_EQ(log.sys("Language set to fr"), 1u);
    EXPECT_EQ(log.sys("Auto-detect mode enabled (two-stage detection)"), 2u);
}

TEST_F(ModeTest, SwitchingToAutoForgetsTheDetectedLanguage) {
    auto recognizer = startDictation();
    engine->setLanguage("auto");
    append(tone(80'000));
    // Automatic detection enters the recogniser twice: the first result carries only the language,
    // the second the words.
    recognizer->script->queueText("", "de");
    recognizer->script->queueText("guten Tag");
    pass(false);
    ASSERT_EQ(engine->detectedSessionLanguage(), std::optional<std::string>("de"));
    // The engine is already on "auto", yet the call still matters: it drops the detected "de", so
    // the next speech is detected afresh.
    engine->setLanguage("auto");
    EXPECT_FALSE(engine->detectedSessionLanguage());
}

TEST_F(ModeTest, SetLanguageWarnsButChangesNothingElse) {
    loadModel();
    // Changed in the settings after the load, so the name in the warning comes from the settings.
    host.current.whisperModel = "small.en";
    engine->setLanguage("hi");
    EXPECT_EQ(log.sys("⚠️ Language 'hi' requires multilingual model but 'small.en' is loaded!"),
              1u);
    EXPECT_EQ(log.sys("Language changed from 'en' to 'hi', may need model reload"), 1u);
    EXPECT_EQ(provider.configs.size(), 1u) << "no reload";
    engine->setLanguage("hi");
    EXPECT_EQ(log.sys("Language changed"), 1u) << "only a change is reported";
}

TEST_F(ModeTest, ConfigureModeSetsTheRecognizerTerms) {
    struct Case {
        const char* name;
        TranscriptionMode mode;
        const char* language;
        // Varies only in the code-switch rows; the other rows leave it at autoMixed.
        AsItIsSpokenStyle style;
        const char* source;
        const char* target;
        const char* expectedLanguage;
        // Whisper's translate task can only produce English, so Hindi to English uses it while a
        // French target stays on transcribe.
        RecognitionTask task;
        bool hinglish;
        // Compared only in code-switch mode; the empty pairs of the other rows are placeholders.
        Languages pair;
        // The chosen target in translation mode; in the other modes it equals the recogniser
        // language.
        const char* expectedTarget;
    };
    using enum AsItIsSpokenStyle;
    const auto native = TranscriptionMode::native;
    const auto translation = TranscriptionMode::translation;
    const auto codeSwitch = TranscriptionMode::codeSwitch;
    const auto transcribe = RecognitionTask::transcribe;
    const auto translate = RecognitionTask::translate;
    // The settings language counts only in native mode. Translation listens for its source
    // language, and code-switch goes by the style: all four of its rows have "en" set but expect
    // "auto", "en", "hi" and "hi".
    const Case cases[] = {
        {"native auto", native, "auto", autoMixed, "", "", "auto", transcribe, false, {}, "auto"},
        {"native hinglish",
         native,
         "hinglish",
         autoMixed,
         "",
         "",
         "hi",
         transcribe,
         true,
         {},
         "hi"},
        {"translation hi to en",
         translation,
         "en",
         autoMixed,
         "hi",
         "en",
         "hi",
         translate,
         false,
         {},
         "en"},
        {"translation auto to fr",
         translation,
         "en",
         autoMixed,
         "auto",
         "fr",
         "auto",
         transcribe,
         false,
         {},
         "fr"},
        {"code-switch auto-mixed",
         codeSwitch,
         "en",
         autoMixed,
         "",
         "",
         "auto",
         transcribe,
         true,
         {"en", "hi"},
         "auto"},
        {"code-switch English",
         codeSwitch,
         "en",
         english,
         "",
         "",
         "en",
         transcribe,
         false,
         {"en", "en"},
         "en"},
        {"code-switch Hinglish",
         codeSwitch,
         "en",
         hinglish,
         "",
         "",
         "hi",
         transcribe,
         true,
         {"en", "hi"},
         "hi"},
        {"code-switch romanised Hindi",
         codeSwitch,
         "en",
         hindiRoman,
         "",
         "",
         "hi",
         transcribe,
         true,
         {"hi", "hi"},
         "hi"},
    };
    for (const auto& c : cases) {
        SetUp();
        DovrenaSettings settings;
        settings.transcriptionMode = c.mode;
        settings.language = c.language;
        settings.asItIsSpokenStyle = c.style;
        settings.translationSourceLanguage = c.source;
        settings.translationTargetLanguage = c.target;
        engine->configureMode(settings);
        EXPECT_EQ(engine->currentMode(), c.mode) << c.name;
        EXPECT_EQ(engine->language(), c.expectedLanguage) << c.name;
        EXPECT_EQ(engine->task(), c.task) << c.name;
        EXPECT_EQ(engine->isHinglishMode(), c.hinglish) << c.name;
        EXPECT_EQ(engine->isCodeSwitchMode(), c.mode == codeSwitch) << c.name;
        if (c.mode == codeSwitch) {
            EXPECT_EQ(engine->codeSwitchLanguages(), c.pair) << c.name;
        }
        EXPECT_EQ(engine->translationTargetLanguage(), c.expectedTarget) << c.name;
        EXPECT_TRUE(packs.activated.empty()) << "the pack follows in a task of its own";
        // Runs the pack task that configureMode() left on the scheduler. It gets the recogniser
        // language, "auto" included, not the settings value: "hinglish" activates "hi".
        scheduler.runUntilIdle();
        EXPECT_EQ(packs.activated, std::vector<std::string>{c.expectedLanguage}) << c.name;
    }
    // Belongs to the last row, romanised Hindi, and pins the wording of the summary line, with
    // flags written as 1.
    EXPECT_EQ(
        log.sys("TranscriptionEngine: configureMode: mode=codeSwitch, asItIsStyle=hindiRoman, "
                "lang=hi, task=transcribe, hinglish=1, codeSwitch=1"),
        1u);
}

TEST_F(ModeTest, ConfigureModeWarnsAboutEnglishOnlyModelsForOtherLanguages) {
    struct Case {
        const char* language;
        std::size_t warnings;
    };
    // Automatic detection gives no warning here, although it is not English; only the fixed
    // language "hi" does.
    for (const auto& c : {Case{"hi", 1}, Case{"en", 0}, Case{"auto", 0}}) {
        SetUp();
        DovrenaSettings settings;
        settings.language = c.language;
        settings.whisperModel = "small.en";
        engine->configureMode(settings);
        EXPECT_EQ(log.sys("requires multilingual model but 'small.en' is loaded!"), c.warnings)
            << c.language;
    }
}

}  // namespace
}  // namespace dovren::testing_support
