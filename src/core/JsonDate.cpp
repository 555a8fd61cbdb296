/*
 * Converts between clock times and JSON numbers that count seconds from 2001, shifting by a fixed
 * offset from the 1970 epoch. Reading rejects what the clock cannot hold.
 */
#include "core/JsonDate.h"

#include <chrono>
#include <cmath>

namespace dovren::core {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970-01-01.
constexpr std::chrono::seconds referenceDateSinceUnixEpoch{978'307'200};

}  // namespace

double secondsSinceReferenceDate(WallTime time) {
    // Subtracting in whole clock ticks before converting to double avoids rounding a larger number
    // first. Times before 2001 come out negative.
    const auto sinceReference = time.time_since_epoch() - referenceDateSinceUnixEpoch;
    return std::chrono::duration<double>(sinceReference).count();
}

std::optional<WallTime> timeFromReferenceSeconds(double seconds) {
    if (!std::isfinite(seconds)) {
        return std::nullopt;
    }
    using Ticks = WallTime::duration;
    const double sinceUnix =
        seconds + std::chrono::duration<double>(referenceDateSinceUnixEpoch).count();
    // Stay well inside the clock's range (about ±292 years for nanosecond ticks).
    const double limit = std::chrono::duration<double>(Ticks::max()).count() / 2;
    // Half the range leaves room for the addition below, so it cannot overflow.
    if (std::fabs(sinceUnix) >= limit) {
        return std::nullopt;
    }
    // Rounds to the nearest tick, as a cast would cut the fraction off.
    const auto sinceReference = std::chrono::round<Ticks>(std::chrono::duration<double>(seconds));
    return WallTime(std::chrono::duration_cast<Ticks>(referenceDateSinceUnixEpoch) +
                    sinceReference);
}

nlohmann::json dateToJson(WallTime time) {
    return secondsSinceReferenceDate(time);
}

std::optional<WallTime> dateFromJson(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    return timeFromReferenceSeconds(value.get<double>());
}

}  // namespace dovren::core
