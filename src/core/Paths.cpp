/*
 * Finds the program's per-user folders and creates them when asked for. Each lookup takes its base
 * from an environment variable or, failing that, from a path under the home folder, appends the
 * program's own folder name and hands the result to ensureDirectory. A nullopt from any step goes
 * through to the caller. Nothing is cached, so a changed environment shows in the next call.
 */
#include "core/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace dovren::core {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::optional<std::filesystem::path> xdgBase(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') {
        return std::filesystem::path(value);
    }
    const auto home = Paths::home();
    if (!home) {
        return std::nullopt;
    }
    return *home / underHome;
}

std::optional<std::filesystem::path> created(std::optional<std::filesystem::path> folder) {
    if (!folder || !Paths::ensureDirectory(*folder)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

std::optional<std::filesystem::path> Paths::home() {
    if (const char* value = std::getenv("HOME"); value && value[0] == '/') {
        return std::filesystem::path(value);
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked.
    // pw_dir may point into buffer, and the returned path copies it before buffer is freed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/') {
        return std::filesystem::path(result->pw_dir);
    }
    return std::nullopt;
}

std::string Paths::folderForDisplay(const std::filesystem::path& folder) {
    std::string shown = folder.lexically_normal().string();
    if (const auto home = Paths::home()) {
        const auto relative = folder.lexically_normal().lexically_relative(*home);
        // With home /home/u, /home/u/docs is shown as ~/docs/, and home itself, whose relative
        // path is ".", as ~/. For /srv the relative path is ../../srv, so it stays /srv/.
        if (!relative.empty() && *relative.begin() != "..") {
            shown = relative == "." ? "~" : "~/" + relative.string();
        }
    }
    if (!shown.ends_with('/')) {
        shown += '/';
    }
    return shown;
}

std::optional<std::filesystem::path> Paths::configDirectory() {
    auto base = xdgBase("XDG_CONFIG_HOME", ".config");
    return created(base ? std::optional(*base / "dovrena") : std::nullopt);
}

// Creates the folder but not the file, so the path returned may name a file that does not exist
// yet.
std::optional<std::filesystem::path> Paths::defaultsFile() {
    const auto folder = configDirectory();
    return folder ? std::optional(*folder / "defaults.json") : std::nullopt;
}

std::optional<std::filesystem::path> Paths::applicationSupport() {
    auto base = xdgBase("XDG_DATA_HOME", ".local/share");
    return created(base ? std::optional(*base / "Dovrena") : std::nullopt);
}

std::optional<std::filesystem::path> Paths::applicationSupportSubfolder(std::string_view relative) {
    const std::filesystem::path sub(relative);
    // Only a plain relative path stays inside the folder.
    if (sub.empty() || sub.is_absolute()) {
        return std::nullopt;
    }
    // A ".." is refused wherever it stands, even in a/../b, which would end up inside.
    for (const auto& part : sub) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    const auto root = applicationSupport();
    return created(root ? std::optional(*root / sub) : std::nullopt);
}

std::optional<std::filesystem::path> Paths::stateDirectory() {
    auto base = xdgBase("XDG_STATE_HOME", ".local/state");
    return created(base ? std::optional(*base / "Dovrena") : std::nullopt);
}

std::optional<std::filesystem::path> Paths::cacheDirectory() {
    auto base = xdgBase("XDG_CACHE_HOME", ".cache");
    return created(base ? std::optional(*base / "dovrena") : std::nullopt);
}

bool Paths::ensureDirectory(const std::filesystem::path& folder, mode_t mode) {
    if (folder.empty()) {
        return false;
    }
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        // Parents come first: for /a/b this tries /, /a and /a/b. EEXIST is also the answer for a
        // plain file, so the stat below decides whether the folder is a directory.
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace dovren::core
