/*
 * Drives a SettingsWindow through its child widgets, found by object name, and checks which page
 * it shows, which sidebar rows it lists and what reaches the stored settings. Every test declares
 * its WindowsTestContext before the window, so the window is destroyed first and does not outlive
 * the context it was given. Clicks go in through the mode segments and the sidebar rows; results
 * are read back from selectedDestination(), currentPage() and test.stored(). After a click that
 * changes the mode, the tests run the event loop before they read the window again.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

#include "WindowsTestContext.h"
#include "windows/SettingsBlocks.h"
#include "windows/SettingsWindow.h"
#include "windows/VocabularyPage.h"

using namespace dovren;
using namespace dovren::testing_support;
using D = SettingsDestination;

namespace {

// The shown rows' names as a screen reader says them.
std::vector<std::string> sidebarRows(SettingsWindow& window) {
    std::vector<std::string> titles;
    // The titles come out in the order of kAllSettingsDestinations, not in the order of the rows
    // on screen. A destination without a row adds nothing.
    for (const auto destination : kAllSettingsDestinations) {
        const auto name =
            QStringLiteral("sidebar_") + QString::fromLatin1(destinationKey(destination));
        for (auto* row : window.findChildren<SettingsSidebarItem*>(name)) {
            // isHidden() asks about the row alone, whereas isVisible() would also be false for
            // every row while the window itself is not shown.
            if (!row->isHidden()) {
                titles.push_back(QAccessible::queryAccessibleInterface(row)
                                     ->text(QAccessible::Name)
                                     .toStdString());
            }
        }
    }
    return titles;
}

}  // namespace

TEST(SettingsWindowTest, SidebarFollowsTheMode) {
    WindowsTestContext test(inMode(UIComplexity::simple));
    SettingsWindow window(test.context(), D::dictation);
    window.show();
    EXPECT_EQ(sidebarRows(window), (std::vector<std::string>{"Overview", "Dictation", "Updates"}));
    EXPECT_EQ(child<QLabel>(&window, "sidebarFooter")->text(),
              "Simple mode keeps daily controls visible.");

    click(child(&window, "modePower"));
    // Runs what the click may have left queued, so that the checks below see the settled window.
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebarRows(window),
              (std::vector<std::string>{"Overview", "Dictation", "AI & Commands", "Hotkeys",
                                        "Vocabulary", "Updates"}));
    EXPECT_EQ(child<QLabel>(&window, "sidebarFooter")->text(),
              "Power mode shows every advanced control.");
    // Clicking Power while on Dictation keeps the page and stores the mode.
    EXPECT_EQ(window.selectedDestination(), D::dictation);
    // Reads the stored settings, not the window, so a mode that changed only on screen would fail
    // here.
    EXPECT_EQ(test.stored().uiComplexity, UIComplexity::powerUser);
}

// Hints name pages as "Settings > Power > Hotkeys"; each step is a mode segment or a sidebar
// row that a user in the default simple mode sees.
TEST(SettingsWindowTest, EveryWayAHintNamesLeadsToItsPageFromSimpleMode) {
    // These two paths pin both forms the loop below has to follow: a page that simple mode hides
    // gets the extra step "Power", a page it shows does not.
    EXPECT_EQ(settingsPathTo(D::hotkeys), "Settings > Power > Hotkeys");
    EXPECT_EQ(settingsPathTo(D::dictation), "Settings > Dictation");
    for (const auto destination : kAllSettingsDestinations) {
        const std::string path = settingsPathTo(destination);
        SCOPED_TRACE(path);
        // A new context and window for each path: following "Settings > Power > Hotkeys" leaves
        // power mode behind, and the next path has to work from simple mode too.
        WindowsTestContext test(inMode(UIComplexity::simple));
        SettingsWindow window(test.context(), D::overview);
        window.show();
        // "Settings > Power > Hotkeys" splits into three steps. The first stands for the window
        // that is already open, so mid(1) leaves two clicks: the Power segment, then the Hotkeys
        // row.
        const QStringList steps = QString::fromStdString(path).split(QStringLiteral(" > "));
        ASSERT_EQ(steps.front(), "Settings");
        for (const auto& step : steps.mid(1)) {
            QAbstractButton* target = nullptr;
            // The buttons are searched again at each step, because the click before can bring up
            // new rows: Hotkeys is not visible until Power has been clicked. If several match, the
            // last one found is used.
            for (auto* button : window.findChildren<QAbstractButton*>()) {
                if (button->isVisible() && button->text() == step) {
                    target = button;
                }
            }
            // ASSERT, not EXPECT: it leaves the test before a null target is clicked.
            ASSERT_NE(target, nullptr) << "nothing visible named " << step.toStdString();
            click(target);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(window.selectedDestination(), destination);
    }
}

TEST(SettingsWindowTest, SwitchingToSimpleLeavesAHiddenPage) {
    WindowsTestContext test(inMode(UIComplexity::powerUser));
    // The factory's label has no object name, so the name "page_hotkeys" checked below is one the
    // window gives to the page.
    SettingsWindow window(test.context(), D::dictation,
                          [](D) { return new QLabel(QStringLiteral("other page")); });
    window.show();
    click(child(&window, "sidebar_hotkeys"));
    EXPECT_EQ(window.selectedDestination(), D::hotkeys);
    EXPECT_EQ(window.currentPage()->objectName(), "page_hotkeys");

    click(child(&window, "modeSimple"));
    QCoreApplication::processEvents();
    // Hotkeys has no row in simple mode. The fallback is Overview, not Dictation, on which this
    // window was opened.
    EXPECT_EQ(window.selectedDestination(), D::overview);
    EXPECT_EQ(window.currentPage()->objectName(), "page_overview");
    EXPECT_TRUE(child<SettingsSidebarItem>(&window, "sidebar_overview")->isSelectedItem());
    EXPECT_EQ(test.stored().uiComplexity, UIComplexity::simple);
}

TEST(SettingsWindowTest, OpenedOnAPageTheModeHidesShowsOverview) {
    WindowsTestContext test(inMode(UIComplexity::simple));
    SettingsWindow window(test.context(), legacyTab(2));
    EXPECT_EQ(window.selectedDestination(), D::hotkeys);
    // Until it is shown, the window keeps the page it was asked for, even one the mode hides. The
    // move to Overview happens within show(), as no events are processed before the checks.
    window.show();
    EXPECT_EQ(window.selectedDestination(), D::overview);
    EXPECT_EQ(window.currentPage()->objectName(), "page_overview");
}

TEST(SettingsWindowTest, PagesAreBuiltAnewOnlyWhenSelected) {
    WindowsTestContext test(inMode(UIComplexity::powerUser));
    SettingsWindow window(test.context(), D::vocabulary);
    window.show();
    QWidget* page = window.currentPage();
    click(child(&window, "sidebar_vocabulary"));
    EXPECT_EQ(window.currentPage(), page);  // the row of the page shown changes nothing

    click(child(page, "voiceSnippetsTab"));
    // View mode 1 is the snippets tab and 0 is what a new page starts with, so this leaves a trace
    // that only a rebuilt page would lack.
    EXPECT_EQ(static_cast<VocabularyPage*>(page)->viewMode(), 1);
    click(child(&window, "sidebar_updates"));
    click(child(&window, "sidebar_vocabulary"));
    QCoreApplication::processEvents();
    // The new page is not compared with the old pointer, since a page built after the first was
    // deleted could get the same address.
    auto* again = dynamic_cast<VocabularyPage*>(window.currentPage());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->viewMode(), 0);
}

TEST(SettingsWindowTest, OtherPagesComeFromTheFactory) {
    WindowsTestContext test(inMode(UIComplexity::powerUser));
    std::vector<D> asked;
    // Notes each request and returns null, which the window has to accept: it still shows a page
    // named after the destination.
    SettingsWindow window(test.context(), D::aiCommands, [&](D destination) -> QWidget* {
        asked.push_back(destination);
        return nullptr;
    });
    click(child(&window, "sidebar_hotkeys"));
    EXPECT_EQ(asked, (std::vector<D>{D::aiCommands, D::hotkeys}));
    EXPECT_EQ(window.currentPage()->objectName(), "page_hotkeys");
}

TEST(SettingsWindowTest, ModeChangedElsewhereIsFollowedAndStored) {
    WindowsTestContext test(inMode(UIComplexity::simple));
    SettingsWindow window(test.context(), D::dictation);
    // Changes the application's state directly instead of clicking a segment. No events are
    // processed before the checks, so the window must follow at once.
    modifySettings(*test.appState,
                   [](DovrenaSettings& s) { s.uiComplexity = UIComplexity::powerUser; });
    EXPECT_TRUE(child<QPushButton>(&window, "modePower")->isChecked());
    EXPECT_FALSE(child<QPushButton>(&window, "modeSimple")->isChecked());
    EXPECT_EQ(test.stored().uiComplexity, UIComplexity::powerUser);
    // Another change that leaves the mode alone stores nothing here.
    const int writes = test.settingsWrites();
    modifySettings(*test.appState, [](DovrenaSettings& s) { s.playSounds = !s.playSounds; });
    // Compared with the count taken just before, so the write of the mode change above does not
    // matter.
    EXPECT_EQ(test.settingsWrites(), writes);
}
