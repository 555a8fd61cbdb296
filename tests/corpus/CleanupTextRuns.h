// Runs lines through `cleanup_text`, the application's path after recognition, with a fresh
// profile whose settings hold a dictation language.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dovren::corpus {

inline std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The lines `cleanup_text` inserts for `spoken` in the category, with the language setting.
inline std::vector<std::string> inserted(const std::string& category, const std::string& language,
                                         const std::vector<std::string>& spoken) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "dovren-rows-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    fs::create_directories(folder / "config" / "dovrena");
    std::ofstream(folder / "config" / "dovrena" / "defaults.json")
        << R"({"DovrenaSettings": {"language": ")" << language << R"("}})";
    {
        std::ofstream in(folder / "in.txt");
        for (const auto& line : spoken) {
            in << line << '\n';
        }
    }
    const std::string command =
        "HOME=" + quoted(folder) + " XDG_CONFIG_HOME=" + quoted(folder / "config") +
        " XDG_DATA_HOME=" + quoted(folder / "data") + " " + quoted(DOVREN_CLEANUP_TEXT) +
        " --category " + category + " < " + quoted(folder / "in.txt") + " > " +
        quoted(folder / "out.txt") + " 2> " + quoted(folder / "log.txt");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> lines;
    std::ifstream out(folder / "out.txt");
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
    }
    std::error_code error;
    fs::remove_all(folder, error);
    return lines;
}

}  // namespace dovren::corpus
