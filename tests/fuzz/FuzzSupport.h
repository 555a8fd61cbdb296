#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include <unicode/unistr.h>

#include "core/Task.h"

namespace dovren::fuzz {

// A folder of the run's own under the temporary folder, made on the first call, with HOME and
// the XDG folders pointed into it so that nothing the code under test stores reaches the user's
// files. Removed when the program ends (the path itself is never destroyed, so that it outlives
// every other static).
inline const std::filesystem::path& privateFolder() {
    static const auto* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dovren-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        const auto* made = new std::filesystem::path(pattern);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            std::filesystem::create_directories(*made / name);
            setenv(name, (*made / name).c_str(), 1);
        }
        return made;
    }();
    static const bool removedAtExit =
        std::atexit([] { std::filesystem::remove_all(privateFolder()); }) == 0;
    (void)removedAtExit;
    return *folder;
}

// A fresh, empty folder inside the private folder.
inline std::filesystem::path emptyFolder(const std::string& name) {
    const auto folder = privateFolder() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Sets the run up: the private folder, and no diagnostic lines from the code under test on
// std::cout and std::cerr (they would slow the run down and bury the fuzzer's own report, which
// libFuzzer and the sanitizers write to the file descriptor).
inline void startRun() {
    privateFolder();
    std::cerr.rdbuf(nullptr);
    std::cout.rdbuf(nullptr);
}

// The bytes as the recogniser hands text on: valid UTF-8, each ill-formed sequence replaced by
// U+FFFD.
inline std::string recognisedText(std::string_view bytes) {
    std::string text;
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), int32_t(bytes.size())))
        .toUTF8String(text);
    return text;
}

// The value of a task that must have finished without waiting (no scheduler runs here).
template <class T>
decltype(auto) finished(const core::Task<T>& task) {
    if (!task.isDone()) {
        std::abort();
    }
    return task.result();
}

}  // namespace dovren::fuzz
