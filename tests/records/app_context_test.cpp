#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeWorkspace.h"
#include "records/AppContext.h"

using dovren::AppCategory;
using dovren::AppContext;

TEST(AppContext, CategorizeTable) {
    struct Case {
        const char* bundleId;
        const char* name;
        AppCategory expected;
    };
    const std::vector<Case> cases = {
        // The original keywords.
        {"com.microsoft.VSCode", "Code", AppCategory::textEditor},
        {"COM.APPLE.XCODE", "", AppCategory::textEditor},
        {"com.apple.iWork.Pages", "Pages", AppCategory::wordProcessor},
        {"com.apple.Safari", "Safari", AppCategory::browser},
        {"com.apple.Terminal", "Terminal", AppCategory::terminal},
        {"com.googlecode.iterm2", "iTerm2", AppCategory::terminal},
        {"notion.id", "Notion", AppCategory::notes},
        {"com.microsoft.Outlook", "Outlook", AppCategory::email},
        {"com.tinyspeck.slackmacgap", "Slack", AppCategory::messaging},
        {"com.microsoft.Excel", "Excel", AppCategory::spreadsheet},
        {"com.apple.iWork.Keynote", "Keynote", AppCategory::presentation},
        {"com.example.thing", "Thing", AppCategory::unknown},
        // Substrings inside unrelated words, and group order over keyword position.
        {"com.example.archive", "", AppCategory::browser},
        {"org.passwordsafe", "", AppCategory::wordProcessor},
        {"com.example.knowledgebase", "", AppCategory::browser},
        {"com.example.mail-slack", "", AppCategory::email},
        {"com.example.notes-keynote", "", AppCategory::notes},
        // Names count for the editor keywords only.
        {"com.example.editor", "NeoVim", AppCategory::textEditor},
        {"", "GNU Emacs", AppCategory::textEditor},
        {"com.example.shell", "Terminal", AppCategory::unknown},
        {"", "Slack", AppCategory::unknown},
        // Linux desktop ids and window classes.
        {"code", "Code", AppCategory::textEditor},
        {"com.visualstudio.code", "", AppCategory::textEditor},
        {"vscodium", "VSCodium", AppCategory::textEditor},
        {"jetbrains-idea", "jetbrains-idea", AppCategory::textEditor},
        {"geany", "Geany", AppCategory::textEditor},
        // Plain-text editors are documents, not code editors.
        {"org.gnome.gedit", "Gedit", AppCategory::wordProcessor},
        {"org.kde.kate", "kate", AppCategory::wordProcessor},
        {"org.gnome.TextEditor", "Text Editor", AppCategory::wordProcessor},
        {"org.xfce.mousepad", "Mousepad", AppCategory::wordProcessor},
        {"pluma", "Pluma", AppCategory::wordProcessor},
        {"libreoffice-writer", "libreoffice-writer", AppCategory::wordProcessor},
        {"libreoffice-calc", "libreoffice-calc", AppCategory::spreadsheet},
        {"org.libreoffice.LibreOffice.calc", "", AppCategory::spreadsheet},
        {"libreoffice-impress", "libreoffice-impress", AppCategory::presentation},
        {"org.libreoffice.LibreOffice", "", AppCategory::wordProcessor},
        {"firefox", "Firefox", AppCategory::browser},
        {"chromium", "Chromium", AppCategory::browser},
        {"google-chrome", "Google-chrome", AppCategory::browser},
        {"org.gnome.Epiphany", "", AppCategory::browser},
        {"gnome-terminal-server", "Gnome-terminal", AppCategory::terminal},
        {"org.kde.konsole", "konsole", AppCategory::terminal},
        {"kitty", "kitty", AppCategory::terminal},
        {"Alacritty", "Alacritty", AppCategory::terminal},
        {"xterm", "XTerm", AppCategory::terminal},
        {"urxvt", "URxvt", AppCategory::terminal},
        {"org.gnome.Console", "kgx", AppCategory::terminal},
        {"md.obsidian.Obsidian", "obsidian", AppCategory::notes},
        {"net.cozic.joplin_desktop", "Joplin", AppCategory::notes},
        {"org.mozilla.Thunderbird", "thunderbird", AppCategory::email},
        {"org.gnome.Evolution", "evolution", AppCategory::email},
        {"org.gnome.Geary", "", AppCategory::email},
        {"signal", "Signal", AppCategory::messaging},
        {"org.telegram.desktop", "TelegramDesktop", AppCategory::messaging},
        {"im.riot.Riot", "Element", AppCategory::messaging},
        {"element", "Element", AppCategory::messaging},
        {"com.slack.Slack", "Slack", AppCategory::messaging},
        {"org.gnome.gnumeric", "", AppCategory::spreadsheet},
        {"org.gnome.Nautilus", "Files", AppCategory::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppContext::categorize(c.bundleId, c.name), c.expected)
            << c.bundleId << " / " << c.name << " gave "
            << toString(AppContext::categorize(c.bundleId, c.name));
    }
}

TEST(AppContext, CurrentReadsTheFrontmostApplication) {
    dovren::fakes::FakeWorkspace workspace;

    const AppContext none = AppContext::current(workspace);
    EXPECT_EQ(none.bundleIdentifier, "");
    EXPECT_EQ(none.appName, "Unknown");
    EXPECT_EQ(none.appCategory, AppCategory::unknown);

    workspace.frontmost = dovren::platform::RunningApplication{101, "org.kde.konsole", "Konsole"};
    const AppContext konsole = AppContext::current(workspace);
    EXPECT_EQ(konsole.bundleIdentifier, "org.kde.konsole");
    EXPECT_EQ(konsole.appName, "Konsole");
    EXPECT_EQ(konsole.appCategory, AppCategory::terminal);

    // No identifier: classified by the name alone.
    workspace.frontmost = dovren::platform::RunningApplication{102, std::nullopt, "nvim-qt vim"};
    const AppContext editor = AppContext::current(workspace);
    EXPECT_EQ(editor.bundleIdentifier, "");
    EXPECT_EQ(editor.appCategory, AppCategory::textEditor);

    workspace.frontmost = dovren::platform::RunningApplication{103, "firefox", std::nullopt};
    const AppContext browser = AppContext::current(workspace);
    EXPECT_EQ(browser.appName, "Unknown");
    EXPECT_EQ(browser.appCategory, AppCategory::browser);
}
