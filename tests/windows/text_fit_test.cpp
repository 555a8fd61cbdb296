/*
 * Looks for texts that are cut off in the settings, onboarding, history and command reference
 * windows, at six font sizes from 8 to 18 points. A test sets up the content, opens a window and
 * expects the joined result of clippedTexts() to be empty, so a failure prints the clipped texts
 * themselves. The fixture sets the font before the body opens a window, so that the layouts are
 * made with it.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <chrono>
#include <optional>

#include "AppWindowsTestContext.h"
#include "ClippedTexts.h"
#include "windows/OnboardingView.h"
#include "windows/SettingsWindow.h"
#include "windows/VoiceCommandsReference.h"

using namespace dovren;
using namespace dovren::testing_support;
using namespace std::chrono_literals;

namespace {

constexpr const char* kModelNotice =
    "Dovren cannot load the speech model \"base.en\", so dictation cannot start: The model file "
    "could not be downloaded. The model is downloaded once: check the internet connection, then "
    "choose Reload Model on the Dictation page of Dovren's settings.";

// No lines give "", which is what the tests compare with. A single clipped text "abc" gives a line
// break, two spaces and "abc", so each text stands on its own line in the failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += "\n  " + line;
    }
    return text;
}

// Opens the page's collapsed sections, whose texts must fit too.
void openCollapsedSections(QWidget& window) {
    settleLayouts();
    for (auto* widget : window.findChildren<QWidget*>()) {
        auto* section = dynamic_cast<VoiceCommandsReference*>(widget);
        // isVisibleTo() also accepts a section that is scrolled out of view. An expanded section
        // is left alone, since another click on its header could close it again.
        if (section != nullptr && section->isVisibleTo(&window) && !section->isExpanded()) {
            click(section->headerButton());
        }
    }
}

// Every window at the font the desktop gives and at larger ones a user may choose.
class TextFitTest : public ::testing::TestWithParam<double> {
  protected:
    void SetUp() override {
        windowsTestApp();
        font_.emplace(GetParam());
    }

    // Needs no TearDown: googletest makes a new fixture for each test, so the font setting is
    // destroyed with it.
    std::optional<ApplicationFontSize> font_;
};

TEST_P(TextFitTest, EverySettingsPageShowsItsTextsWhole) {
    for (const auto mode : {UIComplexity::simple, UIComplexity::powerUser}) {
        DovrenaSettings settings;
        settings.uiComplexity = mode;
        // A long name without spaces, which cannot be wrapped between words.
        settings.whisperModel = "large-v3-turbo-quantized";
        AppWindowsTestContext app(settings);
        app.test.updater->lastCheck = app.test.scheduler.wallNow() - 1h;
        app.test.model.fail("The model file could not be downloaded.");
        app.test.appState->postNotice({UserNotice::kSpeechModelTopic, kModelNotice});
        // Clicks only rows that the mode shows: three pages in simple mode and six in power mode,
        // so nine page checks at each font size.
        for (const auto destination : visibleDestinations(mode)) {
            SCOPED_TRACE(destinationKey(destination));
            QWidget& window = app.open(AppWindowKind::settings);
            click(child(&window, ("sidebar_" + std::string(destinationKey(destination))).c_str()));
            openCollapsedSections(window);
            EXPECT_EQ(joined(clippedTexts(window)), "");
            if (destination == SettingsDestination::overview) {
                // The tile's name is drawn by the tile itself, cut with "…" where it must be.
                settleLayouts();
                // Joining the lines and dropping the spaces undoes the wrapping: "large-v3-turbo-"
                // and "quantized" give the whole name again, while a cut with "…" would leave a
                // difference.
                const auto& name = child<MetricTile>(&window, "modelTile")->valueLabel();
                EXPECT_EQ(name.shownLines().join(QString()).remove(QChar(' ')),
                          QStringLiteral("large-v3-turbo-quantized"));
            }
            window.close();
        }
    }
}

// The notice arrives while the page is open, as a failed model load brings it.
TEST_P(TextFitTest, ANoticeThatArrivesOnAnOpenPageIsWhole) {
    for (const auto destination : {SettingsDestination::overview, SettingsDestination::dictation}) {
        SCOPED_TRACE(destinationKey(destination));
        // A new context for each page, so that the second page does not open with the first one's
        // notice already there.
        AppWindowsTestContext app;
        QWidget& window = app.open(AppWindowKind::settings);
        click(child(&window, ("sidebar_" + std::string(destinationKey(destination))).c_str()));
        settleLayouts();
        app.test.model.fail("The model file could not be downloaded.");
        app.test.appState->postNotice({UserNotice::kSpeechModelTopic, kModelNotice});
        EXPECT_EQ(joined(clippedTexts(window)), "");
        window.close();
    }
}

TEST_P(TextFitTest, EveryOnboardingPageShowsItsTextsWhole) {
    AppWindowsTestContext app;
    QWidget& tour = app.open(AppWindowKind::onboarding);
    // A reference to the view's own list, so it is good only while the tour exists.
    const auto& tabs = contentOf<OnboardingView>(tour)->pageTabs();
    for (std::size_t page = 0; page < tabs.size(); ++page) {
        SCOPED_TRACE(page);
        click(tabs[page]);
        EXPECT_EQ(joined(clippedTexts(tour)), "");
    }
}

TEST_P(TextFitTest, TheHistoryAndTheCommandReferenceShowTheirTextsWhole) {
    AppWindowsTestContext app;
    const auto now = app.test.scheduler.wallNow();
    // The ages of 2 minutes and 50 hours cover an entry from just now and one more than two days
    // old, and the flags cover a finished and a cancelled one.
    app.test.appState->history.set(
        {DictationEntry::make("Let's move the stand-up to ten tomorrow.", false, now - 2min),
         DictationEntry::make("cancelled half sentence", true, now - 50h)});
    QWidget& history = app.open(AppWindowKind::history);
    // Row 1, counted from 0, is the cancelled entry, whose details carry an extra line saying so.
    child<QListWidget>(&history, "historyList")->setCurrentRow(1);
    EXPECT_EQ(joined(clippedTexts(history)), "");
    EXPECT_EQ(joined(clippedTexts(app.open(AppWindowKind::cheatSheet))), "");
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TextFitTest,
                         ::testing::Values(8.0, 10.0, 13.0, 14.0, 15.0, 18.0),
                         [](const auto& info) {
                             // The cast turns 8.0 into "8pt", as a test name may not contain a
                             // dot. Names must also differ, so adding 8.5 beside 8.0 would give
                             // "8pt" twice.
                             return std::to_string(static_cast<int>(info.param)) + "pt";
                         });

}  // namespace
