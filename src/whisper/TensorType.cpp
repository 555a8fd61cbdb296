/*
 * Maps stored type codes to element types and gives the block sizes from which rowBytes() works
 * out how much data a tensor row occupies.
 */
#include "whisper/TensorType.h"

namespace dovren::whisper {

// Codes 4 and 5 fall in a gap and are refused like any other unlisted number; ModelFile::parse()
// turns the empty result into an error.
std::optional<TensorType> tensorTypeFromCode(std::int32_t code) {
    switch (code) {
        case 0:
            return TensorType::f32;
        case 1:
            return TensorType::f16;
        case 2:
            return TensorType::q4_0;
        case 3:
            return TensorType::q4_1;
        case 6:
            return TensorType::q5_0;
        case 7:
            return TensorType::q5_1;
        case 8:
            return TensorType::q8_0;
        default:
            return std::nullopt;
    }
}

std::string_view tensorTypeName(TensorType type) {
    switch (type) {
        case TensorType::f32:
            return "f32";
        case TensorType::f16:
            return "f16";
        case TensorType::q4_0:
            return "q4_0";
        case TensorType::q4_1:
            return "q4_1";
        case TensorType::q5_0:
            return "q5_0";
        case TensorType::q5_1:
            return "q5_1";
        case TensorType::q8_0:
            return "q8_0";
    }
    return "unknown";
}

std::size_t blockElements(TensorType type) {
    return type == TensorType::f32 || type == TensorType::f16 ? 1 : kQuantBlock;
}

std::size_t blockBytes(TensorType type) {
    switch (type) {
        case TensorType::f32:
            return 4;
        case TensorType::f16:
            return 2;
        case TensorType::q4_0:
            // A two-byte scale, then 32 weights of 4 bits in 16 bytes.
            return 2 + 16;
        case TensorType::q4_1:
            return 2 + 2 + 16;
        case TensorType::q5_0:
            // The extra 4 bytes hold a fifth bit for each of the 32 weights. A row of 384 elements
            // is 12 blocks of 22 bytes, 264 in all.
            return 2 + 4 + 16;
        case TensorType::q5_1:
            return 2 + 2 + 4 + 16;
        case TensorType::q8_0:
            return 2 + 32;
    }
    return 0;
}

}  // namespace dovren::whisper
