#pragma once

#include <string>
#include <vector>

#include "core/TextRange.h"

namespace dovren::fakes {

// The plain word splitting the language fakes use: a word is a run of ASCII letters, digits,
// apostrophes and non-ASCII bytes.
inline std::vector<core::TextRange> fakeWordRanges(const std::string& text) {
    auto isWordByte = [](unsigned char c) {
        return c >= 0x80 || c == '\'' || (c >= '0' && c <= '9') ||
               ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    };
    std::vector<core::TextRange> ranges;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWordByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const auto begin = i;
        while (i < text.size() && isWordByte(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        ranges.push_back({begin, i});
    }
    return ranges;
}

inline std::string fakeLowercase(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace dovren::fakes
