/*
 * Checks the settings record from its JSON form up to loading it from a store. Reading is
 * tolerant: a wrong field takes its default and is reported, and only a document that is not an
 * object is refused. Loading builds on this by picking a model on first launch, repairing and
 * migrating stored values, and writing back when something changed. The load tests share a fixture
 * that counts writes of the settings key and captures the log, so they check what was saved as
 * well as what was returned.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/DefaultsStoreInMemory.h"
#include "fakes/FakeHardwareInfo.h"
#include "records/DovrenaSettings.h"

using dovren::AsItIsSpokenStyle;
using dovren::DovrenaSettings;
using dovren::TranscriptionMode;
using dovren::UIComplexity;
using nlohmann::json;

namespace {

// The unsigned 64-bit literal keeps products such as 64 * kGiB in 64 bits.
constexpr std::uint64_t kGiB = 1ULL << 30;

// A record with every field away from its default.
DovrenaSettings everyFieldChanged() {
    // A new field must be set here too, away from its default. Otherwise a reader that forgets its
    // key would still pass the round trip, because the default would match.
    DovrenaSettings s;
    s.hotkeyModifiers = 0x80000;
    s.hotkeyKeyCode = 58;
    s.playSounds = false;
    s.removeFillerWords = false;
    s.autoPunctuation = false;
    s.autoCapitalization = false;
    s.whisperModel = "large-v3-turbo";
    s.pauseMediaDuringDictation = false;
    s.customDictionary = {"Dovren", "नमस्ते"};
    // The id is random, so two calls give records that are not equal. Tests keep one result and
    // compare against that.
    s.snippets = {{dovren::core::Uuid::random(), "my sig", "Best,\nA", "signature"}};
    s.language = "hi";
    s.soundsEnabled = false;
    s.inlineCommandsEnabled = false;
    s.commandSensitivity = 0.35;
    s.customAliases = {{"wipe", "erase all"}, {"nuke", "delete"}};
    s.smartPunctuationEnabled = false;
    s.showCommandPreview = false;
    s.llmEnhancementEnabled = false;
    s.enhancementLevel = "aggressive";
    s.contextAwareFormatting = false;
    s.courseCorrectionEnabled = false;
    s.autoLearningEnabled = false;
    s.transcriptionMode = TranscriptionMode::codeSwitch;
    s.translationSourceLanguage = "de";
    s.translationTargetLanguage = "fr";
    s.codeSwitchPrimaryLanguage = "hi";
    s.codeSwitchSecondaryLanguage = "en";
    s.asItIsSpokenStyle = AsItIsSpokenStyle::hindiRoman;
    s.uiComplexity = UIComplexity::powerUser;
    s.showMenuBarIcon = false;
    s.showDockIcon = true;
    return s;
}

}  // namespace

TEST(SettingsRecord, WriterEmitsAll31KeysAndRoundTrips) {
    const DovrenaSettings original = everyFieldChanged();
    const json document = original.toJson();
    // One key for each field set in everyFieldChanged(); adding a field means raising this count.
    EXPECT_EQ(document.size(), 31u);
    EXPECT_EQ(document["transcriptionMode"], "codeSwitch");
    EXPECT_EQ(document["asItIsSpokenStyle"], "hindiRoman");
    EXPECT_EQ(document["uiComplexity"], "powerUser");
    EXPECT_TRUE(document["customAliases"].is_object());
    // Identifiers are stored in their string form, not as a nested value.
    EXPECT_EQ(document["snippets"][0]["id"], original.snippets[0].id.toString());

    const auto read = DovrenaSettings::fromJson(json::parse(document.dump()));
    ASSERT_TRUE(read);
    // No field holds its default, so a key that is written but not read back would break this
    // equality.
    EXPECT_EQ(*read, original);
    // Guards the test data: if the changed record equalled the defaults, the round trip would
    // prove nothing.
    EXPECT_NE(*read, DovrenaSettings{});
}

TEST(SettingsRecord, TolerantReaderTable) {
    struct Case {
        const char* name;
        json document;
        bool readable;
        std::vector<std::string> repaired;  // keys that took their default or lost elements
    };
    // Missing and null values take the default without a report, while values of a wrong type are
    // reported. Numbers convert only when nothing is lost: 1 fits a double field and 12.0 an
    // integer field, but 1.5 does not. 18446744073709551615 is the largest unsigned 64-bit number
    // and exceeds the range of hotkeyModifiers. A wrong element inside a list is reported under
    // the key of the list.
    const std::vector<Case> cases = {
        {"empty object", json::object(), true, {}},
        {"null values take defaults",
         {{"playSounds", nullptr}, {"whisperModel", nullptr}},
         true,
         {}},
        {"unknown keys ignored", {{"someFutureKey", 1}, {"note", "x"}}, true, {}},
        {"integer in double field", {{"commandSensitivity", 1}}, true, {}},
        {"whole number in integer field", {{"hotkeyKeyCode", 12.0}}, true, {}},
        {"string in double field", {{"commandSensitivity", "high"}}, true, {"commandSensitivity"}},
        {"number in Boolean field", {{"playSounds", 1}}, true, {"playSounds"}},
        {"fraction in integer field", {{"hotkeyKeyCode", 1.5}}, true, {"hotkeyKeyCode"}},
        {"integer too large for the field",
         {{"hotkeyModifiers", 18446744073709551615ULL}},
         true,
         {"hotkeyModifiers"}},
        {"string in integer field", {{"hotkeyModifiers", "2048"}}, true, {"hotkeyModifiers"}},
        {"number in string field", {{"language", 5}}, true, {"language"}},
        {"mixed list", {{"customDictionary", {"a", 3}}}, true, {"customDictionary"}},
        {"null inside list", {{"customDictionary", {"a", nullptr}}}, true, {"customDictionary"}},
        {"alias value not a string", {{"customAliases", {{"a", 1}}}}, true, {"customAliases"}},
        {"aliases as list", {{"customAliases", json::array()}}, true, {"customAliases"}},
        {"unknown transcription mode",
         {{"transcriptionMode", "dictation"}},
         true,
         {"transcriptionMode"}},
        {"enumeration in wrong case",
         {{"transcriptionMode", "Native"}},
         true,
         {"transcriptionMode"}},
        {"unknown spoken style", {{"asItIsSpokenStyle", "hindi"}}, true, {"asItIsSpokenStyle"}},
        {"unknown complexity", {{"uiComplexity", "expert"}}, true, {"uiComplexity"}},
        {"enumeration as number", {{"uiComplexity", 1}}, true, {"uiComplexity"}},
        {"snippet missing a key",
         {{"snippets",
           {{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}, {"trigger", "t"}, {"content", "c"}}}}},
         true,
         {"snippets"}},
        {"snippet with a bad identifier",
         {{"snippets",
           {{{"id", "not-a-uuid"}, {"trigger", "t"}, {"content", "c"}, {"description", ""}}}}},
         true,
         {"snippets"}},
        {"two wrong fields",
         {{"playSounds", "yes"}, {"language", false}},
         true,
         {"playSounds", "language"}},
        {"document is a list", json::array(), false, {}},
        {"document is a string", "settings", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> repaired;
        // The list of repaired keys is optional; other tests call the reader without it.
        const auto read = DovrenaSettings::fromJson(c.document, &repaired);
        EXPECT_EQ(read.has_value(), c.readable) << c.name;
        // The order counts as well. For two wrong fields the reader reports playSounds before
        // language, although the JSON object keeps its keys sorted with language first.
        EXPECT_EQ(repaired, c.repaired) << c.name;
        if (read) {
            // A repaired field holds its default; the mixed word lists keep their "a".
            const json defaults = DovrenaSettings{}.toJson();
            // The record is compared through its JSON form, so one loop can look up a field of any
            // type by its key.
            for (const auto& key : c.repaired) {
                EXPECT_EQ(read->toJson()[key],
                          key == "customDictionary" ? json::array({"a"}) : defaults[key])
                    << c.name;
            }
        }
    }
}

TEST(SettingsRecord, WrongFieldTakesItsDefaultAndEveryOtherFieldIsKept) {
    const DovrenaSettings original = everyFieldChanged();
    json document = original.toJson();
    // The starting record has 0.35 here, so keeping the old value by mistake would differ from the
    // default expected below.
    document["commandSensitivity"] = "high";
    std::vector<std::string> repaired;
    const auto read = DovrenaSettings::fromJson(document, &repaired);
    ASSERT_TRUE(read);
    // Copying the original and resetting one field makes the comparison cover the other thirty at
    // once.
    DovrenaSettings expected = original;
    expected.commandSensitivity = DovrenaSettings{}.commandSensitivity;
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(repaired, std::vector<std::string>{"commandSensitivity"});
}

TEST(SettingsRecord, ListsAndDictionariesKeepTheElementsThatRead) {
    json document = everyFieldChanged().toJson();
    // The number and the null are dropped, and the two strings keep their order.
    document["customDictionary"] = {"Dovren", 7, nullptr, "नमस्ते"};
    // Dropping works per entry in dictionaries too: "bad" holds a list instead of a string and
    // goes, while "wipe" stays.
    document["customAliases"] = {{"wipe", "erase all"}, {"bad", json::array()}};
    // This snippet lacks its content and description and has a malformed id. It is dropped whole
    // instead of being filled with defaults, so only the original snippet remains.
    document["snippets"].push_back({{"id", "broken"}, {"trigger", "t"}});
    const auto read = DovrenaSettings::fromJson(document);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->customDictionary, (std::vector<std::string>{"Dovren", "नमस्ते"}));
    EXPECT_EQ(read->customAliases, (std::map<std::string, std::string>{{"wipe", "erase all"}}));
    ASSERT_EQ(read->snippets.size(), 1u);
    EXPECT_EQ(read->snippets[0].trigger, "my sig");
}

TEST(SettingsRecord, MissingKeysTakeTheirDefaults) {
    json document = DovrenaSettings{}.toJson();
    // These three keys are absent altogether, which must give the same defaults as a fresh record.
    // That lets older or partial documents load.
    document.erase("showDockIcon");
    document.erase("playSounds");
    document.erase("whisperModel");
    document["commandSensitivity"] = 1;
    document["snippets"] = {{{"id", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},
                             {"trigger", "addr"},
                             {"content", "1 Main St"},
                             {"description", "home"}}};

    const auto read = DovrenaSettings::fromJson(document);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->showDockIcon);
    EXPECT_TRUE(read->playSounds);
    EXPECT_EQ(read->whisperModel, "small");
    EXPECT_DOUBLE_EQ(read->commandSensitivity, 1.0);
    ASSERT_EQ(read->snippets.size(), 1u);
    // The id was given in lower case. It parses either way and is written in upper case, so text
    // comparisons of ids should use the written form.
    EXPECT_EQ(read->snippets[0].id.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(SettingsRecord, RecommendedModelTable) {
    struct Case {
        const char* language;
        std::uint64_t memory;
        bool accelerated;
        const char* expected;
    };
    // The limits are inclusive: exactly 16 GiB gives "medium" for "auto", and one byte less gives
    // "small". For "en" the step from "base.en" to "small.en" is at 8 GiB. Without acceleration
    // even 32 GiB yields a base model. Only the exact code "en" selects an English-only model, so
    // "EN" and "english" are treated like other languages.
    const std::vector<Case> cases = {
        {"auto", 16 * kGiB, true, "medium"}, {"auto", 16 * kGiB - 1, true, "small"},
        {"en", 8 * kGiB, true, "small.en"},  {"en", 8 * kGiB - 1, true, "base.en"},
        {"auto", 32 * kGiB, false, "base"},  {"en", 32 * kGiB, false, "base.en"},
        {"english", 4 * kGiB, true, "base"}, {"EN", 64 * kGiB, true, "medium"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dovren::recommendedModel(c.language, c.memory, c.accelerated), c.expected)
            << c.language << " " << c.memory << " " << c.accelerated;
    }
}

TEST(SettingsRecord, EnglishOnlySuffixRemovesEveryOccurrence) {
    EXPECT_EQ(dovren::withoutEnglishOnlySuffix("small.en"), "small");
    EXPECT_EQ(dovren::withoutEnglishOnlySuffix("medium"), "medium");
    // Despite the name, ".en" is also removed from the middle: "x.en.y.en" loses both occurrences
    // and becomes "x.y".
    EXPECT_EQ(dovren::withoutEnglishOnlySuffix("x.en.y.en"), "x.y");
}

TEST(SettingsRecord, ApplyOutputModeDefaultsTable) {
    struct Case {
        const char* name;
        TranscriptionMode mode;
        std::string language;
        std::string model;
        AsItIsSpokenStyle style;
        std::string expectedLanguage;
        std::string expectedModel;
    };
    // Whether ".en" survives depends on the mode. Translation strips it even when the language is
    // "en", native mode keeps it only for "en", and code switching goes by the spoken style
    // instead of the language. In native mode "hinglish" first becomes "auto", which then costs
    // "small.en" its ending.
    const std::vector<Case> cases = {
        {"translation strips", TranscriptionMode::translation, "en", "small.en",
         AsItIsSpokenStyle::autoMixed, "en", "small"},
        {"native English keeps", TranscriptionMode::native, "en", "small.en",
         AsItIsSpokenStyle::autoMixed, "en", "small.en"},
        {"native other language strips", TranscriptionMode::native, "hi", "base.en",
         AsItIsSpokenStyle::autoMixed, "hi", "base"},
        {"native hinglish becomes auto", TranscriptionMode::native, "hinglish", "small.en",
         AsItIsSpokenStyle::autoMixed, "auto", "small"},
        {"code switch english keeps", TranscriptionMode::codeSwitch, "en", "medium.en",
         AsItIsSpokenStyle::english, "en", "medium.en"},
        {"code switch hinglish strips", TranscriptionMode::codeSwitch, "en", "medium.en",
         AsItIsSpokenStyle::hinglish, "en", "medium"},
    };
    for (const auto& c : cases) {
        DovrenaSettings s;
        s.language = c.language;
        s.whisperModel = c.model;
        s.asItIsSpokenStyle = c.style;
        // Neither value is what translation mode sets, so the checks below can tell a reset pair
        // from an untouched one.
        s.translationSourceLanguage = "de";
        s.translationTargetLanguage = "fr";
        s.applyOutputModeDefaults(c.mode);
        EXPECT_EQ(s.transcriptionMode, c.mode) << c.name;
        EXPECT_EQ(s.language, c.expectedLanguage) << c.name;
        EXPECT_EQ(s.whisperModel, c.expectedModel) << c.name;
        // Only translation resets the language pair, to "auto" and "en". The other modes must
        // leave the user's earlier choice in place.
        const bool translation = c.mode == TranscriptionMode::translation;
        EXPECT_EQ(s.translationSourceLanguage, translation ? "auto" : "de") << c.name;
        EXPECT_EQ(s.translationTargetLanguage, translation ? "en" : "fr") << c.name;
    }
}

TEST(SettingsRecord, ApplyAsItIsStyleDefaultsTable) {
    struct Case {
        AsItIsSpokenStyle style;
        const char* primary;
        const char* secondary;
        const char* model;
    };
    // A style with one language uses it for both slots, as "hi" and "hi" for hindiRoman. Only the
    // english style may keep "medium.en"; the others need the multilingual model.
    const std::vector<Case> cases = {
        {AsItIsSpokenStyle::autoMixed, "en", "hi", "medium"},
        {AsItIsSpokenStyle::english, "en", "en", "medium.en"},
        {AsItIsSpokenStyle::hinglish, "en", "hi", "medium"},
        {AsItIsSpokenStyle::hindiRoman, "hi", "hi", "medium"},
    };
    for (const auto& c : cases) {
        DovrenaSettings s;
        s.whisperModel = "medium.en";
        // Placeholder codes that no style produces, so a slot that was not overwritten is noticed.
        s.codeSwitchPrimaryLanguage = "xx";
        s.codeSwitchSecondaryLanguage = "yy";
        // The method takes no argument and reads the style from the record, so the style has to be
        // set before the call.
        s.asItIsSpokenStyle = c.style;
        s.applyAsItIsStyleDefaults();
        EXPECT_EQ(s.transcriptionMode, TranscriptionMode::codeSwitch);
        EXPECT_EQ(s.codeSwitchPrimaryLanguage, c.primary) << toString(c.style);
        EXPECT_EQ(s.codeSwitchSecondaryLanguage, c.secondary) << toString(c.style);
        EXPECT_EQ(s.whisperModel, c.model) << toString(c.style);
    }
}

TEST(SettingsRecord, EnumerationStringsRoundTripAndRejectOthers) {
    for (const auto mode : dovren::kAllTranscriptionModes) {
        // Parsing returns an optional, so a string that is not recognised fails the comparison as
        // well.
        EXPECT_EQ(dovren::transcriptionModeFromString(toString(mode)), mode);
    }
    for (const auto style : dovren::kAllAsItIsSpokenStyles) {
        EXPECT_EQ(dovren::asItIsSpokenStyleFromString(toString(style)), style);
    }
    for (const auto complexity : dovren::kAllUIComplexities) {
        EXPECT_EQ(dovren::uiComplexityFromString(toString(complexity)), complexity);
    }
    // The spelling must match the stored form exactly, here "codeSwitch"; an empty string or
    // another case gives no value.
    EXPECT_FALSE(dovren::transcriptionModeFromString("code_switch"));
    EXPECT_FALSE(dovren::asItIsSpokenStyleFromString(""));
    EXPECT_FALSE(dovren::uiComplexityFromString("Simple"));
}

// load() against a store, counting the writes of the settings key.
class SettingsLoad : public ::testing::Test {
  protected:
    // The order of these members matters. The subscription below is created from the store and its
    // callback touches the counter, so both must exist first. Members are destroyed in reverse, so
    // the subscription also goes before them.
    dovren::core::DefaultsStoreInMemory defaults;
    dovren::fakes::FakeHardwareInfo hardware;
    int settingsWrites = 0;
    dovren::core::Subscription counter = defaults.onChange([this](const std::string& key) {
        // Writes of other keys are ignored, so the counts in the tests speak only about the
        // settings document.
        if (key == DovrenaSettings::kStorageKey) {
            ++settingsWrites;
        }
    });

    DovrenaSettings loadCapturingLog(std::string& log) {
        ::testing::internal::CaptureStderr();
        // Capturing has to surround the call, because load() reports on stderr. The captured text
        // goes out through the parameter so that the settings can be the return value.
        DovrenaSettings settings = DovrenaSettings::load(defaults, hardware);
        log = ::testing::internal::GetCapturedStderr();
        return settings;
    }

    // Stores a document as found at start; only later writes are counted.
    void store(const json& document) {
        defaults.set(DovrenaSettings::kStorageKey, document);
        // Storing the document triggers the counter too. The reset removes that write and any left
        // from an earlier case in a loop.
        settingsWrites = 0;
    }
};

TEST_F(SettingsLoad, FirstLaunchStoresEveryDefaultWithTheRecommendedModel) {
    // 16 GiB would give "medium" with acceleration, so the "base" expected below shows that the
    // missing accelerator outweighs the memory. The log prints the same amount as 16384 MB.
    hardware.memory = 16 * kGiB;
    hardware.processors = 8;
    std::string log;
    const DovrenaSettings settings = loadCapturingLog(log);

    DovrenaSettings expected;
    expected.whisperModel = "base";  // no accelerator on this machine
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(settingsWrites, 1);
    // The record is stored in full, including the chosen model, so the next load finds a document
    // and does not choose again.
    EXPECT_EQ(defaults.get(DovrenaSettings::kStorageKey), expected.toJson());
    EXPECT_EQ(log,
              "DovrenaSettings: First launch - auto-selected model 'base' for hardware (RAM: "
              "16384 MB, cores: 8)\n");
}

TEST_F(SettingsLoad, FirstLaunchWithAnAcceleratorPicksByMemory) {
    hardware.memory = 16 * kGiB;
    // This flag is what counts as acceleration. Together with the default language "auto" and
    // exactly 16 GiB it reaches the "medium" limit.
    hardware.appleSilicon = true;
    std::string log;
    EXPECT_EQ(loadCapturingLog(log).whisperModel, "medium");
}

TEST_F(SettingsLoad, UnreadableDocumentIsReplaced) {
    // A list at the top level is refused as a whole, so the "de" inside it must not reach the
    // language field.
    const json unreadable = json::array({"language", "de"});
    store(unreadable);
    std::string log;
    const DovrenaSettings settings = loadCapturingLog(log);

    EXPECT_EQ(settings.language, "auto");
    // The replacement is the only write under the settings key.
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_NE(log.find("Stored settings are unreadable; kept them as"), std::string::npos) << log;
    // After the refusal, loading goes on as on a first launch, so both messages appear.
    EXPECT_NE(log.find("First launch"), std::string::npos);
}

TEST_F(SettingsLoad, WrongFieldIsRepairedAndTheRestKept) {
    json stored = DovrenaSettings{}.toJson();
    // The language, model and dictionary differ from their defaults, so a load that threw
    // everything away would be noticed.
    stored["language"] = "de";
    stored["whisperModel"] = "medium";
    stored["customDictionary"] = {"Dovren", "Kubernetes"};
    stored["commandSensitivity"] = "high";
    store(stored);
    std::string log;
    const DovrenaSettings settings = loadCapturingLog(log);

    EXPECT_EQ(settings.language, "de");
    EXPECT_EQ(settings.whisperModel, "medium");
    EXPECT_EQ(settings.customDictionary, (std::vector<std::string>{"Dovren", "Kubernetes"}));
    EXPECT_DOUBLE_EQ(settings.commandSensitivity, 0.7);
    EXPECT_EQ(settingsWrites, 1);
    // The repaired record is written back, so the bad value is gone from the store and the next
    // load has nothing to repair.
    EXPECT_EQ(defaults.get(DovrenaSettings::kStorageKey), settings.toJson());
    EXPECT_EQ(log,
              "DovrenaSettings: Stored settings had unreadable values for 'commandSensitivity'; "
              "those took their defaults, the rest was kept; kept the stored settings as "
              "''\n"
              "DovrenaSettings: Loaded settings - whisperModel=medium, language=de\n");
}

TEST_F(SettingsLoad, HinglishLanguageMigratesToCodeSwitch) {
    // Only three keys are stored. The others take their defaults without a repair message, which
    // the exact log comparison below confirms.
    store(
        {{"transcriptionMode", "native"}, {"language", "hinglish"}, {"whisperModel", "small.en"}});
    std::string log;
    const DovrenaSettings settings = loadCapturingLog(log);

    EXPECT_EQ(settings.language, "auto");
    // Native mode with the language "hinglish" is turned into code switching with the matching
    // style. The language becomes "auto", and the pair becomes "en" and "hi".
    EXPECT_EQ(settings.transcriptionMode, TranscriptionMode::codeSwitch);
    EXPECT_EQ(settings.asItIsSpokenStyle, AsItIsSpokenStyle::hinglish);
    EXPECT_EQ(settings.codeSwitchPrimaryLanguage, "en");
    EXPECT_EQ(settings.codeSwitchSecondaryLanguage, "hi");
    EXPECT_EQ(settings.whisperModel, "small");
    // Both writes happen within one load. The log line about the model already names 'auto', so
    // the language was replaced before that message was written.
    EXPECT_EQ(settingsWrites, 2);
    // The last write must hold the final record; otherwise the store would keep a state from
    // halfway through the migration.
    EXPECT_EQ(defaults.get(DovrenaSettings::kStorageKey), settings.toJson());
    EXPECT_EQ(
        log,
        "DovrenaSettings: ⚠️ Auto-correcting model from 'small.en' to 'small' for language "
        "'auto'\n"
        "DovrenaSettings: Loaded settings - whisperModel=small, language=auto\n");
}

TEST_F(SettingsLoad, EnglishModelFixTable) {
    struct Case {
        const char* language;
        const char* model;
        const char* expectedModel;
        int writes;
    };
    // A write happens only when the model changes, so a document that needs no fix is left alone.
    // "base.en" stays for "en" but becomes "base" for "auto".
    const std::vector<Case> cases = {
        {"en", "base.en", "base.en", 0},
        {"auto", "base.en", "base", 1},
        {"hi", "small", "small", 0},
        {"hinglish", "tiny.en", "tiny", 1},  // code-switch mode already: no migration
    };
    for (const auto& c : cases) {
        // The stored mode is codeSwitch throughout, which keeps the language migration out of the
        // way and leaves the model fix as the one possible change.
        store({{"language", c.language},
               {"whisperModel", c.model},
               {"transcriptionMode", "codeSwitch"}});
        std::string log;
        const DovrenaSettings settings = loadCapturingLog(log);
        EXPECT_EQ(settings.whisperModel, c.expectedModel) << c.language;
        // Even "hinglish" must stay as stored here, unlike in native mode.
        EXPECT_EQ(settings.language, c.language);
        EXPECT_EQ(settingsWrites, c.writes) << c.language;
        EXPECT_NE(log.find(std::string("Loaded settings - whisperModel=") + c.expectedModel +
                           ", language=" + c.language),
                  std::string::npos)
            << log;
        // Ties the message to the write: a correction is logged exactly when one was saved.
        EXPECT_EQ(log.find("Auto-correcting") != std::string::npos, c.writes == 1) << log;
    }
}
