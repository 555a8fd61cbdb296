/*
 * Compresses the text once in memory and compares the two sizes; a zlib failure gives 0, the same
 * as empty text.
 */
#include "whisper/CompressionRatio.h"

#include <zlib.h>

#include <vector>

namespace dovren::whisper {

float compressionRatio(std::string_view text) {
    if (text.empty()) {
        return 0.0f;
    }
    // Goes in as the buffer's capacity and comes back from compress2 as the bytes written.
    uLongf size = compressBound(uLong(text.size()));
    std::vector<Bytef> compressed(size);
    if (compress2(compressed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                  uLong(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK ||
        size == 0) {
        return 0.0f;
    }
    return float(text.size()) / float(size);
}

}  // namespace dovren::whisper
