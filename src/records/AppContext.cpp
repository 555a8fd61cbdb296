#include "records/AppContext.h"

#include <array>
#include <utility>
#include <vector>

#include "core/TextCase.h"
#include "platform/Workspace.h"

namespace dovren {
namespace {

struct KeywordGroup {
    AppCategory category;
    std::vector<std::string_view> bundleKeywords;
    std::vector<std::string_view> nameKeywords;
};

// Tried in this order; the first group with a keyword inside the lower-cased bundle identifier
// (or, for the editors only, the name) decides. Each group lists the original keywords first,
// then the desktop ids and WM_CLASS names of the same kinds of Linux applications.
const std::array<KeywordGroup, 9> kGroups = {{
    // One editor reports just "code" as its window class; as an identifier keyword that would
    // also hit identifiers such as "com.googlecode.iterm2", so it is tested on the name.
    {AppCategory::textEditor,
     {"vscode", "visual-studio", "sublime", "atom", "jetbrains", "xcode", "textmate", "bbedit",
      "nova", "cursor", "visualstudio", "code-oss", "codium", "geany", "nvim"},
     {"vim", "neovim", "emacs", "code"}},
    // Plain-text editors hold prose as often as code, so they are documents: what is dictated
    // into them is written as sentences, never as operators.
    {AppCategory::wordProcessor,
     {"pages", "word", "google docs", "libreoffice", "openoffice", "gedit", "kate", "kwrite",
      "mousepad", "pluma", "texteditor", "text-editor", "featherpad", "leafpad"},
     {}},
    {AppCategory::browser,
     {"safari", "chrome", "firefox", "brave", "arc", "edge", "opera", "chromium", "epiphany",
      "vivaldi", "falkon", "librewolf", "qutebrowser", "konqueror"},
     {}},
    {AppCategory::terminal,
     {"terminal", "iterm", "warp", "alacritty", "kitty", "hyper", "konsole", "xterm", "rxvt",
      "terminator", "tilix", "wezterm", "guake", "yakuake", "tilda", "kgx", "console", "ptyxis",
      "st-256color"},
     {}},
    {AppCategory::notes,
     {"notes", "notion", "obsidian", "bear", "evernote", "onenote", "craft", "ulysses", "joplin",
      "simplenote", "logseq", "bijiben", "cherrytree", "trilium"},
     {}},
    {AppCategory::email,
     {"mail", "outlook", "spark", "airmail", "thunderbird", "betterbird", "evolution", "geary"},
     {}},
    {AppCategory::messaging,
     {"slack", "discord", "messages", "telegram", "whatsapp", "teams", "signal", "element", "riot",
      "skype", "pidgin", "hexchat", "mattermost", "zulip", "fractal"},
     {}},
    {AppCategory::spreadsheet, {"numbers", "excel", "sheets", "gnumeric"}, {}},
    {AppCategory::presentation, {"keynote", "powerpoint", "slides"}, {}},
}};

// On Linux one office suite names its component in the window class and desktop id; the
// component decides before the suite's own keyword in the word-processor group would.
constexpr std::array<std::pair<std::string_view, AppCategory>, 4> kOfficeComponents = {{
    {"libreoffice-calc", AppCategory::spreadsheet},
    {"libreoffice.calc", AppCategory::spreadsheet},
    {"libreoffice-impress", AppCategory::presentation},
    {"libreoffice.impress", AppCategory::presentation},
}};

bool containsAny(std::string_view text, const std::vector<std::string_view>& keywords) {
    for (const auto keyword : keywords) {
        if (text.find(keyword) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

AppContext AppContext::current(platform::Workspace& workspace) {
    const auto frontmost = workspace.frontmostApplication();
    if (!frontmost) {
        return AppContext{};
    }
    AppContext context;
    context.bundleIdentifier = frontmost->bundleIdentifier.value_or("");
    context.appName = frontmost->localizedName.value_or("Unknown");
    context.appCategory = categorize(context.bundleIdentifier, context.appName);
    return context;
}

AppCategory AppContext::categorize(std::string_view bundleId, std::string_view appName) {
    const std::string bundle = core::toLower(bundleId);
    const std::string name = core::toLower(appName);
    for (const auto& [component, category] : kOfficeComponents) {
        if (bundle.find(component) != std::string::npos) {
            return category;
        }
    }
    for (const auto& group : kGroups) {
        if (containsAny(bundle, group.bundleKeywords) || containsAny(name, group.nameKeywords)) {
            return group.category;
        }
    }
    return AppCategory::unknown;
}

std::string_view toString(AppCategory category) {
    switch (category) {
        case AppCategory::textEditor:
            return "textEditor";
        case AppCategory::wordProcessor:
            return "wordProcessor";
        case AppCategory::browser:
            return "browser";
        case AppCategory::terminal:
            return "terminal";
        case AppCategory::notes:
            return "notes";
        case AppCategory::email:
            return "email";
        case AppCategory::messaging:
            return "messaging";
        case AppCategory::spreadsheet:
            return "spreadsheet";
        case AppCategory::presentation:
            return "presentation";
        case AppCategory::unknown:
            return "unknown";
    }
    return "unknown";
}

}  // namespace dovren
