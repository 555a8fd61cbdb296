/*
 * Fetches a release file into a folder and keeps it only when its SHA-256 equals the one in the
 * feed. The feed item is checked first, then a file already in place is hashed, and only then does
 * a download start. The download goes to a staging file that is hashed, given its permissions and
 * renamed to a free name. Refusals and HTTP errors come back as text in the result.
 */
#include "app/ui/ReleaseDownload.h"

#include <QStandardPaths>
#include <algorithm>
#include <cctype>

#include "core/Uuid.h"
#include "speech/Sha256.h"

namespace dovren {
namespace {

// A SHA-256 digest is 32 bytes, so 64 hex digits. The cast matters because isxdigit is undefined
// for negative char values.
bool isSha256Hex(const std::string& text) {
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// Digests are compared as text, so upper-case digits from the feed have to be folded first.
std::string lowercase(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) {
        return char(std::tolower(static_cast<unsigned char>(c)));
    });
    return text;
}

// The last segment of the address's path, when it makes a plain file name.
std::optional<std::string> fileNameOf(const std::string& url) {
    const auto afterScheme = url.find("://");
    const auto pathStart = url.find('/', afterScheme == std::string::npos ? 0 : afterScheme + 3);
    if (pathStart == std::string::npos) {
        return std::nullopt;
    }
    // Without a query or fragment the search returns npos, and the oversized length makes substr
    // take the rest.
    const auto path = url.substr(pathStart, url.find_first_of("?#", pathStart) - pathStart);
    const auto name = path.substr(path.rfind('/') + 1);
    const bool plain = std::ranges::all_of(name, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' ||
               c == '_' || c == '+';
    });
    // Refusing a leading dot rules out "." and ".." as well as hidden files; percent escapes
    // already failed the character test.
    if (name.empty() || !plain || name.front() == '.') {
        return std::nullopt;
    }
    return name;
}

// `name`, or "stem-2.ext", "stem-3.ext", ... when a file of that name is there already (".tar.gz"
// and the like count as one extension).
std::filesystem::path freeName(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path stem = std::filesystem::path(name).stem();
    std::string extension = std::filesystem::path(name).extension().string();
    // For "app-1.2.tar.gz" the first split gives "app-1.2.tar" and ".gz"; this makes it "app-1.2"
    // and ".tar.gz", so the next name is "app-1.2-2.tar.gz".
    if (stem.extension() == ".tar") {
        extension = ".tar" + extension;
        stem = stem.stem();
    }
    std::filesystem::path candidate = folder / name;
    for (int n = 2; std::filesystem::exists(candidate); ++n) {
        candidate = folder / (stem.string() + "-" + std::to_string(n) + extension);
    }
    return candidate;
}

void removeQuietly(const std::filesystem::path& file) {
    // The error_code overload does not throw, so a failed cleanup cannot replace the failure being
    // reported.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace

std::filesystem::path userDownloadFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString();
}

core::Task<ReleaseDownload> downloadRelease(platform::HttpClient& http, core::Scheduler& scheduler,
                                            UpdateFeedItem item, std::filesystem::path folder) {
    if (item.download.empty()) {
        co_return ReleaseDownload{std::nullopt, "The update feed names no release file."};
    }
    if (!isSha256Hex(item.sha256)) {
        co_return ReleaseDownload{
            std::nullopt,
            "The update feed gives no SHA-256 checksum for the release file, so it was not "
            "downloaded."};
    }
    const auto name = fileNameOf(item.download);
    if (!item.download.starts_with("https://") || !name) {
        co_return ReleaseDownload{std::nullopt,
                                  "The release file's address is not an https address of a file."};
    }
    const std::string expected = lowercase(item.sha256);
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    // A file of that name that already holds the release needs no second copy.
    const auto existing = folder / *name;
    // Hashing reads the whole file, so it runs on a worker while this coroutine waits.
    auto hashingExisting = core::onWorker(scheduler, [existing] { return sha256OfFile(existing); });
    if (co_await hashingExisting == expected) {
        co_return ReleaseDownload{existing, ""};
    }

    // The random part keeps simultaneous downloads apart, and staging in the target folder lets
    // the final step be a plain rename.
    const auto staging = folder / ("." + *name + "." + core::Uuid::random().toString() + ".part");
    platform::HttpRequest request;
    request.url = item.download;
    request.timeout = std::chrono::hours(1);
    request.maxResponseBytes = kMaxReleaseBytes;
    std::optional<platform::HttpResponse> response;
    std::string failure;
    try {
        response = co_await http.download(std::move(request), staging);
    } catch (const platform::HttpError& error) {
        failure = error.what();
    }
    // Without a response the text comes from the caught error; with another status the body is not
    // the release, so whatever was staged is removed.
    if (!response || response->statusCode != 200) {
        removeQuietly(staging);
        co_return ReleaseDownload{
            std::nullopt,
            "The release file could not be downloaded (" +
                (response ? "status " + std::to_string(response->statusCode) : failure) + ")."};
    }
    // A named awaiter: GCC 12 destroys a lambda temporary inside co_await twice.
    auto hashing = core::onWorker(scheduler, [staging] { return sha256OfFile(staging); });
    const auto digest = co_await hashing;
    if (digest != expected) {
        removeQuietly(staging);
        co_return ReleaseDownload{std::nullopt,
                                  "The downloaded release file did not match the SHA-256 "
                                  "checksum in the update feed and was deleted."};
    }
    using std::filesystem::perms;
    // Chosen only after the checksum matched, so a file of other contents under the plain name
    // stays and the release becomes, say, "app-2.zip".
    const auto destination = freeName(folder, *name);
    std::error_code error;
    // Sets mode 0644, without execute bits, before the rename, so the file never appears under its
    // final name with other permissions.
    std::filesystem::permissions(
        staging, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
        error);
    // Skipped when the permissions could not be set, so the one check below covers both steps.
    if (!error) {
        std::filesystem::rename(staging, destination, error);
    }
    if (error) {
        removeQuietly(staging);
        co_return ReleaseDownload{std::nullopt,
                                  "The release file could not be stored: " + error.message() + "."};
    }
    co_return ReleaseDownload{destination, ""};
}

}  // namespace dovren
