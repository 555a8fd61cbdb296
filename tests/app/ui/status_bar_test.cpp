/*
 * Checks what the tray icon and its menu tell and do. The first cases call free functions that
 * turn model state, permissions and hotkeys into text and symbols; the rest run a
 * StatusBarController whose sources are published values held by the fixture. A test changes such
 * a value and reads the menu, the symbol or the tool tip again. Menu requests leave through a
 * notification bus on a manual scheduler, so the scheduler must run before `posted` is compared,
 * while About and Quit call back directly.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <QWidgetAction>
#include <algorithm>
#include <tuple>

#include "app/ui/ColorContrast.h"
#include "app/ui/DictationBarLogic.h"
#include "app/ui/ModelStatusText.h"
#include "app/ui/QtTestApp.h"
#include "app/ui/StatusBarController.h"
#include "app/ui/StatusSymbolIcon.h"
#include "core/ManualScheduler.h"
#include "windows/DarkPalette.h"
#include "windows/DrawnText.h"

namespace dovren {
namespace {

using Kind = ModelState::Kind;

TEST(StatusBarText, FollowsTheModelAndThePermissions) {
    struct Case {
        ModelState state;
        double progress;
        bool dictating, microphone, accessibility;
        std::string text;
    };
    // The flags show the precedence: loading and an error win over recording, and once the model
    // is ready, recording comes before a missing microphone, which comes before a missing
    // accessibility bus. Progress is cut, not rounded: 0.426 gives 42%, where rounding would give
    // 43%.
    const Case cases[] = {
        {ModelState::of(Kind::notLoaded), 0, false, true, true, "Model not loaded"},
        {ModelState::of(Kind::downloading), 0.426, false, true, true, "Downloading model... 42%"},
        {ModelState::of(Kind::downloading), 0.0, false, true, true, "Downloading model... 0%"},
        {ModelState::of(Kind::loading), 0, true, true, true, "Loading model into memory..."},
        {ModelState::of(Kind::ready), 0, true, false, false, "Recording..."},
        {ModelState::of(Kind::ready), 0, false, false, false, "Microphone Permission Required"},
        {ModelState::of(Kind::ready), 0, false, true, true, "Ready - Hold Right Ctrl to dictate"},
        {ModelState::of(Kind::ready), 0, false, true, false,
         "Ready - Hold Right Ctrl to dictate (text is pasted: no accessibility bus)"},
        {ModelState::error("The speech model file is damaged."), 0, true, true, true,
         "Error: The speech model file is damaged."},
        // A long reason on several lines becomes one line, cut to fit the menu.
        {ModelState::error("Could not download the speech model ggml-small.bin: Could not "
                           "resolve host.\nWithout network access, place ggml-small.bin in "
                           "~/.local/share/Dovrena/models/."),
         0, false, true, true, "Error: Could not download the speech model…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusText(c.state, c.progress, c.dictating, c.microphone, c.accessibility,
                             "Hold Right Ctrl to dictate"),
                  c.text);
    }
}

TEST(StatusBarText, NamesTheFirstEnabledDictationKeyAsAPCKeyboardShowsIt) {
    using namespace platform;
    const auto dictate = [](KeyCode key, ModifierFlags modifiers, bool enabled) {
        return HotkeyConfig{hotkey_action::kDictate, key, modifiers, "Hold to Dictate", enabled};
    };
    struct Case {
        std::vector<HotkeyConfig> hotkeys;
        std::string hint;
    };
    // The first enabled dictation entry gives the hint: with the right Option key off, Ctrl +
    // Space after it is named. A list with nothing enabled and an empty list both lead to the
    // settings instead.
    const Case cases[] = {
        // A modifier dictates on either side of the keyboard.
        {HotkeyConfig::defaults(), "Hold either Alt key to dictate"},
        {{dictate(key::rightControl, 0, true)}, "Hold either Ctrl key to dictate"},
        {{dictate(key::function, 0, true)}, "Hold Fn to dictate"},
        {{dictate(key::rightOption, 0, false), dictate(key::space, modifier::control, true)},
         "Hold Ctrl + Space to dictate"},
        {{dictate(key::option, 0, false)}, "Choose a dictation key in Settings > Power > Hotkeys"},
        {{}, "Choose a dictation key in Settings > Power > Hotkeys"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dictationKeyHint(c.hotkeys), c.hint);
    }
}

TEST(StatusBarSymbols, ByDictationAndModelState) {
    EXPECT_EQ(dictationStatusSymbol(true).symbol, "waveform.circle.fill");
    EXPECT_EQ(dictationStatusSymbol(true).description, "Recording");
    EXPECT_EQ(dictationStatusSymbol(false), plainStatusSymbol());
    EXPECT_EQ(plainStatusSymbol(), (StatusSymbol{"waveform", "Dovren", std::nullopt}));
    // These three share one symbol; the menu text tells them apart.
    for (const auto kind : {Kind::notLoaded, Kind::downloading, Kind::loading}) {
        EXPECT_EQ(modelStatusSymbol(kind),
                  (StatusSymbol{"arrow.clockwise", "Loading", bar_colors::orange()}));
    }
    EXPECT_EQ(modelStatusSymbol(Kind::ready), plainStatusSymbol());
    EXPECT_EQ(modelStatusSymbol(Kind::error),
              (StatusSymbol{"exclamationmark.triangle", "Error", bar_colors::red()}));
}

TEST(StatusBarSymbols, EverySymbolDrawsInItsTint) {
    for (const auto& symbol : {plainStatusSymbol(), dictationStatusSymbol(true),
                               modelStatusSymbol(Kind::loading), modelStatusSymbol(Kind::error)}) {
        const QImage image = renderStatusSymbol(symbol, 64);
        // A symbol without a tint is drawn in the palette's text colour, so that is what to look
        // for.
        const QColor expected =
            symbol.tint.value_or(QGuiApplication::palette().color(QPalette::WindowText));
        int matching = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The comparison counts as 1 or 0. Blended edge pixels don't match, so only fully
                // covered ones are counted.
                matching += image.pixelColor(x, y) == expected;
            }
        }
        EXPECT_GT(matching, 64) << symbol.symbol;
    }
}

// The tray's panel may be lighter or darker than the theme's windows: whichever the theme, the
// plain symbol stands out from both by a text's contrast over a good part of its shape.
TEST(StatusBarSymbols, ThePlainSymbolReadsOnLightAndDarkPanels) {
    testing_support::qtTestApp();
    const QColor panels[] = {QColor(220, 218, 213), QColor(0x30, 0x30, 0x30), Qt::white, Qt::black};
    QPalette light;
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    for (const auto& [theme, palette] :
         {std::pair{"light", light}, std::pair{"dark", testing_support::darkPalette()}}) {
        const QImage image = renderStatusSymbol(plainStatusSymbol(), 22, palette);
        for (const QColor& panel : panels) {
            SCOPED_TRACE(std::string(theme) + " theme on " + panel.name().toStdString());
            int covered = 0;
            int standingOut = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    covered += pixel.alpha() > 0;
                    // A fully transparent pixel becomes the panel itself, with a contrast of 1,
                    // and so never counts as standing out.
                    standingOut +=
                        contrastRatio(composited(pixel, panel), panel) >= kReadableTextContrast;
                }
            }
            // At least a quarter of the touched pixels must stand out: with 200 covered, 50 are
            // enough. All of them can't be asked for, as half-transparent edges take on the
            // panel's colour.
            EXPECT_GE(standingOut * 4, covered) << standingOut << " of " << covered;
        }
    }
}

// The controller is made by each test itself, through make(), so a test can set its sources before
// or after it exists.
class StatusBarControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::qtTestApp();
        // Turned on here because the controller has no status item while this setting is off.
        auto s = settings.get();
        s.showMenuBarIcon = true;
        settings.set(s);
        for (const auto name : {"StartDictation", "ShowHistory", "ShowCheatSheet", "ShowSettings",
                                "CheckForUpdates"}) {
            // The subscriptions are kept in the fixture for the whole test; the names land in
            // `posted` in the order they are delivered.
            observations.push_back(bus.observe(
                name, [this](const platform::Notification& n) { posted.push_back(n.name); }));
        }
    }

    std::unique_ptr<StatusBarController> make() {
        // The hotkeys go in as a function, so the controller can ask for the present list each
        // time; hasUpdateFeed is a plain value that a test sets before calling make().
        return std::make_unique<StatusBarController>(
            bus,
            StatusBarSources{settings, isDictating, microphone, accessibility, modelState,
                             isModelLoading, loadingProgress, [this] { return hotkeys; },
                             hasUpdateFeed},
            StatusBarActions{[this] { ++aboutCount; }, [this] { ++quitCount; }});
    }
    // Separators count as entries of their own, written "---", so the sizes that tests compare
    // include them.
    std::vector<std::string> menuTitles(const StatusBarController& controller) {
        std::vector<std::string> titles;
        for (QAction* action : controller.menu().actions()) {
            titles.push_back(action->isSeparator() ? "---" : action->text().toStdString());
        }
        return titles;
    }
    // Needs the exact title and gives null when no entry has it. Look the entry up again once the
    // menu has been rebuilt.
    QAction* menuAction(const StatusBarController& controller, const QString& title) {
        for (QAction* action : controller.menu().actions()) {
            if (action->text() == title) {
                return action;
            }
        }
        return nullptr;
    }

    // A line to read, drawn by a widget of its own, instead of an entry to choose.
    static bool isInformationLine(QAction* action) {
        // qobject_cast gives null for an ordinary action, and for null itself, so a missing entry
        // counts as no information line.
        auto* line = qobject_cast<QWidgetAction*>(action);
        return line != nullptr && line->defaultWidget() != nullptr;
    }

    core::ManualScheduler scheduler;
    platform::NotificationBus bus{scheduler};
    std::vector<core::Subscription> observations;
    std::vector<std::string> posted;
    int aboutCount = 0, quitCount = 0;
    std::vector<HotkeyConfig> hotkeys = HotkeyConfig::defaults();
    bool hasUpdateFeed = true;
    core::Published<DovrenaSettings> settings;
    core::Published<bool> isDictating{false};
    core::Published<bool> microphone{true};
    core::Published<bool> accessibility{true};
    core::Published<ModelState> modelState{ModelState::of(Kind::notLoaded)};
    core::Published<bool> isModelLoading{false};
    core::Published<double> loadingProgress{0.0};
};

// The plain symbol follows a switch to a dark theme while the application runs.
TEST_F(StatusBarControllerTest, ThePlainSymbolFollowsTheThemesColours) {
    // Ready before the controller is made, so that the plain symbol is the one shown.
    modelState.set(ModelState::of(Kind::ready));
    auto controller = make();
    const QPalette before = QGuiApplication::palette();
    QApplication::setPalette(testing_support::darkPalette());
    // The pixmap is taken while the dark palette is in force; the old one returns before the
    // comparison, since the palette belongs to the whole application and would leak into later
    // tests.
    const QImage shown = controller->statusItem()->icon().pixmap(32, 32).toImage();
    QApplication::setPalette(before);
    // QImage counts images of different formats as unequal, so the expected one is converted
    // first.
    EXPECT_EQ(shown, renderStatusSymbol(plainStatusSymbol(), 32, testing_support::darkPalette())
                         .convertToFormat(shown.format()));
}

// A build without an update feed offers no check that could only fail.
TEST_F(StatusBarControllerTest, WithoutAnUpdateFeedTheMenuOffersNoCheck) {
    hasUpdateFeed = false;
    auto controller = make();
    modelState.set(ModelState::of(Kind::ready));
    const auto titles = menuTitles(*controller);
    // Ten with the three separators: the eleven entries of a ready model less the update check.
    EXPECT_EQ(titles.size(), 10u);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Check for Updates..."), 0);
}

TEST_F(StatusBarControllerTest, MenuHasTheTwelveEntries) {
    auto controller = make();
    modelState.set(ModelState::of(Kind::ready));
    // Eleven here, separators included: when ready, the status line carries the key hint itself.
    // In the states below the hint gets a line of its own, which makes twelve.
    EXPECT_EQ(menuTitles(*controller),
              (std::vector<std::string>{"Ready - Hold either Alt key to dictate", "---",
                                        "Start Dictation", "View History", "Command Reference...",
                                        "---", "Settings...", "Check for Updates...", "---",
                                        "About Dovren", "Quit Dovren"}));
    EXPECT_TRUE(
        isInformationLine(menuAction(*controller, "Ready - Hold either Alt key to dictate")));
    EXPECT_TRUE(menuAction(*controller, "Start Dictation")->isEnabled());

    // Where the status line does not give the key, the hint does, once.
    for (const auto& state : {ModelState::of(Kind::downloading), ModelState::error("gone")}) {
        modelState.set(state);
        const auto titles = menuTitles(*controller);
        EXPECT_EQ(titles.size(), 12u);
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "Hold either Alt key to dictate"), 1);
        EXPECT_TRUE(isInformationLine(menuAction(*controller, "Hold either Alt key to dictate")));
        EXPECT_FALSE(menuAction(*controller, "Start Dictation")->isEnabled());
    }
    // rfind() with position 0 looks only at the start of the text, so this asks whether the line
    // begins with "Error". The loop left the menu in its last state, the error.
    EXPECT_EQ(menuTitles(*controller)[0].rfind("Error", 0), 0u);
    modelState.set(ModelState::of(Kind::downloading));
    EXPECT_EQ(menuTitles(*controller)[0], "Downloading model... 0%");
}

// The lines that only inform (the status line; the key hint where the status line does not give
// it) are text to read, in the light theme and the dark one: never greyed as an entry that is
// off, and a click on one neither closes the menu nor does anything.
TEST_F(StatusBarControllerTest, TheLinesThatInformReadAsText) {
    const QPalette light = QApplication::palette();
    // Runs on every way out, also when an ASSERT ends the test early; the palette is the
    // application's and would otherwise stay dark for later tests.
    const auto keepLight = qScopeGuard([&] { QApplication::setPalette(light); });
    auto controller = make();
    QMenu& menu = controller->menu();
    // Strokes wide enough to cover whole pixels.
    QFont large = menu.font();
    large.setPointSize(28);
    menu.setFont(large);
    const std::string keyHint = "Hold either Alt key to dictate";
    for (const QPalette& palette : {light, testing_support::darkPalette()}) {
        QApplication::setPalette(palette);
        for (const auto& [state, hasMicrophone, lines] :
             {std::tuple{ModelState::of(Kind::ready), true,
                         std::vector<std::string>{"Ready - " + keyHint}},
              std::tuple{ModelState::of(Kind::ready), false,
                         std::vector<std::string>{"Microphone Permission Required", keyHint}},
              std::tuple{ModelState::of(Kind::downloading), true,
                         std::vector<std::string>{"Downloading model... 0%", keyHint}}}) {
            modelState.set(state);
            microphone.set(hasMicrophone);
            // popup() returns at once, unlike exec(), so the test can go on while the menu is
            // open.
            menu.popup(QPoint(20, 20));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
            for (const std::string& line : lines) {
                QAction* action = menuAction(*controller, QString::fromStdString(line));
                ASSERT_NE(action, nullptr) << line;
                // Only the rectangle of this entry is grabbed, so the ink and background measured
                // are its own.
                const auto drawn =
                    testing_support::drawnText(menu.grab(menu.actionGeometry(action)).toImage());
                EXPECT_GE(drawn.contrast(), kReadableTextContrast)
                    << line << ": " << drawn.ink.name().toStdString() << " on "
                    << drawn.background.name().toStdString();
                // To what the pointer is over: the menu, or a widget of the line.
                const QPoint at = menu.actionGeometry(action).center();
                // mouseClick() delivers straight to the widget it is given, so the one under the
                // pointer has to be found first. The point is in menu coordinates and is mapped to
                // that widget.
                QWidget* target = menu.childAt(at) != nullptr ? menu.childAt(at) : &menu;
                QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&menu, at));
                QCoreApplication::processEvents();
                EXPECT_TRUE(menu.isVisible()) << line;
            }
            menu.hide();
        }
    }
    // Requests wait on the scheduler, so without this run `posted` would be empty whatever the
    // clicks did.
    scheduler.runUntilIdle();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(aboutCount + quitCount, 0);
}

TEST_F(StatusBarControllerTest, AModelErrorKeepsTheMenuNarrowAndItsReasonWhole) {
    auto controller = make();
    modelState.set(ModelState::of(Kind::ready));
    const int readyWidth = controller->menu().sizeHint().width();
    const std::string reason =
        "Could not download the speech model ggml-base.bin: Could not resolve host. Without "
        "network access, place ggml-base.bin in /home/someone/.local/share/Dovrena/models/.";
    modelState.set(ModelState::error(reason));
    EXPECT_EQ(menuTitles(*controller)[0], "Error: Could not download the speech model…");
    // With a ready menu of 300 pixels the error menu may take 450; the uncut reason would go far
    // beyond.
    EXPECT_LE(controller->menu().sizeHint().width(), readyWidth * 3 / 2);
    // The reason cut in the menu is available whole here. A missing full stop is added, as "no
    // model" shows, and a state that is no error gives an empty text.
    EXPECT_EQ(modelProblemText(modelState.get()), reason);
    EXPECT_EQ(modelProblemText(ModelState::error("no model")), "no model.");
    EXPECT_EQ(modelProblemText(ModelState::of(Kind::ready)), "");
}

// While a tray menu is open no window of the application has the keyboard; a shortcut shown in
// the menu must still do what it says.
TEST_F(StatusBarControllerTest, EveryShortcutTheOpenMenuShowsWorks) {
    auto controller = make();
    modelState.set(ModelState::of(Kind::ready));
    QMenu& menu = controller->menu();
    // Goes by index and asks for the entry anew each time, because opening the menu replaces the
    // actions and a kept pointer could dangle.
    for (qsizetype i = 0; i < menu.actions().size(); ++i) {
        menu.popup(QPoint(20, 20));  // opening rebuilds the entries
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        const QString title = menu.actions()[i]->text();
        const QKeySequence keys = menu.actions()[i]->shortcut();
        if (!keys.isEmpty()) {
            // The sum of all three outlets, so it doesn't matter which one a shortcut uses.
            const std::size_t before = posted.size() + aboutCount + quitCount;
            QTest::keySequence(&menu, keys);
            QCoreApplication::processEvents();
            scheduler.runUntilIdle();
            EXPECT_GT(posted.size() + aboutCount + quitCount, before)
                << title.toStdString() << " shows " << keys.toString().toStdString()
                << " but the key does nothing";
        }
        menu.hide();
    }
}

TEST_F(StatusBarControllerTest, MenuNamesTheDictationKeyOfTheLiveHotkeyList) {
    auto controller = make();
    modelState.set(ModelState::of(Kind::ready));
    // Changed after the controller was made; the first entry is the one the default hint names.
    hotkeys[0].keyCode = platform::key::space;
    hotkeys[0].modifiers = platform::modifier::control;
    emit controller->menu().aboutToShow();  // the menu is rebuilt each time it opens
    EXPECT_EQ(menuTitles(*controller)[0], "Ready - Hold Ctrl + Space to dictate");
    modelState.set(ModelState::of(Kind::loading));
    EXPECT_NE(menuAction(*controller, "Hold Ctrl + Space to dictate"), nullptr);
    for (const auto& title : menuTitles(*controller)) {
        // The key constants say Option where a PC keyboard says Alt; neither that word nor its
        // sign may appear.
        EXPECT_EQ(title.find("Option"), std::string::npos) << title;
        EXPECT_EQ(title.find("⌥"), std::string::npos) << title;
    }
}

TEST_F(StatusBarControllerTest, SymbolFollowsDictationAndModel) {
    auto controller = make();
    // The fixture starts with no model loaded, which already shows the loading symbol.
    EXPECT_EQ(controller->currentSymbol().symbol, "arrow.clockwise");
    modelState.set(ModelState::of(Kind::ready));
    EXPECT_EQ(controller->currentSymbol(), plainStatusSymbol());
    isDictating.set(true);
    EXPECT_EQ(controller->currentSymbol().symbol, "waveform.circle.fill");
    isDictating.set(false);
    EXPECT_EQ(controller->currentSymbol(), plainStatusSymbol());
    EXPECT_EQ(controller->statusItem()->toolTip(), "Dovren");
    // While recording, the recording symbol also covers an error that comes up meanwhile.
    isDictating.set(true);
    modelState.set(ModelState::error("gone"));
    EXPECT_EQ(controller->currentSymbol().symbol, "waveform.circle.fill");
    // The attempt ends: the symbol says Error, as the menu does.
    isDictating.set(false);
    EXPECT_EQ(controller->currentSymbol(), modelStatusSymbol(Kind::error));
    EXPECT_EQ(controller->statusItem()->toolTip(), "Error");
    EXPECT_EQ(menuTitles(*controller)[0].rfind("Error", 0), 0u);
}

TEST_F(StatusBarControllerTest, VisibilityFollowsTheSetting) {
    auto controller = make();
    ASSERT_NE(controller->statusItem(), nullptr);
    auto s = settings.get();
    s.showMenuBarIcon = false;
    settings.set(s);
    // Switching the setting off takes the item away altogether, so there is a null here and not a
    // hidden item.
    EXPECT_EQ(controller->statusItem(), nullptr);
    modelState.set(ModelState::error("x"));  // nothing to update while hidden
    s.showMenuBarIcon = true;
    settings.set(s);
    ASSERT_NE(controller->statusItem(), nullptr);
    // The error arrived while there was no item; the new one must start from the present state.
    EXPECT_EQ(controller->currentSymbol(), modelStatusSymbol(Kind::error));
    EXPECT_EQ(controller->statusItem()->contextMenu(), &controller->menu());
}

TEST_F(StatusBarControllerTest, ActionsPostTheirRequests) {
    auto controller = make();
    controller->perform(StatusMenuAction::startDictation);
    controller->perform(StatusMenuAction::showHistory);
    controller->perform(StatusMenuAction::showCheatSheet);
    controller->perform(StatusMenuAction::checkForUpdates);
    controller->perform(StatusMenuAction::openSettings);
    controller->perform(StatusMenuAction::showAbout);
    controller->perform(StatusMenuAction::quit);
    scheduler.runUntilIdle();
    // Posted in the order performed. About and Quit are missing because they go to the callbacks,
    // counted below.
    EXPECT_EQ(posted, (std::vector<std::string>{"StartDictation", "ShowHistory", "ShowCheatSheet",
                                                "CheckForUpdates", "ShowSettings"}));
    EXPECT_EQ(aboutCount, 1);
    EXPECT_EQ(quitCount, 1);
}

TEST_F(StatusBarControllerTest, SettingsBringsAnOpenSettingsWindowForward) {
    auto controller = make();
    QWidget settingsWindow;
    // The window exists but was never shown, and it carries both the object name and the title of
    // a settings window.
    settingsWindow.setObjectName("settings");
    settingsWindow.setWindowTitle("Dovren Settings");
    controller->perform(StatusMenuAction::openSettings);
    scheduler.runUntilIdle();
    // An empty list after the run means the window found was used in place of a ShowSettings
    // request, which the test above gets when there is no such window.
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(settingsWindow.isVisible());
}

}  // namespace
}  // namespace dovren
