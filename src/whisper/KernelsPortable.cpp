/*
 * Plain C++ versions of the numeric loops behind inference: decoding stored weights, dot products,
 * a matrix panel product, attention sums over half-precision data and small vector operations.
 * portableKernels() hands them out as one table of function pointers, with the row functions
 * instantiated once for each tensor type. Quantized rows pass through expandBlock, which turns 32
 * packed weights into floats before they are written out or multiplied. The only shared state is
 * the table of half values, built on first use and read-only from then on.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "whisper/Half.h"
#include "whisper/Kernels.h"

namespace dovren::whisper {

namespace {

// Every half value converted once: the portable loops look them up instead of decoding bits.
const std::array<float, 65536>& halfTable() {
    // A function-local static is initialised once even if several threads arrive together, so
    // worker threads can call this without any setup.
    static const auto table = [] {
        std::array<float, 65536> values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = halfToFloat(std::uint16_t(i));
        }
        return values;
    }();
    return table;
}

inline float half(const std::uint8_t* p) {
    std::uint16_t h;
    // A half inside a packed row need not be aligned, so its bytes are copied instead of read
    // through a cast pointer.
    std::memcpy(&h, p, 2);
    return halfTable()[h];
}

// Expands one quantized block of 32 weights.
template <TensorType type>
void expandBlock(const std::uint8_t* block, float* out) {
    if constexpr (type == TensorType::q8_0) {
        // A q8_0 block is a half scale followed by 32 signed bytes: with a scale of 0.5, the byte
        // 0xFE is -2 and gives -1.0.
        const float d = half(block);
        for (int j = 0; j < 32; ++j) {
            out[j] = d * float(std::int8_t(block[2 + j]));
        }
    } else {
        constexpr bool hasMin = type == TensorType::q4_1 || type == TensorType::q5_1;
        constexpr bool fiveBits = type == TensorType::q5_0 || type == TensorType::q5_1;
        const float d = half(block);
        const float m = hasMin ? half(block + 2) : 0.0f;
        // The scale comes first, then the minimum if the type has one, then four bytes of fifth
        // bits for the five-bit types, and last 16 bytes of nibbles. That makes 18 bytes for q4_0,
        // 20 for q4_1, 22 for q5_0 and 24 for q5_1.
        const std::uint8_t* p = block + (hasMin ? 4 : 2);
        std::uint32_t high = 0;
        if constexpr (fiveBits) {
            std::memcpy(&high, p, 4);
            p += 4;
        }
        // Without a minimum the stored numbers are shifted up by half their range, so the offset
        // maps 0..15 to -8..7 and 0..31 to -16..15.
        const int offset = hasMin ? 0 : (fiveBits ? 16 : 8);
        // Byte j carries weight j in its low nibble and weight j + 16 in its high one. In q5_0, a
        // first byte of 0x3A with bit 0 of high set and bit 16 clear gives 10 + 16 = 26 and 3,
        // which become 10 * d and -13 * d.
        for (int j = 0; j < 16; ++j) {
            int low = p[j] & 0x0F;
            int upper = p[j] >> 4;
            if constexpr (fiveBits) {
                low |= int((high >> j) & 1u) << 4;
                upper |= int((high >> (j + 16)) & 1u) << 4;
            }
            out[j] = float(low - offset) * d + m;
            out[j + 16] = float(upper - offset) * d + m;
        }
    }
}

template <TensorType type>
void dequantize(const std::uint8_t* row, float* out, std::size_t n) {
    if constexpr (type == TensorType::f32) {
        std::memcpy(out, row, n * sizeof(float));
    } else if constexpr (type == TensorType::f16) {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = half(row + 2 * i);
        }
    } else {
        const std::size_t bytes = blockBytes(type);
        // For quantized types n must be a multiple of kQuantBlock, since only whole blocks are
        // decoded.
        for (std::size_t b = 0; b < n / kQuantBlock; ++b) {
            expandBlock<type>(row + b * bytes, out + b * kQuantBlock);
        }
    }
}

constexpr std::size_t kPanel = 16;
constexpr std::size_t kPanelRows = 4;

// Multiplies Rows rows of a by one panel, summing in a local block and touching c only at the end.
// Each panel row is read at its full 16 floats, so a narrower last panel must still be stored at
// that width; columns limits only what reaches c.
template <std::size_t Rows>
void panelTile(const float* a, std::size_t lda, const float* panel, std::size_t k, float alpha,
               float* c, std::size_t ldc, std::size_t columns, bool accumulate) {
    float acc[Rows][kPanel] = {};
    for (std::size_t kk = 0; kk < k; ++kk) {
        const float* p = panel + kk * kPanel;
        for (std::size_t r = 0; r < Rows; ++r) {
            const float x = a[r * lda + kk];
#pragma omp simd
            for (std::size_t j = 0; j < kPanel; ++j) {
                acc[r][j] += x * p[j];
            }
        }
    }
    for (std::size_t r = 0; r < Rows; ++r) {
        for (std::size_t j = 0; j < columns; ++j) {
            // Without accumulate the old content of c is not read, so it may be uninitialised.
            c[r * ldc + j] = alpha * acc[r][j] + (accumulate ? c[r * ldc + j] : 0.0f);
        }
    }
}

void panelProduct(const float* a, std::size_t lda, std::size_t m, const float* panel, std::size_t k,
                  float alpha, float* c, std::size_t ldc, std::size_t columns, bool accumulate) {
    std::size_t i = 0;
    for (; i + kPanelRows <= m; i += kPanelRows) {
        panelTile<kPanelRows>(a + i * lda, lda, panel, k, alpha, c + i * ldc, ldc, columns,
                              accumulate);
    }
    // Leftover rows go one at a time: for m = 10, two tiles cover rows 0 to 7 and two single ones
    // take rows 8 and 9.
    for (; i < m; ++i) {
        panelTile<1>(a + i * lda, lda, panel, k, alpha, c + i * ldc, ldc, columns, accumulate);
    }
}

float dot(const float* a, const float* b, std::size_t n) {
    float sum = 0;
#pragma omp simd reduction(+ : sum)
    for (std::size_t i = 0; i < n; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

template <TensorType type>
float rowDot(const std::uint8_t* row, const float* x, std::size_t n) {
    if constexpr (type == TensorType::f32) {
        float sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            float w;
            std::memcpy(&w, row + 4 * i, 4);
            sum += w * x[i];
        }
        return sum;
    } else if constexpr (type == TensorType::f16) {
        float sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += half(row + 2 * i) * x[i];
        }
        return sum;
    } else {
        // One block is expanded at a time on the stack, so a row of any length needs no heap
        // memory.
        float block[kQuantBlock];
        float sum = 0;
        const std::size_t bytes = blockBytes(type);
        for (std::size_t b = 0; b < n / kQuantBlock; ++b) {
            expandBlock<type>(row + b * bytes, block);
            sum += dot(block, x + b * kQuantBlock, kQuantBlock);
        }
        return sum;
    }
}

void axpy(float a, const float* x, float* y, std::size_t n) {
#pragma omp simd
    for (std::size_t i = 0; i < n; ++i) {
        y[i] += a * x[i];
    }
}

void toHalf(const float* x, std::uint16_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = floatToHalf(x[i]);
    }
}

// The keys are stored by dimension: row d holds component d of successive positions. The outer
// loop therefore runs over dimensions, which keeps the reads contiguous, and each score builds up
// across all passes before it is scaled.
void transposedScores(const float* q, const std::uint16_t* keys, std::size_t dims,
                      std::size_t stride, std::size_t count, float scale, float* scores) {
    const auto& table = halfTable();
    std::fill(scores, scores + count, 0.0f);
    for (std::size_t d = 0; d < dims; ++d) {
        const std::uint16_t* row = keys + d * stride;
        for (std::size_t t = 0; t < count; ++t) {
            scores[t] += q[d] * table[row[t]];
        }
    }
    for (std::size_t t = 0; t < count; ++t) {
        scores[t] *= scale;
    }
}

// Unlike the keys above, the values have one row per position. The output is cleared first, so a
// count of 0 leaves zeros.
void weightedSumHalf(const float* weights, const std::uint16_t* values, std::size_t stride,
                     std::size_t count, std::size_t dims, float* out) {
    const auto& table = halfTable();
    std::fill(out, out + dims, 0.0f);
    for (std::size_t t = 0; t < count; ++t) {
        const std::uint16_t* row = values + t * stride;
        for (std::size_t d = 0; d < dims; ++d) {
            out[d] += weights[t] * table[row[d]];
        }
    }
}

// With the maximum of x as shift no exponent is above zero and exp cannot overflow. For {1, 3} and
// a shift of 3 the values become about 0.135 and 1, and the returned sum, 1.135, is the divisor a
// softmax needs.
float expShifted(float* x, std::size_t n, float shift) {
    float sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::exp(x[i] - shift);
        sum += x[i];
    }
    return sum;
}

float maximum(const float* x, std::size_t n) {
    // Empty input gives minus infinity, and a NaN is passed over because std::max keeps best when
    // the comparison fails.
    float best = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        best = std::max(best, x[i]);
    }
    return best;
}

void scale(float* x, std::size_t n, float factor) {
#pragma omp simd
    for (std::size_t i = 0; i < n; ++i) {
        x[i] *= factor;
    }
}

void add(float* y, const float* x, std::size_t n) {
#pragma omp simd
    for (std::size_t i = 0; i < n; ++i) {
        y[i] += x[i];
    }
}

void gelu(float* x, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = 0.5f * x[i] * (1.0f + std::erf(x[i] * float(M_SQRT1_2)));
    }
}

// Mean and variance are complete before the first write, so x and y may be the same buffer. The
// 1e-5 keeps a constant row from dividing by zero. n must not be 0.
void layerNorm(const float* x, float* y, const float* gamma, const float* beta, std::size_t n) {
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mean += x[i];
    }
    mean /= double(n);
    double variance = 0;
    for (std::size_t i = 0; i < n; ++i) {
        variance += (x[i] - mean) * (x[i] - mean);
    }
    variance /= double(n);
    const float inverse = float(1.0 / std::sqrt(variance + 1e-5));
    const float center = float(mean);
    for (std::size_t i = 0; i < n; ++i) {
        y[i] = (x[i] - center) * inverse * gamma[i] + beta[i];
    }
}

}  // namespace

const Kernels& portableKernels() {
    // The initialisers are positional: they must follow the member order of Kernels, and both row
    // lists must name the tensor types in the same order.
    static const Kernels kernels{
        "portable",
        {rowDot<TensorType::f32>, rowDot<TensorType::f16>, rowDot<TensorType::q4_0>,
         rowDot<TensorType::q4_1>, rowDot<TensorType::q5_0>, rowDot<TensorType::q5_1>,
         rowDot<TensorType::q8_0>},
        {dequantize<TensorType::f32>, dequantize<TensorType::f16>, dequantize<TensorType::q4_0>,
         dequantize<TensorType::q4_1>, dequantize<TensorType::q5_0>, dequantize<TensorType::q5_1>,
         dequantize<TensorType::q8_0>},
        kPanel,
        panelProduct,
        dot,
        axpy,
        toHalf,
        transposedScores,
        weightedSumHalf,
        expShifted,
        maximum,
        scale,
        add,
        gelu,
        layerNorm,
    };
    return kernels;
}

}  // namespace dovren::whisper
