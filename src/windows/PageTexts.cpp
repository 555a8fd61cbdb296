/*
 * Turns settings, versions, times and counts into the short texts shown on the settings pages. The
 * functions keep no state and take all their input as arguments, apart from ICU's default locale
 * and time zone, which shape the dates. The absolute date functions differ only in the styles they
 * pass to formatDate, while relative times pick their own unit first. When ICU fails, the result
 * is an empty string, not an exception.
 */
#include "windows/PageTexts.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "core/TextCase.h"

namespace dovren {
namespace {

// ICU counts time as milliseconds since 1970 in a double; the cast drops anything finer than a
// millisecond.
UDate toUDate(core::WallTime time) {
    return static_cast<UDate>(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string formatDate(core::WallTime time, icu::DateFormat::EStyle dateStyle,
                       icu::DateFormat::EStyle timeStyle) {
    std::unique_ptr<icu::DateFormat> format;
    // kNone means that part is left out, and each case has its own ICU factory. The factories
    // return a new object, which the unique_ptr takes over, or null on failure.
    if (dateStyle == icu::DateFormat::kNone) {
        format.reset(icu::DateFormat::createTimeInstance(timeStyle));
    } else if (timeStyle == icu::DateFormat::kNone) {
        format.reset(icu::DateFormat::createDateInstance(dateStyle));
    } else {
        format.reset(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle));
    }
    if (!format) {
        return {};
    }
    icu::UnicodeString text;
    format->format(toUDate(time), text);
    return toUtf8(text);
}

}  // namespace

std::string languageSummary(const DovrenaSettings& settings) {
    switch (settings.transcriptionMode) {
        case TranscriptionMode::native:
            return core::toUpper(settings.language);
        case TranscriptionMode::translation:
            return "To EN";
        case TranscriptionMode::codeSwitch:
            // Leaves the switch without a result, so only this mode goes on to the spoken style
            // below.
            break;
    }
    switch (settings.asItIsSpokenStyle) {
        case AsItIsSpokenStyle::autoMixed:
            return "Auto / Mixed";
        case AsItIsSpokenStyle::english:
            return "English";
        case AsItIsSpokenStyle::hinglish:
            return "Hinglish";
        case AsItIsSpokenStyle::hindiRoman:
            return "Hindi Roman";
    }
    // Reached only by a value outside the listed styles.
    return "Auto / Mixed";
}

std::optional<std::string> overviewVersionLine(const std::string& version,
                                               const std::string& build) {
    // An empty version means there is nothing to show, so the caller gets no line. Version "1.2"
    // with build "34" gives "Version 1.2 (34)".
    if (version.empty()) {
        return std::nullopt;
    }
    return updatesVersionLine(version, build);
}

std::string updatesVersionLine(const std::string& version, const std::string& build) {
    return "Version " + version + " (" + build + ")";
}

std::string lastCheckedLine(const std::optional<core::WallTime>& lastCheck) {
    if (!lastCheck) {
        return "No update check yet.";
    }
    return "Last checked " + mediumDateShortTime(*lastCheck);
}

std::string feedLine(const std::optional<std::string>& feedURL) {
    return feedURL ? *feedURL : "Update feed is not configured.";
}

std::string mediumDateShortTime(core::WallTime time) {
    return formatDate(time, icu::DateFormat::kMedium, icu::DateFormat::kShort);
}

std::string longDate(core::WallTime time) {
    return formatDate(time, icu::DateFormat::kLong, icu::DateFormat::kNone);
}

std::string shortTime(core::WallTime time) {
    return formatDate(time, icu::DateFormat::kNone, icu::DateFormat::kShort);
}

std::string relativeTimeText(core::WallTime then, core::WallTime now) {
    // Negative for a time in the past; the sign is kept through the division and tells ICU the
    // direction.
    const double seconds = std::chrono::duration<double>(then - now).count();
    const double magnitude = std::fabs(seconds);
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // Ordered from largest to smallest, because the first unit that fits is used. Months count as
    // 30 days and years as 365, so 364 days give 12 months.
    static constexpr Unit kUnits[] = {
        {365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH},
        {7.0 * 86400, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
        {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE},
    };
    double amount = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& candidate : kUnits) {
        if (magnitude >= candidate.seconds) {
            // Cuts toward zero: 90 minutes ago is -5400 seconds, the hour fits, and -1.5 becomes
            // -1, one hour ago.
            amount = std::trunc(seconds / candidate.seconds);
            unit = candidate.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), nullptr, UDAT_STYLE_SHORT,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) {
        return {};
    }
    icu::UnicodeString text;
    // ICU reads the sign of a zero, so negative zero words a difference of under a second as past,
    // even if it lies slightly ahead.
    formatter.formatNumeric(amount == 0 ? -0.0 : amount, unit, text, status);
    return U_FAILURE(status) ? std::string() : toUtf8(text);
}

std::string wordCountText(std::int64_t count) {
    return std::to_string(count) + " words";
}

}  // namespace dovren
