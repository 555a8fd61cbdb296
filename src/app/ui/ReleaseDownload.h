#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/ui/UpdateFeed.h"
#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/HttpClient.h"

namespace dovren {

// What became of downloading a release file: where it lies, or why there is none.
struct ReleaseDownload {
    std::optional<std::filesystem::path> file;
    std::string failure;
};

// The largest release file the updater takes.
inline constexpr std::size_t kMaxReleaseBytes = std::size_t(1) << 30;

// The user's download folder (XDG_DOWNLOAD_DIR, else ~/Downloads).
std::filesystem::path userDownloadFolder();

// Downloads the release file the feed item names into `folder`, over HTTPS only and only when the
// item carries a SHA-256 checksum: the file is kept only when its checksum matches, is never made
// executable, and is never opened, run or installed. A file of that name that already holds the
// release is kept as it is; one with other contents keeps its place and the release gets a
// numbered name beside it.
core::Task<ReleaseDownload> downloadRelease(platform::HttpClient& http, core::Scheduler& scheduler,
                                            UpdateFeedItem item, std::filesystem::path folder);

}  // namespace dovren
