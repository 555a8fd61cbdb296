/*
 * Thins out repeated system-log lines by counting them under a key without digits, until summarize
 * reports the counts and clears them.
 */
#include "speech/RepeatedLogLines.h"

#include <algorithm>
#include <cctype>

namespace dovren {

namespace {

// "took 9 ms" and "took 120 ms" both become "took  ms", however many digits they had.
std::string kindOf(std::string line) {
    std::erase_if(line, [](unsigned char c) { return std::isdigit(c) != 0; });
    return line;
}

}  // namespace

void RepeatedLogLines::sys(const std::string& line) {
    auto& seen = seen_[kindOf(line)];
    if (seen.count++ == 0) {
        seen.firstLine = line;
        log_.sys(line);
    }
}

void RepeatedLogLines::summarize() {
    for (const auto& [kind, seen] : seen_) {
        if (seen.count > 1) {
            log_.sys(
                formatted("%s: %ld times in this dictation", seen.firstLine.c_str(), seen.count));
        }
    }
    seen_.clear();
}

}  // namespace dovren
