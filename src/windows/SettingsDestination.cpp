/*
 * Gives the settings pages their titles and symbols and decides which of them a mode lists.
 * visibleDestinations holds the list per mode; normalizedDestination tests a page against it, and
 * settingsPathTo asks normalizedDestination in turn. Moving a page between the modes there
 * therefore changes the sidebar, the fallback and the hint paths together. The functions keep no
 * state.
 */
#include "windows/SettingsDestination.h"

#include <algorithm>

namespace dovren {

std::string_view destinationTitle(SettingsDestination destination) {
    switch (destination) {
        case SettingsDestination::overview:
            return "Overview";
        case SettingsDestination::dictation:
            return "Dictation";
        case SettingsDestination::aiCommands:
            return "AI & Commands";
        case SettingsDestination::hotkeys:
            return "Hotkeys";
        case SettingsDestination::vocabulary:
            return "Vocabulary";
        case SettingsDestination::updates:
            return "Updates";
    }
    // Reached only by a value outside the enum. Since the switch has no default label, a compiler
    // can warn when a new page lacks a case.
    return "Overview";
}

SymbolName destinationSymbol(SettingsDestination destination) {
    switch (destination) {
        case SettingsDestination::overview:
            return "rectangle.grid.2x2";
        case SettingsDestination::dictation:
            return "mic";
        case SettingsDestination::aiCommands:
            return "brain.head.profile";
        case SettingsDestination::hotkeys:
            return "keyboard";
        case SettingsDestination::vocabulary:
            return "doc.text.magnifyingglass";
        case SettingsDestination::updates:
            return "arrow.triangle.2.circlepath";
    }
    return "rectangle.grid.2x2";
}

SettingsDestination legacyTab(int index) {
    switch (index) {
        case 0:
            return SettingsDestination::dictation;
        case 1:
            return SettingsDestination::aiCommands;
        case 2:
            return SettingsDestination::hotkeys;
        case 3:
            return SettingsDestination::vocabulary;
        default:
            return SettingsDestination::overview;
    }
}

std::vector<SettingsDestination> visibleDestinations(UIComplexity mode) {
    if (mode == UIComplexity::powerUser) {
        return {kAllSettingsDestinations.begin(), kAllSettingsDestinations.end()};
    }
    // The overview has to stay in this list, because normalizedDestination falls back to it
    // without checking that the mode lists it.
    return {SettingsDestination::overview, SettingsDestination::dictation,
            SettingsDestination::updates};
}

std::string_view sidebarFooterText(UIComplexity mode) {
    return mode == UIComplexity::powerUser ? "Power mode shows every advanced control."
                                           : "Simple mode keeps daily controls visible.";
}

std::string_view complexityTitle(UIComplexity mode) {
    return mode == UIComplexity::powerUser ? "Power" : "Simple";
}

SettingsDestination normalizedDestination(SettingsDestination destination, UIComplexity mode) {
    const auto visible = visibleDestinations(mode);
    // In simple mode hotkeys is not found and becomes overview; in power mode it is returned
    // unchanged.
    return std::ranges::find(visible, destination) != visible.end() ? destination
                                                                    : SettingsDestination::overview;
}

std::string settingsPathTo(SettingsDestination destination) {
    std::string path = "Settings > ";
    // A page that simple mode would replace needs the extra step: aiCommands normalizes to
    // overview, which gives "Settings > Power > AI & Commands".
    if (normalizedDestination(destination, UIComplexity::simple) != destination) {
        path.append(complexityTitle(UIComplexity::powerUser)).append(" > ");
    }
    return path.append(destinationTitle(destination));
}

}  // namespace dovren
