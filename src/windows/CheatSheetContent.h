#pragma once

#include <string>
#include <utility>
#include <vector>

#include "records/HotkeyConfig.h"

namespace dovren {

// One category of the command cheat sheet: spoken commands with a one-line explanation each.
struct CheatSheetCategory {
    std::string title;
    std::vector<std::pair<std::string, std::string>> commands;
};

// The four categories, in display order.
const std::vector<CheatSheetCategory>& cheatSheetCategories();

// The footer tip, naming the command-mode key the user has.
std::string cheatSheetTip(const std::vector<HotkeyConfig>& hotkeys);

}  // namespace dovren
