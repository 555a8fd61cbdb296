/*
 * Drives the dictation settings page through its widgets, found by object name, and checks what
 * each action leaves behind. A click or pick travels from the widget into the live settings, then
 * to the stored copy and, for some fields, on to the model control, whose fake records the calls.
 * Changes made straight in the app state travel the other way and must show up in the widgets
 * without being written back. The test context is declared before the page, so it outlives the
 * page that uses it. The font test at the end needs no page and paints the option titles directly.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "WindowsTestContext.h"
#include "windows/DictationLogic.h"
#include "windows/DictationPage.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"

using namespace dovren;
using namespace dovren::testing_support;

namespace {

// Sets the three fields the page tests vary and leaves the rest at their defaults. Without a third
// argument the language is "auto", so the native picker starts on "Auto-detect".
DovrenaSettings settingsWith(UIComplexity mode, std::string model, std::string language = "auto") {
    DovrenaSettings settings;
    settings.uiComplexity = mode;
    settings.whisperModel = std::move(model);
    settings.language = std::move(language);
    return settings;
}

// Keeps the display order, so a test can compare the whole list and also which entry comes first.
QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

// Acts like a user's pick. Qt emits activated only for a choice made by the user, so setting the
// index from code has to be followed by the signal. A text that is not in the list records a fatal
// failure and leaves this helper, but the calling test runs on to its next line.
void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    // The index changes before the signal goes out, so a handler that reads the current entry
    // already finds the new one.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace

TEST(DictationPageTest, OutputModeAppliesItsDefaultsSavesAndConfiguresOnce) {
    // Starts on an English-only model, which translation cannot keep, so that the click has a
    // model default to apply as well as a mode.
    WindowsTestContext test(settingsWith(UIComplexity::simple, "small.en", "en"));
    DictationPage page(test.context());
    page.show();
    std::vector<DovrenaSettings> published;
    // Keeps a copy of the settings for each publication, so the test can count the updates and not
    // just look at the final state.
    auto watch =
        test.appState->settings.onChange([&](const DovrenaSettings& s) { published.push_back(s); });

    click(child(&page, "outputMode_translation"));
    // The click changes both the mode and the model, yet subscribers hear of it once. Publishing
    // field by field would give two entries here and let listeners see the new mode with the old
    // model.
    EXPECT_EQ(published.size(), 1u);
    EXPECT_EQ(test.settings().transcriptionMode, TranscriptionMode::translation);
    // needsEnglishOnlyModel is false for translation even when the language is "en", so "small.en"
    // gives way to its multilingual counterpart "small".
    EXPECT_EQ(test.settings().whisperModel, "small");
    // Compares the whole struct, so a default that was applied but not saved would show as well.
    EXPECT_EQ(test.stored(), test.settings());
    // Fatal on purpose: the next line indexes the vector and must not run when it is empty.
    ASSERT_EQ(test.model.configured.size(), 1u);
    EXPECT_EQ(test.model.configured[0], test.settings());
    // In translation the second picker sets the source language, so its row takes a title of its
    // own.
    EXPECT_EQ(child<SettingsRow>(&page, "secondaryRow")->titleLabel()->text(), "Speak");
}

TEST(DictationPageTest, SecondaryPickerWritesItsFieldAndReconfigures) {
    WindowsTestContext test(settingsWith(UIComplexity::simple, "small"));
    DictationPage page(test.context());
    page.show();
    auto* picker = child<QComboBox>(&page, "secondaryPicker");
    // Twelve entries identify the native list; the translation list has eleven and the spoken
    // styles four.
    EXPECT_EQ(items(picker).size(), 12);
    EXPECT_EQ(picker->currentText(), "Auto-detect");

    choose(picker, "German");
    // The picker shows titles but the settings hold codes: "German" is stored as "de".
    EXPECT_EQ(test.settings().language, "de");
    EXPECT_EQ(test.stored().language, "de");
    ASSERT_EQ(test.model.configured.size(), 1u);
    EXPECT_EQ(test.model.configured[0].language, "de");
}

TEST(DictationPageTest, UnknownStoredLanguageShowsNoSelectionAndStaysStored) {
    WindowsTestContext test;
    // Older settings; loading them would have mended the language already.
    test.appState->settings.set(settingsWith(UIComplexity::simple, "small", "hinglish"));
    // Counted after the odd value is set and before the page exists, so a write made while the
    // page is built or shown would raise the number.
    const int writes = test.settingsWrites();
    DictationPage page(test.context());
    page.show();
    // No entry of the native list has the value "hinglish", and -1 is how a combo box says that
    // nothing is selected. Falling back to the first entry would show a language the settings do
    // not hold.
    EXPECT_EQ(child<QComboBox>(&page, "secondaryPicker")->currentIndex(), -1);
    EXPECT_EQ(test.settings().language, "hinglish");
    EXPECT_EQ(test.settingsWrites(), writes);
    EXPECT_TRUE(test.model.configured.empty());
}

TEST(DictationPageTest, SpokenStyleAppliesItsLanguagePair) {
    // Style and language pair agree at the start, all English, so whatever differs later comes
    // from the pick.
    DovrenaSettings initial = settingsWith(UIComplexity::simple, "small.en");
    // This mode makes the second picker offer spoken styles in place of languages.
    initial.transcriptionMode = TranscriptionMode::codeSwitch;
    initial.asItIsSpokenStyle = AsItIsSpokenStyle::english;
    initial.codeSwitchPrimaryLanguage = "en";
    initial.codeSwitchSecondaryLanguage = "en";
    WindowsTestContext test(initial);
    DictationPage page(test.context());
    page.show();
    auto* picker = child<QComboBox>(&page, "secondaryPicker");
    EXPECT_EQ(picker->currentText(), "English");

    // One pick has to move four fields: the style, both languages of the pair and the model.
    // "Hindi Roman" turns en/en into hi/hi, and as the style is no longer English, "small.en"
    // becomes "small".
    choose(picker, "Hindi Roman");
    EXPECT_EQ(test.settings().asItIsSpokenStyle, AsItIsSpokenStyle::hindiRoman);
    EXPECT_EQ(test.settings().codeSwitchPrimaryLanguage, "hi");
    EXPECT_EQ(test.settings().codeSwitchSecondaryLanguage, "hi");
    EXPECT_EQ(test.settings().whisperModel, "small");
    EXPECT_EQ(test.stored(), test.settings());
    ASSERT_FALSE(test.model.configured.empty());
    // Looks at the last configuration only. How many calls it took is left open, but the model
    // must end up with the complete final settings.
    EXPECT_EQ(test.model.configured.back(), test.settings());
}

TEST(DictationPageTest, CleanupTogglesSaveWithoutReconfiguring) {
    WindowsTestContext test;
    DictationPage page(test.context());
    page.show();
    // Ties the object name of each check box to the field it must write, so one loop covers them
    // all and a further toggle needs just one more pair.
    const std::vector<std::pair<const char*, bool DovrenaSettings::*>> toggles = {
        {"removeFillerWords", &DovrenaSettings::removeFillerWords},
        {"autoPunctuation", &DovrenaSettings::autoPunctuation},
        {"autoCapitalization", &DovrenaSettings::autoCapitalization},
        {"smartPunctuationEnabled", &DovrenaSettings::smartPunctuationEnabled}};
    for (const auto& [name, field] : toggles) {
        auto* box = child<QCheckBox>(&page, name);
        // The click below flips the box, so the checks for false only mean something if the box
        // starts out checked.
        EXPECT_TRUE(box->isChecked()) << name;
        box->click();
        EXPECT_FALSE(test.settings().*field) << name;
        EXPECT_FALSE(test.stored().*field) << name;
    }
    // Cleanup fields are saved but are no part of the model's setup; reactionToChange gives the
    // same answer for the filler word toggle, save without configure.
    EXPECT_TRUE(test.model.configured.empty());
}

TEST(DictationPageTest, RefreshFromOutsideNeverWritesBack) {
    WindowsTestContext test;
    DictationPage page(test.context());
    page.show();
    const int writes = test.settingsWrites();
    // Goes past the widgets and changes a toggle and the mode in one step. The page then sets its
    // controls from code, which can fire their change signals, and a handler that took those for
    // user input would save again.
    modifySettings(*test.appState, [](DovrenaSettings& s) {
        s.removeFillerWords = false;
        s.transcriptionMode = TranscriptionMode::translation;
    });
    EXPECT_FALSE(child<QCheckBox>(&page, "removeFillerWords")->isChecked());
    EXPECT_TRUE(child<QPushButton>(&page, "outputMode_translation")->isChecked());
    // The watched toggle saves once; the refresh of every control writes nothing more.
    EXPECT_EQ(test.settingsWrites(), writes + 1);
    // The page does not watch playSounds, so this change reaches the state without causing a save.
    modifySettings(*test.appState, [](DovrenaSettings& s) { s.playSounds = false; });
    EXPECT_EQ(test.settingsWrites(), writes + 1);
}

TEST(DictationPageTest, PowerMenuListsTheStoredModelFirstAndOnlySavesIt) {
    // Hindi calls for the multilingual list, which does not contain "small.en". The stored model
    // is therefore put in front, so the menu can still show what is in use.
    WindowsTestContext test(settingsWith(UIComplexity::powerUser, "small.en", "hi"));
    DictationPage page(test.context());
    page.show();
    auto* menu = child<QComboBox>(&page, "modelPicker");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(items(menu), (QStringList{"small.en", "tiny", "base", "small", "medium", "large-v3",
                                        "large-v3-turbo"}));
    EXPECT_EQ(menu->currentText(), "small.en");

    choose(menu, "large-v3");
    EXPECT_EQ(test.stored().whisperModel, "large-v3");
    // A pick in this menu stops at the stored settings: the model is neither configured nor
    // reloaded by it.
    EXPECT_TRUE(test.model.configured.empty());
    EXPECT_EQ(test.model.reloadRequests, 0);
}

TEST(DictationPageTest, LanguageChangeSwitchesTheListButKeepsTheModel) {
    // Native mode with "en" gives the English-only list, which already holds "small.en", so
    // nothing is put in front and "tiny.en" leads.
    WindowsTestContext test(settingsWith(UIComplexity::powerUser, "small.en", "en"));
    DictationPage page(test.context());
    page.show();
    auto* row = child<QComboBox>(&page, "modelPicker");
    EXPECT_EQ(items(row).first(), "tiny.en");
    choose(child<QComboBox>(&page, "secondaryPicker"), "French");
    // Unlike a change of output mode, a change of language leaves the chosen model alone.
    EXPECT_EQ(test.settings().whisperModel, "small.en");
    // French switches to the multilingual list. "small.en" is not part of it and goes to the
    // front, which moves the list's own first entry, "tiny", to position 1.
    EXPECT_EQ(items(row).first(), "small.en");
    EXPECT_EQ(items(row).at(1), "tiny");
    EXPECT_EQ(test.model.reloadRequests, 0);
    EXPECT_EQ(child<SettingsRow>(&page, "modelRow")->subtitleLabel()->text(),
              "Multilingual model recommended.");
}

TEST(DictationPageTest, SimplePresetsWriteTheirModel) {
    // "large-v3" counts as the most accurate preset although that preset writes a different model,
    // so its button is checked before anything is clicked.
    WindowsTestContext test(settingsWith(UIComplexity::simple, "large-v3", "en"));
    DictationPage page(test.context());
    page.show();
    EXPECT_FALSE(child(&page, "modelPicker")->isVisible());
    EXPECT_TRUE(child<QPushButton>(&page, "preset_mostAccurate")->isChecked());

    // A click on the preset that is already checked still writes its model: "large-v3" becomes
    // "medium.en", the English-only choice for "en".
    click(child(&page, "preset_mostAccurate"));
    EXPECT_EQ(test.stored().whisperModel, "medium.en");
    click(child(&page, "preset_fast"));
    EXPECT_EQ(test.stored().whisperModel, "tiny.en");
    // Each of the two clicks configures the model once, and neither asks for a reload.
    EXPECT_EQ(test.model.configured.size(), 2u);
    EXPECT_EQ(test.model.reloadRequests, 0);
    EXPECT_TRUE(child<QPushButton>(&page, "preset_fast")->isChecked());
}

TEST(DictationPageTest, ModelStatusAndReload) {
    WindowsTestContext test;
    DictationPage page(test.context());
    page.show();
    auto* pill = child<StatusPill>(&page, "modelStatus");
    auto* reload = child<QPushButton>(&page, "reloadModel");
    const QColor green = systemColor(SystemColor::green);
    const QColor orange = systemColor(SystemColor::orange);
    // Covers the four combinations of the two flags. The text follows loading first and the colour
    // follows ready alone, so a model that is ready while another load runs reads "Loading" in
    // green.
    struct Case {
        bool loading, ready;
        const char* text;
        QColor color;
    };
    for (const auto& c :
         {Case{false, false, "Not ready", orange}, Case{false, true, "Ready", green},
          Case{true, true, "Loading", green}, Case{true, false, "Loading", orange}}) {
        test.model.setState(c.loading, c.ready);
        EXPECT_EQ(pill->text(), c.text);
        EXPECT_EQ(pill->color(), c.color) << c.text;
        EXPECT_TRUE(reload->isEnabled()) << c.text;  // always: a reload also mends a stuck load
    }

    test.model.setState(false, true);
    click(reload);
    click(reload);  // the engine joins the second request to the running reload
    // The button must let both clicks through; sorting out overlapping requests is not the page's
    // task.
    EXPECT_EQ(test.model.reloadRequests, 2);
    EXPECT_TRUE(test.model.preferredANE);
    // The reload has not finished at this point, and the button is still enabled.
    EXPECT_TRUE(reload->isEnabled());
    test.model.finishReload();
    EXPECT_TRUE(reload->isEnabled());
}

TEST(DictationPageTest, AFailedModelShowsItsReasonInFull) {
    WindowsTestContext test;
    DictationPage page(test.context());
    // The width is fixed so that the long reason has to wrap; the check against the page width
    // below would fail if the label stretched to fit one line.
    page.resize(560, 900);
    page.show();
    auto* problem = child<QLabel>(&page, "modelProblem");
    // isHidden asks about the label's own flag and not about its parents, so the answer does not
    // depend on what is on screen.
    EXPECT_TRUE(problem->isHidden());
    const std::string reason =
        "Could not download the speech model ggml-base.bin: Could not resolve host. Without "
        "network access, place ggml-base.bin in /home/someone/.local/share/Dovrena/models/.";
    test.model.fail(reason);
    // The pill reads the same as for a model that was simply not loaded yet; it is the label below
    // that tells the two apart.
    EXPECT_EQ(child<StatusPill>(&page, "modelStatus")->text(), "Not ready");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text().toStdString(), reason);
    EXPECT_TRUE(problem->wordWrap());
    EXPECT_LE(problem->width(), page.width());
    // A model that becomes ready takes the old reason off the page.
    test.model.setState(false, true);
    EXPECT_TRUE(problem->isHidden());
}

// A press on "Reload Model" keeps the keyboard focus on the button, so the page stays where the
// user scrolled it.
TEST(DictationPageTest, ReloadKeepsThePageWhereItIs) {
    WindowsTestContext test;
    DictationPage page(test.context());
    // Low enough that the page has to scroll to reach the button; the check for a position above
    // zero confirms it, since otherwise staying in place would prove nothing.
    page.resize(560, 360);
    page.show();
    QApplication::setActiveWindow(&page);
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // it calls setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* reload = child<QPushButton>(&page, "reloadModel");
    auto* scroll = page.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(reload, 0, 0);
    reload->setFocus();
    const int position = scroll->verticalScrollBar()->value();
    ASSERT_GT(position, 0);
    // Sends real mouse events instead of calling click(), so the focus handling of a press takes
    // part.
    QTest::mouseClick(reload, Qt::LeftButton);
    test.model.setState(true, false);
    // Lets pending layout and focus events run first, as a jump of the page could come from one of
    // them.
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), position);
    // Qt hands the focus on to the next widget when a focused button is disabled, and a scroll
    // area follows the focus. That is one way the page could move, and the reason the button stays
    // enabled while loading.
    EXPECT_TRUE(reload->hasFocus());
}

TEST(DictationPageTest, PermissionRowsOpenTheDesktopSettings) {
    WindowsTestContext test;
    // Set before the page is built, so the row has to read the current state and cannot rely on a
    // later change. Accessibility stays ungranted, which gives one row of each kind.
    test.appState->hasMicrophonePermission.set(true);
    DictationPage page(test.context());
    page.show();
    auto* microphone = child<PermissionRow>(&page, "microphonePermission");
    auto* accessibility = child<PermissionRow>(&page, "accessibilityPermission");
    EXPECT_FALSE(microphone->grantButton()->isVisible());
    EXPECT_TRUE(microphone->checkMark()->isVisible());
    EXPECT_TRUE(accessibility->grantButton()->isVisible());
    EXPECT_FALSE(accessibility->checkMark()->isVisible());

    click(accessibility->grantButton());
    // The button grants nothing by itself; it opens the matching pane of the desktop settings.
    EXPECT_EQ(test.workspace.openedPanes,
              std::vector<platform::SettingsPane>{platform::SettingsPane::accessibility});
    EXPECT_FALSE(child(&page, "permissionHelp")->isVisible());

    // With no settings tool to open, the same click has to show written help instead.
    test.workspace.hasSettingsTool = false;
    click(accessibility->grantButton());
    auto* help = child<QLabel>(&page, "permissionHelp");
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->text().contains("accessibility settings"));

    // The permission arrives from outside the page, and the row must follow without a click.
    test.appState->hasAccessibilityPermission.set(true);
    EXPECT_FALSE(accessibility->grantButton()->isVisible());
}

TEST(DictationPageTest, OffersToTurnOnAccessibilityOnlyWhileTheBusIsMissing) {
    WindowsTestContext test;
    DictationPage page(test.context());
    page.show();
    auto* offer = child(&page, "accessibilityOffer");
    ASSERT_TRUE(offer->isVisible());
    auto* text = offer->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains("asks Qt and other toolkits to show their text fields"))
        << "the offer says what the switch does";

    std::vector<std::string> asked;
    auto observation = test.notifications.observe(
        "TurnOnAccessibility", [&](const platform::Notification& n) { asked.push_back(n.name); });
    click(child(&page, "turnOnAccessibility"));
    // The button posts a notification, which is delivered through the scheduler; before this line
    // the observer has not necessarily heard anything.
    test.scheduler.runUntilIdle();
    EXPECT_EQ(asked, std::vector<std::string>{"TurnOnAccessibility"});

    test.appState->hasAccessibilityPermission.set(true);
    EXPECT_FALSE(offer->isVisible());
    // The offer follows the permission in both directions and is not dismissed for good once it
    // has been met.
    test.appState->hasAccessibilityPermission.set(false);
    EXPECT_TRUE(offer->isVisible()) << "the bus went away";
}

TEST(DictationPageTest, TourAndCheatSheetButtonsPostTheirRequests) {
    WindowsTestContext test;
    DictationPage page(test.context());
    page.show();
    click(child(&page, "showOnboarding"));
    click(child(&page, "showCheatSheet"));
    test.scheduler.runUntilIdle();
    EXPECT_EQ(test.posted, (std::vector<std::string>{"ShowOnboarding", "ShowCheatSheet"}));
    // Each button also asks for the application to be brought forward, hence two requests for two
    // clicks.
    EXPECT_EQ(test.workspace.activationRequests.size(), 2u);
}

TEST(DictationPageTest, AReloadEndingAfterThePageIsGoneTouchesNothing) {
    WindowsTestContext test;
    {
        DictationPage page(test.context());
        page.show();
        click(child(&page, "reloadModel"));
        EXPECT_TRUE(test.model.reloadRunning);
    }
    // The page ended with its scope while the reload was still running. No subscriber may be left,
    // or finishReload would call into a destroyed page.
    EXPECT_EQ(test.model.changes.subscriberCount(), 0u);
    test.model.finishReload();
    DictationPage reopened(test.context());
    EXPECT_TRUE(child(&reopened, "reloadModel")->isEnabled());
}

// Every language name the page offers can be drawn: a script without a font on the desktop
// (Devanagari in "Hindi (हिन्दी)") draws as boxes and makes Qt warn on every window that shows it.
TEST(DictationPageTest, EveryLanguageNameHasAFont) {
    // Fonts and text painting need a Qt application, and this test builds no context or page.
    windowsTestApp();
    // Static because Qt takes the message handler as a plain function pointer, so the lambda
    // cannot capture a local list. It is cleared to keep a repeated run from seeing old entries.
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg) {
                warnings << message;
            }
        });
    // Drawing into an image makes Qt look up the glyphs without opening a window.
    QImage image(400, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setFont(textStyleFont(TextStyle::body));
    for (const auto mode : {TranscriptionMode::native, TranscriptionMode::translation}) {
        for (const auto& option : secondaryPickerOptions(mode)) {
            painter.drawText(image.rect(), QString::fromStdString(option.title));
        }
    }
    painter.end();
    // The handler holds for the whole process, so the previous one goes back before the result is
    // checked; later tests then report their messages as usual.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}
