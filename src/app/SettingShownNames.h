#pragma once

#include <string_view>

namespace dovren {

// The name the settings window shows for a stored setting (a key of the settings record), for
// telling the user about it; a plain description for the few the window does not show, and the
// key itself for one the record does not have.
std::string_view settingShownName(std::string_view key);

}  // namespace dovren
