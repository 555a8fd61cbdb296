#pragma once

// Reading the phrasing tables of phrasings/ (one case a line, fields separated by tabs, lines
// opened by "#" and empty lines left out) and writing a parse as their rows do.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/VoiceCommandParser.h"

namespace dovren::testing_tables {

inline const std::filesystem::path kPhrasings = DOVREN_PHRASINGS_DIR;

inline std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && !line.starts_with('#')) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The pieces of a line at each tab, empty pieces kept.
inline std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

// "type<TAB>argument" of the parse, "none<TAB>" for no command.
inline std::string outcomeOf(VoiceCommandParser& parser, const std::string& spoken) {
    const auto parsed = parser.parse(spoken);
    return parsed ? std::string(rawValue(parsed->type)) + "\t" + parsed->argument.value_or("")
                  : "none\t";
}

}  // namespace dovren::testing_tables
