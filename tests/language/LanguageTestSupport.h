/*
 * Gives the language tests files, log lines and time that they control themselves. The log and
 * clock helpers hand out callables that point back at the helper, so a component under test must
 * not call them after the helper is gone.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Task.h"
#include "fakes/FinishedTask.h"

namespace dovren::testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        // The process id and a random number keep test processes running at the same time out of
        // each other's folders.
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("dovren-language-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code error;
        // A test may have taken away its folder's permissions, which would block the removal. The
        // error_code overloads report failure without throwing, as a destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the same folder a second time, while the other still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, std::string_view contents) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << contents;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects the lines a component logs.
struct LogLines {
    std::vector<std::string> lines;
    auto sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

// A clock that the test moves by hand.
struct ManualClock {
    std::chrono::system_clock::time_point now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    auto function() {
        // Reads now at each call, so moving the clock also affects components built earlier.
        return [this] { return now; };
    }
};

}  // namespace dovren::testing_support
