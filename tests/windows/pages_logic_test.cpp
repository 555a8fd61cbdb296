/*
 * Checks the functions behind the settings pages without opening a window. They decide which pages
 * a mode lists, word the texts, map settings to model and picker choices, and say how a change of
 * settings must be handled. Tables pair an input with its expected result, and settingsWith builds
 * the states that depend on mode, language or style. The functions hand back a value, apart from
 * setSecondaryPickerValue, which edits the settings it is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/DictationLogic.h"
#include "windows/PageTexts.h"
#include "windows/SettingsDestination.h"

using namespace dovren;
using D = SettingsDestination;

TEST(SettingsDestinationTest, PagesListedPerMode) {
    // Order counts as well as membership. The simple list is the power list without its advanced
    // pages, and updates comes last in both.
    EXPECT_EQ(visibleDestinations(UIComplexity::simple),
              (std::vector<D>{D::overview, D::dictation, D::updates}));
    EXPECT_EQ(visibleDestinations(UIComplexity::powerUser),
              (std::vector<D>{D::overview, D::dictation, D::aiCommands, D::hotkeys, D::vocabulary,
                              D::updates}));
    EXPECT_EQ(sidebarFooterText(UIComplexity::simple), "Simple mode keeps daily controls visible.");
    EXPECT_EQ(sidebarFooterText(UIComplexity::powerUser),
              "Power mode shows every advanced control.");
}

TEST(SettingsDestinationTest, LegacyTabIndexes) {
    // Indexes 0 to 3 have pages of their own; the others tried here, a negative one among them,
    // land on the overview instead of failing.
    const std::vector<std::pair<int, D>> cases = {
        {0, D::dictation}, {1, D::aiCommands}, {2, D::hotkeys},  {3, D::vocabulary},
        {4, D::overview},  {7, D::overview},   {-1, D::overview}};
    for (const auto& [index, expected] : cases) {
        EXPECT_EQ(legacyTab(index), expected) << index;
    }
}

TEST(SettingsDestinationTest, TitlesAndSymbols) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Overview", "rectangle.grid.2x2"},         {"Dictation", "mic"},
        {"AI & Commands", "brain.head.profile"},    {"Hotkeys", "keyboard"},
        {"Vocabulary", "doc.text.magnifyingglass"}, {"Updates", "arrow.triangle.2.circlepath"}};
    for (std::size_t i = 0; i < kAllSettingsDestinations.size(); ++i) {
        // The enum value must equal the position in the list. The loop also uses that position to
        // index the table above, so a new destination needs its row at the same place.
        EXPECT_EQ(static_cast<int>(kAllSettingsDestinations[i]), static_cast<int>(i));
        EXPECT_EQ(destinationTitle(kAllSettingsDestinations[i]), expected[i].first);
        EXPECT_EQ(destinationSymbol(kAllSettingsDestinations[i]), expected[i].second);
    }
}

TEST(SettingsDestinationTest, HiddenPagesNormaliseToOverview) {
    // Hotkeys is not listed in simple mode, so asking for it gives the overview; the same request
    // in power mode is left as it is.
    EXPECT_EQ(normalizedDestination(D::hotkeys, UIComplexity::simple), D::overview);
    EXPECT_EQ(normalizedDestination(D::dictation, UIComplexity::simple), D::dictation);
    EXPECT_EQ(normalizedDestination(D::hotkeys, UIComplexity::powerUser), D::hotkeys);
}

namespace {

// The style defaults to autoMixed, as it only matters in code-switch mode and the other modes need
// not name one.
DovrenaSettings settingsWith(TranscriptionMode mode, std::string language,
                             AsItIsSpokenStyle style = AsItIsSpokenStyle::autoMixed) {
    DovrenaSettings settings;
    settings.transcriptionMode = mode;
    settings.language = std::move(language);
    settings.asItIsSpokenStyle = style;
    return settings;
}

}  // namespace

TEST(OverviewTextsTest, LanguageSummary) {
    using M = TranscriptionMode;
    using S = AsItIsSpokenStyle;
    // Each mode looks at a different field. Native shows the language code in capitals,
    // translation names its target and ignores "fr", and code-switch goes by the style and ignores
    // "en".
    const std::vector<std::pair<DovrenaSettings, std::string>> cases = {
        {settingsWith(M::native, "hi"), "HI"},
        {settingsWith(M::native, "auto"), "AUTO"},
        {settingsWith(M::translation, "fr"), "To EN"},
        {settingsWith(M::codeSwitch, "en", S::autoMixed), "Auto / Mixed"},
        {settingsWith(M::codeSwitch, "en", S::english), "English"},
        {settingsWith(M::codeSwitch, "en", S::hinglish), "Hinglish"},
        {settingsWith(M::codeSwitch, "en", S::hindiRoman), "Hindi Roman"}};
    for (const auto& [settings, expected] : cases) {
        EXPECT_EQ(languageSummary(settings), expected);
    }
    EXPECT_EQ(modeTitle(M::codeSwitch), "As It Is");
    EXPECT_EQ(modeTitle(M::translation), "Translate");
}

TEST(OverviewTextsTest, VersionLines) {
    EXPECT_EQ(overviewVersionLine("1.2", "34"), "Version 1.2 (34)");
    // Without a version the overview has no line at all, whereas the updates page still builds
    // one, with two spaces where the version would stand.
    EXPECT_EQ(overviewVersionLine("", "34"), std::nullopt);
    // "Unknown" is treated like any other version text; only the empty string suppresses the line.
    EXPECT_EQ(overviewVersionLine("Unknown", "Unknown"), "Version Unknown (Unknown)");
    EXPECT_EQ(updatesVersionLine("", "1"), "Version  (1)");
}

TEST(UpdatesTextsTest, LastCheckAndFeed) {
    EXPECT_EQ(lastCheckedLine(std::nullopt), "No update check yet.");
    const auto checked = lastCheckedLine(core::WallTime(std::chrono::seconds(1'800'000'000)));
    // Only the opening words and a minimum length are checked, because the way a date is written
    // can vary with locale and time zone.
    EXPECT_TRUE(checked.starts_with("Last checked ")) << checked;
    EXPECT_GT(checked.size(), std::string("Last checked ").size() + 6);
    EXPECT_EQ(feedLine(std::nullopt), "Update feed is not configured.");
    EXPECT_EQ(feedLine("https://example.org/feed.xml"), "https://example.org/feed.xml");
}

TEST(PageTextsTest, WordCountHasNoSingular) {
    // Pins the plural for one word too, so a change to "1 word" is a visible decision.
    EXPECT_EQ(wordCountText(1), "1 words");
    EXPECT_EQ(wordCountText(12), "12 words");
}

TEST(PageTextsTest, RelativeTimeUsesLargestUnit) {
    const core::WallTime now(std::chrono::seconds(1'800'000'000));
    // Measures back from a fixed moment, so the result does not depend on when the test runs.
    const auto text = [&](std::chrono::seconds ago) { return relativeTimeText(now - ago, now); };
    // Looks for the number alone and leaves the wording of the unit open.
    EXPECT_NE(text(std::chrono::seconds(5)).find('5'), std::string::npos);
    EXPECT_NE(text(std::chrono::minutes(3)).find('3'), std::string::npos);
    EXPECT_NE(text(std::chrono::hours(2)).find('2'), std::string::npos);
    // Three days are 72 hours. A text that stayed with hours would contain no 3, so this shows the
    // step up to days.
    EXPECT_NE(text(std::chrono::hours(24 * 3)).find('3'), std::string::npos);
    // Different spans read differently, and a span in the past is not written as future.
    EXPECT_NE(text(std::chrono::minutes(3)), text(std::chrono::hours(3)));
    EXPECT_NE(relativeTimeText(now - std::chrono::hours(1), now),
              relativeTimeText(now + std::chrono::hours(1), now));
}

TEST(WhisperModelPresetTest, PresetOfModelName) {
    using P = WhisperModelPreset;
    // Names are matched with their case: "tiny" is fast, but "Tiny" is unknown. Unknown and empty
    // names fall back to balanced, so a preset is found for whatever the settings hold.
    const std::vector<std::pair<std::string, P>> cases = {
        {"tiny", P::fast},
        {"tiny.en", P::fast},
        {"base", P::fast},
        {"base.en", P::fast},
        {"small", P::balanced},
        {"small.en", P::balanced},
        {"medium", P::mostAccurate},
        {"medium.en", P::mostAccurate},
        {"large-v3", P::mostAccurate},
        {"large-v3-turbo", P::mostAccurate},
        {"large-v3-turbo-quantized", P::mostAccurate},
        {"Tiny", P::balanced},
        {"distil-whatever", P::balanced},
        {"", P::balanced}};
    for (const auto& [name, preset] : cases) {
        EXPECT_EQ(presetForModel(name), preset) << name;
    }
}

TEST(WhisperModelPresetTest, RawValuesTitlesAndModels) {
    EXPECT_EQ(whisperModelPresetFromString("mostAccurate"), WhisperModelPreset::mostAccurate);
    // The raw values are case-sensitive too, and here an unknown one gives no preset instead of
    // the balanced fallback used for model names.
    EXPECT_EQ(whisperModelPresetFromString("Fast"), std::nullopt);
    EXPECT_EQ(presetTitle(WhisperModelPreset::mostAccurate), "Most Accurate");
    // The flag asks for the English-only variant: fast gives "tiny.en" with it, while balanced
    // without it gives plain "small".
    EXPECT_EQ(presetModel(WhisperModelPreset::fast, true), "tiny.en");
    EXPECT_EQ(presetModel(WhisperModelPreset::balanced, false), "small");
    EXPECT_EQ(presetModel(WhisperModelPreset::mostAccurate, true), "medium.en");
    EXPECT_EQ(presetHelpText(WhisperModelPreset::fast), "Fastest response, lighter accuracy.");
}

TEST(DictationLogicTest, EnglishOnlyModelTest) {
    using M = TranscriptionMode;
    using S = AsItIsSpokenStyle;
    EXPECT_TRUE(needsEnglishOnlyModel(settingsWith(M::native, "en")));
    EXPECT_FALSE(needsEnglishOnlyModel(settingsWith(M::native, "auto")));
    // The code is compared exactly, so a capitalised "EN" does not count as English.
    EXPECT_FALSE(needsEnglishOnlyModel(settingsWith(M::native, "EN")));
    // Translation has to understand other languages, so the stored "en" plays no part.
    EXPECT_FALSE(needsEnglishOnlyModel(settingsWith(M::translation, "en")));
    // In code-switch mode the style decides and the language field is ignored: "hi" with the
    // English style is true, "en" with the Hinglish style is false.
    EXPECT_TRUE(needsEnglishOnlyModel(settingsWith(M::codeSwitch, "hi", S::english)));
    EXPECT_FALSE(needsEnglishOnlyModel(settingsWith(M::codeSwitch, "en", S::hinglish)));
}

TEST(DictationLogicTest, StoredModelOutsideTheListComesFirst) {
    auto settings = settingsWith(TranscriptionMode::native, "hi");
    settings.whisperModel = "small.en";
    // Hindi uses the six multilingual models. "small.en" is not one of them, so it is added in
    // front and the list grows to seven.
    EXPECT_EQ(visibleModelChoices(settings),
              (std::vector<std::string>{"small.en", "tiny", "base", "small", "medium", "large-v3",
                                        "large-v3-turbo"}));
    settings.whisperModel = "small";
    // A stored model that is already in the list is neither added again nor moved to the front.
    EXPECT_EQ(visibleModelChoices(settings), modelChoices(settings));
    settings.language = "en";
    // The rule holds for the English list as well: this name is not offered there, yet it stays
    // visible while it is stored.
    settings.whisperModel = "large-v3-turbo-quantized";
    EXPECT_EQ(visibleModelChoices(settings),
              (std::vector<std::string>{"large-v3-turbo-quantized", "tiny.en", "base.en",
                                        "small.en", "medium.en", "large-v3-turbo"}));
}

TEST(DictationLogicTest, ModelHelpText) {
    auto settings = settingsWith(TranscriptionMode::native, "en");
    // In power mode the help depends on the language; in simple mode, further down, it depends on
    // the preset of the stored model.
    settings.uiComplexity = UIComplexity::powerUser;
    EXPECT_EQ(modelHelpText(settings), "English-only models are smaller and faster.");
    settings.language = "de";
    EXPECT_EQ(modelHelpText(settings), "Multilingual model recommended.");
    settings.uiComplexity = UIComplexity::simple;
    // The language is still "de" here, yet the text is the one for the most accurate preset, to
    // which "large-v3" belongs.
    settings.whisperModel = "large-v3";
    EXPECT_EQ(modelHelpText(settings), "Better accuracy, slower and heavier.");
    settings.whisperModel = "odd";
    // An unrecognised model counts as balanced and so gets the help text of that preset.
    EXPECT_EQ(modelHelpText(settings), "Recommended for daily dictation.");
}

TEST(DictationLogicTest, OutputModeHints) {
    using M = TranscriptionMode;
    using S = AsItIsSpokenStyle;
    // Shared by the autoMixed and hinglish styles, which must show exactly the same example.
    const std::string chat =
        "Types mixed English + Hindi the way you chat. Example: Sure man. Karta hu call.";
    EXPECT_EQ(outputModeHint(settingsWith(M::native, "en")),
              "Clean dictation in the selected language.");
    EXPECT_EQ(outputModeHint(settingsWith(M::translation, "en")),
              "Translates speech into English output.");
    EXPECT_EQ(outputModeHint(settingsWith(M::codeSwitch, "en", S::autoMixed)), chat);
    EXPECT_EQ(outputModeHint(settingsWith(M::codeSwitch, "en", S::hinglish)), chat);
    EXPECT_EQ(outputModeHint(settingsWith(M::codeSwitch, "en", S::english)),
              "Types English as spoken with light cleanup.");
    EXPECT_EQ(outputModeHint(settingsWith(M::codeSwitch, "en", S::hindiRoman)),
              "Types Hindi speech in Roman letters instead of Hindi script.");
}

TEST(DictationLogicTest, SecondaryPickers) {
    using M = TranscriptionMode;
    const auto native = secondaryPickerOptions(M::native);
    // Fatal, since the lines below index into the list.
    ASSERT_EQ(native.size(), 12u);
    EXPECT_EQ(native[2].title, "Hindi (हिन्दी)");
    EXPECT_EQ(native[8].value, "nl");
    const auto translation = secondaryPickerOptions(M::translation);
    // One fewer than the native list: "nl", at index 8 there, is not offered as a translation
    // source.
    ASSERT_EQ(translation.size(), 11u);
    EXPECT_TRUE(std::ranges::none_of(translation, [](auto& o) { return o.value == "nl"; }));
    const auto styles = secondaryPickerOptions(M::codeSwitch);
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[3].title, "Hindi Roman");
    EXPECT_EQ(styles[3].value, "hindiRoman");

    auto settings = settingsWith(M::translation, "hi");
    // The mode decides which field the picker writes. In translation "de" goes to the source
    // language and the dictation language keeps "hi", so a return to native mode finds the old
    // choice.
    setSecondaryPickerValue(settings, "de");
    EXPECT_EQ(settings.translationSourceLanguage, "de");
    EXPECT_EQ(settings.language, "hi");
    EXPECT_EQ(secondaryPickerValue(settings), "de");
    settings.transcriptionMode = M::codeSwitch;
    // The same call now sets the style, because the mode was changed on the line before; the
    // string is turned into the enum value.
    setSecondaryPickerValue(settings, "hinglish");
    EXPECT_EQ(settings.asItIsSpokenStyle, AsItIsSpokenStyle::hinglish);
    EXPECT_EQ(secondaryPickerTitle(M::codeSwitch), "Spoken Style");
}

TEST(DictationLogicTest, ModelStatusTextFollowsLoadingColourFollowsState) {
    EXPECT_EQ(modelStatus(true, true).text, "Loading");
    // The ready flag passes through untouched by loading, so a ready model keeps its state while
    // the text already says "Loading".
    EXPECT_TRUE(modelStatus(true, true).isReady);
    EXPECT_EQ(modelStatus(true, false).text, "Loading");
    EXPECT_FALSE(modelStatus(true, false).isReady);
    EXPECT_EQ(modelStatus(false, true).text, "Ready");
    EXPECT_EQ(modelStatus(false, false).text, "Not ready");
}

TEST(DictationLogicTest, ReactionsToSettingsChanges) {
    // The changes below must differ from these defaults, or there would be nothing to react to.
    // That is why the toggles are negated and not set to a fixed value.
    const DovrenaSettings before;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(DovrenaSettings&);
        bool applyStyle, save, configure;
    };
    // Lists the kinds of reaction. Cleanup and model changes are only saved, language changes also
    // configure the mode, a new style applies its defaults before that, and a field the page does
    // not watch causes nothing.
    const std::vector<Case> cases = {
        {"filler", [](DovrenaSettings& s) { s.removeFillerWords = !s.removeFillerWords; }, false,
         true, false},
        {"model", [](DovrenaSettings& s) { s.whisperModel = "tiny"; }, false, true, false},
        {"language", [](DovrenaSettings& s) { s.language = "de"; }, false, true, true},
        {"source", [](DovrenaSettings& s) { s.translationSourceLanguage = "fr"; }, false, true,
         true},
        {"style", [](DovrenaSettings& s) { s.asItIsSpokenStyle = AsItIsSpokenStyle::english; },
         true, true, true},
        {"unwatched", [](DovrenaSettings& s) { s.playSounds = !s.playSounds; }, false, false,
         false},
    };
    for (const auto& c : cases) {
        // Starts from a fresh copy for each case, so exactly one field differs and the reaction
        // can be put down to it.
        DovrenaSettings after = before;
        c.change(after);
        const auto reaction = reactionToChange(before, after);
        EXPECT_EQ(reaction.applyAsItIsStyleDefaults, c.applyStyle) << c.name;
        EXPECT_EQ(reaction.save, c.save) << c.name;
        EXPECT_EQ(reaction.configureMode, c.configure) << c.name;
    }
}
