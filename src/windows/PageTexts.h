#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Scheduler.h"
#include "records/DovrenaSettings.h"

namespace dovren {

// Texts of the Overview and Updates pages.

// "AUTO", "To EN", "Hindi Roman", ...
std::string languageSummary(const DovrenaSettings& settings);
// "Version 1.2 (34)"; none for an empty version (the Overview page then shows no line).
std::optional<std::string> overviewVersionLine(const std::string& version,
                                               const std::string& build);
std::string updatesVersionLine(const std::string& version, const std::string& build);
// "No update check yet." or "Last checked " and the date (medium) and time (short) in the
// user's locale.
std::string lastCheckedLine(const std::optional<core::WallTime>& lastCheck);
std::string feedLine(const std::optional<std::string>& feedURL);

// Date texts in the user's locale and time zone.
std::string mediumDateShortTime(core::WallTime time);
std::string longDate(core::WallTime time);
std::string shortTime(core::WallTime time);
// The time from `then` to `now` in words ("5 min. ago", "in 2 hr."), in the largest unit that
// fits.
std::string relativeTimeText(core::WallTime then, core::WallTime now);

// "%lld words" for every count (no singular form).
std::string wordCountText(std::int64_t count);

}  // namespace dovren
