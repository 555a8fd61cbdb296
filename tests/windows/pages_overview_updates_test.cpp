/*
 * Checks that the overview and updates pages show the state they are given and follow it as it
 * changes. Each test sets up a WindowsTestContext, puts a page on it and reads the widgets back by
 * object name. The context is declared before the page and so outlives it. Changes made through
 * the shared state have to appear in a page already built, while clicks on a page have to arrive
 * at the updater or the notice list.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "WindowsTestContext.h"
#include "windows/OverviewPage.h"
#include "windows/SettingsBlocks.h"
#include "windows/SettingsWindow.h"
#include "windows/SymbolIcons.h"
#include "windows/UpdatesPage.h"

using namespace dovren;
using namespace dovren::testing_support;

namespace {

// A missing tile yields an empty string, so a wrong object name shows up as a failed comparison
// instead of a null dereference.
QString tile(QWidget* root, const char* name) {
    auto* found = child<MetricTile>(root, name);
    return found ? found->value() : QString();
}

QString text(QWidget* root, const char* name) {
    auto* label = child<QLabel>(root, name);
    return label ? label->text() : QString();
}

}  // namespace

TEST(OverviewPageTest, SummarisesModeLanguageAndModel) {
    DovrenaSettings settings;
    settings.transcriptionMode = TranscriptionMode::codeSwitch;
    settings.asItIsSpokenStyle = AsItIsSpokenStyle::hindiRoman;
    settings.whisperModel = "large-v3-turbo-quantized";
    WindowsTestContext test(settings);
    OverviewPage page(test.context());
    EXPECT_EQ(tile(&page, "modeTile"), "As It Is");
    EXPECT_EQ(tile(&page, "languageTile"), "Hindi Roman");
    EXPECT_EQ(tile(&page, "modelTile"), "large-v3-turbo-quantized");

    // The page is not rebuilt: the tiles have to follow the settings change by themselves. In
    // native mode the language tile shows the code in capitals, "hi" as "HI", where code switching
    // showed the style.
    modifySettings(*test.appState, [](DovrenaSettings& s) {
        s.transcriptionMode = TranscriptionMode::native;
        s.language = "hi";
    });
    EXPECT_EQ(tile(&page, "modeTile"), "Native");
    EXPECT_EQ(tile(&page, "languageTile"), "HI");
}

TEST(OverviewPageTest, StatusTilesFollowPermissionsAndModel) {
    WindowsTestContext test;
    test.appState->hasMicrophonePermission.set(true);
    OverviewPage page(test.context());
    EXPECT_EQ(text(&page, "microphoneDetail"), "Active");
    EXPECT_EQ(text(&page, "accessibilityDetail"),
              "Accessibility bus not found: text is pasted instead of inserted directly");
    EXPECT_EQ(text(&page, "modelDetail"), "Not ready");

    test.model.setState(true, false);
    EXPECT_EQ(text(&page, "modelDetail"), "Loading");
    test.model.setState(false, true);
    EXPECT_EQ(text(&page, "modelDetail"), "Ready");
    test.appState->hasAccessibilityPermission.set(true);
    EXPECT_EQ(text(&page, "accessibilityDetail"), "Active");
}

// At the width the settings window gives its pages, every model name shows whole and the three
// status tiles share the row equally, whatever their texts.
TEST(OverviewPageTest, TilesShowTheWholeModelNameAndShareTheRow) {
    for (const char* model : {"large-v3-turbo-quantized", "large-v3-turbo", "medium.en"}) {
        DovrenaSettings settings;
        settings.whisperModel = model;
        WindowsTestContext test(settings);
        OverviewPage page(test.context());
        page.resize(SettingsWindow::kWidth - 210, SettingsWindow::kHeight);
        page.show();
        QCoreApplication::processEvents();
        auto* modelTile = child<MetricTile>(&page, "modelTile");
        // A long name may wrap, so the lines are joined again and blanks dropped before comparing;
        // the model names hold no blanks themselves. A name that was cut short would not match.
        EXPECT_EQ(modelTile->valueLabel().shownLines().join(QString()).remove(QChar(' ')),
                  QString::fromLatin1(model))
            << model;
        // The status tiles (the model's shares its name with the summary tile above).
        std::vector<int> widths;
        // Two widgets answer to "modelTile". Leaving out MetricTile by type keeps one widget for
        // each of the three names, hence the three widths expected below.
        for (const char* name : {"microphoneTile", "accessibilityTile", "modelTile"}) {
            for (auto* tile : page.findChildren<QWidget*>(QString::fromLatin1(name))) {
                if (dynamic_cast<MetricTile*>(tile) == nullptr) {
                    widths.push_back(tile->width());
                }
            }
        }
        ASSERT_EQ(widths.size(), 3u);
        // One pixel is allowed because a row width need not divide by three: 500 splits into 167,
        // 167 and 166.
        EXPECT_NEAR(widths[1], widths[0], 1) << model;
        EXPECT_NEAR(widths[2], widths[0], 1) << model;
    }
}

TEST(OverviewPageTest, NoticesAreListedUntilDismissed) {
    WindowsTestContext test;
    // One notice is posted before the page is built and one after, so both the first listing and
    // the live update are covered.
    test.appState->postNotice({UserNotice::kSettingsFileTopic, "The settings file is a folder."});
    OverviewPage page(test.context());
    page.show();
    auto* notices = child<QWidget>(&page, "notices");
    ASSERT_NE(notices, nullptr);
    EXPECT_TRUE(notices->isVisible());
    test.appState->postNotice({UserNotice::kMicrophoneTopic, "The microphone stopped."});
    auto* microphone = child<QWidget>(&page, "notice_microphone");
    ASSERT_NE(microphone, nullptr);
    EXPECT_NE(child<QWidget>(&page, "notice_settingsFile"), nullptr);
    ASSERT_NE(microphone->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(microphone->findChild<QLabel*>()->text(), "The microphone stopped.");

    microphone->findChild<QPushButton*>("dismiss")->click();
    EXPECT_EQ(test.appState->notices->size(), 1u);
    EXPECT_EQ(test.appState->notices->front().topic, UserNotice::kSettingsFileTopic);
    // A widget given to deleteLater() stays findable until its DeferredDelete event is delivered.
    // No event loop runs here, so the event is sent by hand; `microphone` must not be used after
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.findChild<QWidget*>("notice_microphone"), nullptr);
    test.appState->withdrawNotice(UserNotice::kSettingsFileTopic);
    EXPECT_FALSE(notices->isVisible());
}

TEST(OverviewPageTest, UpdateCheckWhileTheUpdaterStarts) {
    WindowsTestContext test;
    test.updater->canCheck = false;
    OverviewPage page(test.context());
    page.show();
    EXPECT_EQ(text(&page, "updateStatus"), "Updates are enabled.");
    // The button still answers while the updater cannot check: no check is counted, and the status
    // line gives the reason.
    click(child(&page, "checkForUpdates"));
    EXPECT_EQ(test.updater->checkCount, 0);
    EXPECT_EQ(text(&page, "updateStatus"), "Updater is still starting. Try again in a moment.");
}

TEST(UpdatesPageTest, CardShowsVersionLastCheckAndFeed) {
    WindowsTestContext test;
    UpdatesPage page(*test.updates);
    page.show();
    EXPECT_EQ(text(&page, "versionLine"), "Version 1.4 (27)");
    EXPECT_EQ(text(&page, "lastChecked"), "No update check yet.");
    EXPECT_EQ(text(&page, "updateStatus"), "Updates are enabled.");
    EXPECT_TRUE(child(&page, "checkForUpdates")->isVisible());
    auto* feed = child<QLabel>(&page, "feedLine");
    EXPECT_EQ(feed->text(), "http://127.0.0.1:9/feed.json");
    EXPECT_TRUE(feed->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(feed->textFormat(), Qt::PlainText);
}

TEST(UpdatesPageTest, ABuildWithoutAFeedSaysSoAndOffersNoCheck) {
    WindowsTestContext test({}, false);
    UpdatesPage updates(*test.updates);
    OverviewPage overview(test.context());
    updates.show();
    overview.show();
    EXPECT_EQ(text(&updates, "feedLine"), "Update feed is not configured.");
    // The casts give both list elements one type; without them the compiler could not deduce the
    // type of the list.
    for (QWidget* page : {static_cast<QWidget*>(&updates), static_cast<QWidget*>(&overview)}) {
        EXPECT_EQ(text(page, "updateStatus"), "This build has no update feed.");
        EXPECT_FALSE(child(page, "checkForUpdates")->isVisible());
    }
    EXPECT_FALSE(child(&updates, "automaticChecks")->isEnabled());
    EXPECT_FALSE(child(&updates, "automaticDownloads")->isEnabled());
    // The check asked for from elsewhere (the tray menu) runs nothing either.
    test.updates->checkForUpdates();
    EXPECT_EQ(test.updater->checkCount, 0);
    EXPECT_EQ(text(&updates, "updateStatus"), "This build has no update feed.");
}

TEST(UpdatesPageTest, CheckButtonIsDisabledWhileACheckRuns) {
    WindowsTestContext test;
    // Set before the page is built so that "lastChecked" has a date to show. Only its prefix is
    // compared below, which keeps the test free of the date's format.
    test.updater->checkDate = core::WallTime(std::chrono::seconds(1'800'000'000));
    UpdatesPage page(*test.updates);
    page.show();
    auto* check = child<QPushButton>(&page, "checkForUpdates");
    EXPECT_TRUE(check->isEnabled());
    click(check);
    EXPECT_EQ(test.updater->checkCount, 1);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(text(&page, "updateStatus"), "Checking for updates...");
    EXPECT_TRUE(text(&page, "lastChecked").startsWith("Last checked "));

    // The end of the check hangs on the test's scheduler, so moving it on by 1500 ms brings the
    // change at once, without real waiting.
    test.scheduler.advanceBy(std::chrono::milliseconds(1500));
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(text(&page, "updateStatus"), "Update check opened.");

    test.updater->canCheck = false;
    // Assigning canCheck tells the page nothing; a new status message makes it look at the updater
    // again, and only then can the button follow.
    test.updates->statusMessage.set("Updates are enabled.");
    EXPECT_FALSE(check->isEnabled());
}

TEST(UpdatesPageTest, AutomaticSwitchesAreTheUpdaters) {
    WindowsTestContext test;
    test.updater->automaticChecks = true;
    test.updater->automaticDownloads = false;
    {
        // The inner scope destroys the page before the updater is read, so the switches must have
        // written their values through, and the second page must read them from there.
        UpdatesPage page(*test.updates);
        auto* checks = child<QCheckBox>(&page, "automaticChecks");
        auto* downloads = child<QCheckBox>(&page, "automaticDownloads");
        EXPECT_TRUE(checks->isChecked());
        EXPECT_FALSE(downloads->isChecked());
        downloads->click();
        checks->click();
    }
    EXPECT_TRUE(test.updater->automaticDownloads);
    EXPECT_FALSE(test.updater->automaticChecks);
    UpdatesPage reopened(*test.updates);
    EXPECT_TRUE(child<QCheckBox>(&reopened, "automaticDownloads")->isChecked());
    // Fails only when both hold, the settings key is present and at least one write was counted:
    // the switches belong to the updater, not to the app's settings.
    EXPECT_FALSE(test.defaults.contains(DovrenaSettings::kStorageKey) && test.settingsWrites() > 0);
}
