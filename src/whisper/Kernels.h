#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "whisper/TensorType.h"

namespace dovren::whisper {

// The inner loops of the network, once in portable C++ and once per instruction set. Weight
// rows are read straight from the mapped model file (unaligned), in their stored type.
struct Kernels {
    using RowDot = float (*)(const std::uint8_t* row, const float* x, std::size_t n);
    using RowDequantize = void (*)(const std::uint8_t* row, float* out, std::size_t n);

    std::string_view name;

    // Per stored type, indexed by rowIndex(type).
    RowDot rowDot[7];
    RowDequantize rowDequantize[7];

    // The matrix-product kernel works on panels: panelWidth columns of the right operand,
    // packed row after row (k rows of panelWidth floats, zero beyond the real columns).
    std::size_t panelWidth;
    // C = alpha * A * P, or C += alpha * A * P when accumulate, for A of m rows of k (row
    // stride lda) and the panel P; only the first `columns` columns of C (row stride ldc) are
    // written.
    void (*panelProduct)(const float* a, std::size_t lda, std::size_t m, const float* panel,
                         std::size_t k, float alpha, float* c, std::size_t ldc, std::size_t columns,
                         bool accumulate);

    float (*dot)(const float* a, const float* b, std::size_t n);
    // y += a * x
    void (*axpy)(float a, const float* x, float* y, std::size_t n);
    // Rounds to half precision (nearest even).
    void (*toHalf)(const float* x, std::uint16_t* out, std::size_t n);
    // Attention scores of one query over keys stored transposed in half precision: keys holds
    // dims rows of stride halves, and scores[t] = scale * sum over d of q[d] * keys[d][t] for t
    // below count.
    void (*transposedScores)(const float* q, const std::uint16_t* keys, std::size_t dims,
                             std::size_t stride, std::size_t count, float scale, float* scores);
    // out[d] = sum over t below count of weights[t] * values[t * stride + d], for d below dims,
    // with the values in half precision.
    void (*weightedSumHalf)(const float* weights, const std::uint16_t* values, std::size_t stride,
                            std::size_t count, std::size_t dims, float* out);
    // x = exp(x - shift); returns the sum of the new values.
    float (*expShifted)(float* x, std::size_t n, float shift);
    float (*maximum)(const float* x, std::size_t n);
    void (*scale)(float* x, std::size_t n, float factor);
    // y += x
    void (*add)(float* y, const float* x, std::size_t n);
    // The Gaussian error linear unit, x * Phi(x), in place.
    void (*gelu)(float* x, std::size_t n);
    // y = (x - mean) / sqrt(variance + 1e-5) * gamma + beta
    void (*layerNorm)(const float* x, float* y, const float* gamma, const float* beta,
                      std::size_t n);

    static constexpr std::size_t typeIndex(TensorType type) {
        switch (type) {
            case TensorType::f32:
                return 0;
            case TensorType::f16:
                return 1;
            case TensorType::q4_0:
                return 2;
            case TensorType::q4_1:
                return 3;
            case TensorType::q5_0:
                return 4;
            case TensorType::q5_1:
                return 5;
            case TensorType::q8_0:
                return 6;
        }
        return 0;
    }
    float dotRow(TensorType type, const std::uint8_t* row, const float* x, std::size_t n) const {
        return rowDot[typeIndex(type)](row, x, n);
    }
    void dequantizeRow(TensorType type, const std::uint8_t* row, float* out, std::size_t n) const {
        rowDequantize[typeIndex(type)](row, out, n);
    }
};

// Plain loops that any processor runs; the reference the others are tested against.
const Kernels& portableKernels();
// Hand-vectorised loops, when this processor has the instructions (else nullptr).
const Kernels* avx2Kernels();
const Kernels* avx512Kernels();
// The fastest set this processor runs.
const Kernels& fastestKernels();

}  // namespace dovren::whisper
