#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextRange.h"

namespace dovren::core {

// User-perceived characters: extended grapheme clusters by ICU's character break iterator.
// Counts and indices here are in grapheme clusters unless the name says otherwise.

std::size_t graphemeCount(std::string_view text);
// The byte ranges of every grapheme cluster, in order.
std::vector<TextRange> graphemeRanges(std::string_view text);
// The grapheme clusters as strings.
std::vector<std::string> graphemes(std::string_view text);
// Calls `visit` with each cluster and its byte range; stop early by returning false.
void forEachGrapheme(std::string_view text,
                     const std::function<bool(std::string_view, TextRange)>& visit);

// The first cluster, or "" for an empty text.
std::string_view firstGrapheme(std::string_view text);
// The last cluster, or "" for an empty text.
std::string_view lastGrapheme(std::string_view text);
// The first `count` clusters (all of them when there are fewer).
std::string_view prefixGraphemes(std::string_view text, std::size_t count);
// The last `count` clusters (all of them when there are fewer).
std::string_view suffixGraphemes(std::string_view text, std::size_t count);
// The text without its first `count` clusters ("" when there are fewer).
std::string_view dropFirstGraphemes(std::string_view text, std::size_t count);
// The text without its last `count` clusters ("" when there are fewer).
std::string_view dropLastGraphemes(std::string_view text, std::size_t count);
// Number of clusters before byte offset `byteOffset` (an offset inside a cluster counts it).
std::size_t graphemeIndexOfByte(std::string_view text, std::size_t byteOffset);
// True when `byteOffset` is a cluster boundary (0 and the text's end are boundaries).
bool isGraphemeBoundary(std::string_view text, std::size_t byteOffset);

}  // namespace dovren::core
