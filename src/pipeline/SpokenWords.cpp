#include "pipeline/SpokenWords.h"

#include <cctype>

namespace dovren::pipeline {

namespace {

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool opensWord(std::string_view line, std::size_t at) {
    return at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t';
}

// Where the written stretch that starts at `at` ends: after the quotation mark that closes the
// quote opened there, or the end of the line for a comment. `at` itself when nothing written
// starts there.
std::size_t writtenStretchEnd(std::string_view line, std::size_t at) {
    const char c = line[at];
    if ((c == '#' || line.substr(at).starts_with("//")) && opensWord(line, at)) {
        return line.size();
    }
    if (c != '"' && c != '\'' && c != '`') {
        return at;
    }
    if (at > 0 && at + 1 < line.size() && isWordCharacter(line[at - 1]) &&
        isWordCharacter(line[at + 1])) {
        return at;
    }
    const std::size_t close = line.find(c, at + 1);
    return close == std::string_view::npos ? at : close + 1;
}

}  // namespace

std::string applyToSpokenWords(const core::RegexTable& table, std::string_view line) {
    if (line.find_first_of("\"'`#/") == std::string_view::npos) {
        return table.apply(line);
    }
    std::string result;
    std::size_t spokenStart = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = writtenStretchEnd(line, at);
        if (end == at) {
            ++at;
            continue;
        }
        result += table.apply(line.substr(spokenStart, at - spokenStart));
        result.append(line.substr(at, end - at));
        spokenStart = at = end;
    }
    result += table.apply(line.substr(spokenStart));
    return result;
}

}  // namespace dovren::pipeline
