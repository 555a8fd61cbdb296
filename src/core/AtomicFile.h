#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dovren::core {

// Whole-file reads and writes that never leave a half-written file behind.
class AtomicFile {
  public:
    enum class ReadStatus { ok, missing, failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::failed;
        std::string contents;  // only when ok
        std::string error;     // only when failed: why ("it is a folder", "Permission denied")
    };

    // Reads the whole file. missing: no such file; failed: it exists but cannot be read.
    static ReadResult read(const std::filesystem::path& file);

    // Replaces the file's content: writes a temporary file in the same folder with the given
    // mode, flushes it to disk, renames it over the file and flushes the folder. On any failure
    // the old content stays and the temporary file is removed; error (when given) then says why.
    // The folder must exist. A symbolic link at the path is replaced, never followed.
    static bool write(const std::filesystem::path& file, std::string_view contents,
                      mode_t mode = 0600, std::string* error = nullptr);

    // Copies a file that could not be read as expected to a free sibling name ("<name>.corrupt",
    // else "<name>.corrupt.1", "<name>.corrupt.2", ...) before anything overwrites it. Returns
    // the copy's path; nullopt when the file is missing or cannot be copied.
    static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file);
    // Writes contents to a free name made from base in the same way ("<base>", else
    // "<base>.1", ...), or gives the one that holds them already; nullopt when it cannot.
    static std::optional<std::filesystem::path> keepCopy(const std::string& base,
                                                         std::string_view contents);
};

}  // namespace dovren::core
