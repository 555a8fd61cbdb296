#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/DovrenaSettings.h"
#include "windows/SymbolName.h"

namespace dovren {

// The pages of the settings window, in sidebar order.
enum class SettingsDestination {
    overview = 0,
    dictation,
    aiCommands,
    hotkeys,
    vocabulary,
    updates
};

inline constexpr std::array<SettingsDestination, 6> kAllSettingsDestinations = {
    SettingsDestination::overview, SettingsDestination::dictation,  SettingsDestination::aiCommands,
    SettingsDestination::hotkeys,  SettingsDestination::vocabulary, SettingsDestination::updates};

std::string_view destinationTitle(SettingsDestination destination);
// The symbol name of the sidebar row.
SymbolName destinationSymbol(SettingsDestination destination);

// A numeric tab index as the application passes it: 0 dictation, 1 AI & commands, 2 hotkeys,
// 3 vocabulary, anything else the overview.
SettingsDestination legacyTab(int index);

// The pages listed for the mode.
std::vector<SettingsDestination> visibleDestinations(UIComplexity mode);
std::string_view sidebarFooterText(UIComplexity mode);
// The mode switch's segment title: "Simple", "Power".
std::string_view complexityTitle(UIComplexity mode);

// The destination to show: the given one when the mode lists it, else the overview.
SettingsDestination normalizedDestination(SettingsDestination destination, UIComplexity mode);

// The way to the page as a hint names it, reachable from the default simple mode: "Settings >
// Dictation", or "Settings > Power > Hotkeys" for a page only the power mode lists.
std::string settingsPathTo(SettingsDestination destination);

}  // namespace dovren
