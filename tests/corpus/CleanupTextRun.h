// Runs lines through bench/cleanup_text, the application's path after recognition, with a fresh
// profile whose settings hold the dictation language.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace dovren {

inline std::string quotedPath(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The lines `cleanup_text` inserts for `spoken` in the category, with the language setting.
inline std::vector<std::string> insertedByCleanup(const std::string& category,
                                                  const std::string& language,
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
        "HOME=" + quotedPath(folder) + " XDG_CONFIG_HOME=" + quotedPath(folder / "config") +
        " XDG_DATA_HOME=" + quotedPath(folder / "data") + " " + quotedPath(DOVREN_CLEANUP_TEXT) +
        " --category " + category + " < " + quotedPath(folder / "in.txt") + " > " +
        quotedPath(folder / "out.txt") + " 2> " + quotedPath(folder / "log.txt");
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

// A line as the recogniser gives it and the text the application inserts for it, in a category
// with a "language" setting.
struct CleanupRow {
    const char* category;
    const char* language;
    const char* spoken;
    const char* inserted;
};

// Every row comes out as written, each category and language run once through `cleanup_text`.
inline void expectRowsComeOutAsWritten(std::span<const CleanupRow> rows) {
    std::map<std::pair<std::string, std::string>, std::vector<const CleanupRow*>> groups;
    for (const auto& row : rows) {
        groups[{row.category, row.language}].push_back(&row);
    }
    for (const auto& [key, members] : groups) {
        std::vector<std::string> spoken;
        for (const auto* row : members) {
            spoken.emplace_back(row->spoken);
        }
        const auto lines = insertedByCleanup(key.first, key.second, spoken);
        ASSERT_EQ(lines.size(), members.size()) << key.first << " " << key.second;
        for (std::size_t i = 0; i < members.size(); ++i) {
            EXPECT_EQ(lines[i], members[i]->inserted)
                << key.first << ", " << key.second << ": \"" << members[i]->spoken << '"';
        }
    }
}

}  // namespace dovren
