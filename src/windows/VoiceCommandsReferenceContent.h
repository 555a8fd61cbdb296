#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dovren {

// One category of the hotkeys page's voice-command reference: each command's name with its
// example phrases as one display string.
struct ReferenceCategory {
    std::string title;
    std::vector<std::pair<std::string, std::string>> commands;
};

// The three categories, in display order.
const std::vector<ReferenceCategory>& voiceCommandsReference();

}  // namespace dovren
