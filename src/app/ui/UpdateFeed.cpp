/*
 * Reads a JSON update feed and decides whether the release it names is newer than the running one.
 * parseUpdateFeed yields an item only if the document is an object with a version; isNewerRelease
 * then ranks the versions with compareVersions and turns to the build numbers when they are equal.
 * Versions are compared part by part, as numbers where possible, so "1.10" ranks above "1.9".
 */
#include "app/ui/UpdateFeed.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonText.h"

namespace dovren {

namespace {

// A missing field and one that is not a string both read as empty, so a build written as a bare
// number counts as absent.
std::string stringField(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        // On the last part end is npos, and substr cuts the oversized length to what is left.
        // Empty text gives one empty part.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits that fit 64 bits: "", "-1" and "12a" all give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

int compareComponent(std::string_view a, std::string_view b) {
    const auto left = number(a.empty() ? "0" : a);
    const auto right = number(b.empty() ? "0" : b);
    if (left && right) {
        return *left < *right ? -1 : (*left > *right ? 1 : 0);
    }
    if (left || right) {
        return left ? 1 : -1;  // a number ranks above text such as "rc"
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareDotted(std::string_view a, std::string_view b) {
    const auto left = split(a, '.');
    const auto right = split(b, '.');
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        // The shorter version is filled up with zeros, so "1.2" equals "1.2.0".
        const auto x = i < left.size() ? left[i] : std::string_view("0");
        const auto y = i < right.size() ? right[i] : std::string_view("0");
        if (const int order = compareComponent(x, y); order != 0) {
            return order;
        }
    }
    return 0;
}

}  // namespace

std::optional<UpdateFeedItem> parseUpdateFeed(std::string_view document) {
    const auto parsed = core::parseJson(document);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const auto& json = *parsed;
    UpdateFeedItem item{stringField(json, "version"),      stringField(json, "build"),
                        stringField(json, "downloadPage"), stringField(json, "notes"),
                        stringField(json, "download"),     stringField(json, "sha256")};
    if (item.version.empty()) {
        return std::nullopt;
    }
    return item;
}

int compareVersions(std::string_view a, std::string_view b) {
    // Splits at the first dash: "1.2.0-rc.1" gives "1.2.0" and "rc.1", and a version without a
    // dash gives an empty second part.
    const auto splitRelease = [](std::string_view v) {
        const auto dash = v.find('-');
        return std::pair(v.substr(0, dash),
                         dash == std::string_view::npos ? std::string_view() : v.substr(dash + 1));
    };
    const auto [releaseA, preA] = splitRelease(a);
    const auto [releaseB, preB] = splitRelease(b);
    if (const int order = compareDotted(releaseA, releaseB); order != 0) {
        return order;
    }
    // With equal release numbers the one without a suffix is newer: "1.2.0" ranks above
    // "1.2.0-rc.1". Two suffixes go on to the dotted comparison, where "rc.10" ranks above "rc.2".
    if (preA.empty() || preB.empty()) {
        return preA.empty() == preB.empty() ? 0 : (preA.empty() ? 1 : -1);
    }
    return compareDotted(preA, preB);
}

bool isNewerRelease(const UpdateFeedItem& item, std::string_view currentVersion,
                    std::string_view currentBuild) {
    const int order = compareVersions(item.version, currentVersion);
    if (order != 0) {
        return order > 0;
    }
    const auto feedBuild = number(item.build);
    const auto runningBuild = number(currentBuild);
    // If either build is not a plain number, the release does not count as newer.
    return feedBuild && runningBuild && *feedBuild > *runningBuild;
}

}  // namespace dovren
