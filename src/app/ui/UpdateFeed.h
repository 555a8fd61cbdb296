#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovren {

// The newest release as the update feed announces it. The feed is one JSON object:
//   {"version": "1.3.0", "build": "130", "downloadPage": "https://...", "notes": "...",
//    "download": "https://.../dovren-1.3.0.tar.gz", "sha256": "<64 hexadecimal digits>"}
// "version" is required; the other fields may be missing. "download" is the release file itself
// and "sha256" its checksum, which the updater needs before it downloads anything.
struct UpdateFeedItem {
    std::string version;
    std::string build;
    std::string downloadPage;
    std::string notes;
    std::string download;
    std::string sha256;

    bool operator==(const UpdateFeedItem&) const = default;
};

// The item in a feed document, or nullopt when the document is not such an object.
std::optional<UpdateFeedItem> parseUpdateFeed(std::string_view document);

// Compares dotted version strings component by component: numbers numerically, other text by
// bytes, missing components as 0 ("1.2" equals "1.2.0"). A pre-release suffix after "-" sorts
// before the release itself ("1.2.0-beta" < "1.2.0"). Returns <0, 0 or >0.
int compareVersions(std::string_view a, std::string_view b);

// True when the feed's item is newer than the running version and build: a higher version, or
// the same version with a higher numeric build.
bool isNewerRelease(const UpdateFeedItem& item, std::string_view currentVersion,
                    std::string_view currentBuild);

}  // namespace dovren
