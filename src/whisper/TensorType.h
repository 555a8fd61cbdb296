#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dovren::whisper {

// Element types of the tensors in a model file, numbered as the file stores them. The
// quantized types pack 32 weights per block with a half-precision scale (and minimum).
enum class TensorType : std::int32_t {
    f32 = 0,
    f16 = 1,
    q4_0 = 2,
    q4_1 = 3,
    q5_0 = 6,
    q5_1 = 7,
    q8_0 = 8,
};

inline constexpr std::size_t kQuantBlock = 32;

// The type of a stored type number, or nothing for a type this engine does not read.
std::optional<TensorType> tensorTypeFromCode(std::int32_t code);
std::string_view tensorTypeName(TensorType type);

// Elements per block (1 for the float types) and bytes per block.
std::size_t blockElements(TensorType type);
std::size_t blockBytes(TensorType type);

// Bytes of a row of n elements; n must be a whole number of blocks for quantized types.
inline std::size_t rowBytes(TensorType type, std::size_t n) {
    return n / blockElements(type) * blockBytes(type);
}

}  // namespace dovren::whisper
