#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "core/Scheduler.h"

namespace dovren::core {

// Stored dates are seconds since 2001-01-01 00:00:00 UTC, as a JSON number with fraction.

// Seconds since 2001-01-01 00:00:00 UTC.
double secondsSinceReferenceDate(WallTime time);
// The time that many seconds after 2001-01-01 00:00:00 UTC; nullopt for NaN, infinity or a value
// outside the clock's range.
std::optional<WallTime> timeFromReferenceSeconds(double seconds);

// The JSON number for a date.
nlohmann::json dateToJson(WallTime time);
// The date in a JSON number; nullopt for anything else (strings, null, booleans).
std::optional<WallTime> dateFromJson(const nlohmann::json& value);

}  // namespace dovren::core
