#pragma once

#include <string>
#include <string_view>

namespace dovren::platform {
class Workspace;
}

namespace dovren {

// A snapshot of the frontmost application and the coarse category derived from it. Never
// stored; every call of current() looks at the workspace afresh. On Linux the bundle identifier
// is the application's desktop id or WM_CLASS instance, and the name its WM_CLASS class or
// window title.
struct AppContext {
    enum class AppCategory {
        textEditor,
        wordProcessor,
        browser,
        terminal,
        notes,
        email,
        messaging,
        spreadsheet,
        presentation,
        unknown,
    };

    std::string bundleIdentifier;
    std::string appName = "Unknown";
    AppCategory appCategory = AppCategory::unknown;

    // The frontmost application as the workspace reports it; with none, an empty identifier,
    // the name "Unknown" and the category unknown.
    static AppContext current(platform::Workspace& workspace);

    // Keyword classification of the two strings: plain substrings of the lower-cased strings,
    // groups tried in a fixed order, the first group with a hit wins.
    static AppCategory categorize(std::string_view bundleId, std::string_view appName);
};

using AppCategory = AppContext::AppCategory;

// The case name ("textEditor", "email", ...), for log lines.
std::string_view toString(AppCategory category);

}  // namespace dovren
