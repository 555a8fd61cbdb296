#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dovren::core {

// The user's folders after the XDG base-directory rules: $XDG_CONFIG_HOME, $XDG_DATA_HOME,
// $XDG_STATE_HOME and $XDG_CACHE_HOME when set to an absolute path, else ~/.config,
// ~/.local/share, ~/.local/state and ~/.cache.
// The home folder is $HOME, else the password database's entry. Nothing falls back to a shared
// folder such as /tmp: without a home folder these return nullopt. Tests point the variables at
// a temporary folder. Folders are created with mode 0700 (and missing parents alike).
class Paths {
  public:
    static std::optional<std::filesystem::path> home();

    // $XDG_CONFIG_HOME/dovrena, created.
    static std::optional<std::filesystem::path> configDirectory();
    // The user-defaults document: configDirectory()/"defaults.json" (the folder is created).
    static std::optional<std::filesystem::path> defaultsFile();
    // Application Support "Dovrena": $XDG_DATA_HOME/Dovrena, created.
    static std::optional<std::filesystem::path> applicationSupport();
    // A folder inside Application Support, e.g. "learning" or "language_packs", created.
    static std::optional<std::filesystem::path> applicationSupportSubfolder(
        std::string_view relative);
    // The folder of what the application keeps about its own runs, such as its diagnostic log:
    // $XDG_STATE_HOME/Dovrena, created.
    static std::optional<std::filesystem::path> stateDirectory();
    // $XDG_CACHE_HOME/dovrena, created.
    static std::optional<std::filesystem::path> cacheDirectory();

    // A folder as the user would type it: "~/" for the home folder, with a trailing "/"
    // ("~/.local/share/Dovrena/models/").
    static std::string folderForDisplay(const std::filesystem::path& folder);

    // Creates the folder and its missing parents with the given mode; true when it exists as a
    // folder afterwards.
    static bool ensureDirectory(const std::filesystem::path& folder, mode_t mode = 0700);
};

}  // namespace dovren::core
