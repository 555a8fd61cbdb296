#pragma once

#include <string_view>

namespace dovren::whisper {

// Length of the text over the length of its zlib compression (default level): high for text
// that repeats itself, as a decoder stuck in a loop produces. 0 for empty text.
float compressionRatio(std::string_view text);

}  // namespace dovren::whisper
