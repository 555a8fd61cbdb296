#pragma once

#include <string>
#include <vector>

#include "records/HotkeyConfig.h"
#include "windows/SymbolName.h"

namespace dovren {

// One page of the onboarding tour.
struct OnboardingPage {
    std::string title;
    std::string subtitle;
    SymbolName icon;
    // A named colour: "blue", "orange", "purple", "yellow".
    std::string color;
    std::vector<std::string> features;

    // The four pages; the texts name the keys of the given (live) hotkey list.
    static std::vector<OnboardingPage> tour(const std::vector<HotkeyConfig>& hotkeys);
};

}  // namespace dovren
