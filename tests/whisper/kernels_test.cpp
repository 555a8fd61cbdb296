// The vectorised kernels against the portable ones and against plain double-precision maths,
// for every storage type and for lengths with and without a vector-width tail.

#include <gtest/gtest.h>
#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "whisper/Half.h"
#include "whisper/Kernels.h"

namespace dovren::whisper {
namespace {

constexpr TensorType kTypes[] = {TensorType::f32,  TensorType::f16,  TensorType::q4_0,
                                 TensorType::q4_1, TensorType::q5_0, TensorType::q5_1,
                                 TensorType::q8_0};

// Leaves out the sets whose getter returns null, so the list may be empty. Tests that loop over
// this list alone then check nothing; the others add the portable kernels.
std::vector<const Kernels*> vectorKernels() {
    std::vector<const Kernels*> sets;
    for (const Kernels* k : {avx2Kernels(), avx512Kernels()}) {
        if (k) {
            sets.push_back(k);
        }
    }
    return sets;
}

std::vector<float> randomFloats(std::size_t n, unsigned seed, float scale = 1.0f) {
    std::mt19937 random(seed);
    std::normal_distribution<float> normal(0.0f, scale);
    std::vector<float> values(n);
    for (float& v : values) {
        v = normal(random);
    }
    return values;
}

// A row of n weights of the type with random contents and sane scales.
std::vector<std::uint8_t> randomRow(TensorType type, std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(rowBytes(type, n));
    // Random bytes will do for the packed weights, but as a scale or a float they could be NaN,
    // infinite or huge. Those fields are therefore overwritten below.
    for (auto& b : bytes) {
        b = std::uint8_t(random());
    }
    auto putHalf = [&](std::size_t at, float value) {
        const std::uint16_t h = floatToHalf(value);
        std::memcpy(bytes.data() + at, &h, 2);
    };
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    if (type == TensorType::f32) {
        for (std::size_t i = 0; i < n; ++i) {
            const float v = uniform(random);
            std::memcpy(bytes.data() + 4 * i, &v, 4);
        }
    } else if (type == TensorType::f16) {
        for (std::size_t i = 0; i < n; ++i) {
            putHalf(2 * i, uniform(random));
        }
    } else {
        // In these two types the half-precision scale of a block is followed by a half-precision
        // minimum; in the other quantised types the weights follow at once.
        const bool hasMinimum = type == TensorType::q4_1 || type == TensorType::q5_1;
        // Only whole blocks get a sane scale, so n has to be a multiple of kQuantBlock for the
        // quantised types.
        for (std::size_t b = 0; b < n / kQuantBlock; ++b) {
            const std::size_t at = b * blockBytes(type);
            putHalf(at, 0.05f * uniform(random));
            if (hasMinimum) {
                putHalf(at + 2, uniform(random));
            }
        }
    }
    return bytes;
}

// The tolerance is absolute near zero and relative for large values: with 1e-6, an expected 100
// may be off by 1.01e-4. A failed ASSERT leaves only this function, and the calling test goes on.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_NEAR(actual[i], expected[i], tolerance * (1.0 + std::abs(expected[i])))
            << "at " << i;
    }
}

TEST(KernelsTest, RowsExpandAndMultiplyLikeThePortableKernels) {
    const Kernels& portable = portableKernels();
    for (const Kernels* k : vectorKernels()) {
        for (const TensorType type : kTypes) {
            // All lengths are multiples of 32, because quantised rows consist of whole blocks.
            for (const std::size_t n : {32u, 96u, 384u, 1536u}) {
                SCOPED_TRACE(std::string(k->name) + " " + std::string(tensorTypeName(type)) +
                             " n=" + std::to_string(n));
                const auto row = randomRow(type, n, unsigned(n));
                std::vector<float> expected(n), actual(n);
                // The portable expansion is the yardstick for both checks: the vector kernel has
                // to expand to the same values, and the dot products are compared with a
                // double-precision sum over them.
                portable.dequantizeRow(type, row.data(), expected.data(), n);
                k->dequantizeRow(type, row.data(), actual.data(), n);
                expectNear(actual, expected, 1e-6);

                const auto x = randomFloats(n, 3);
                double exact = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    exact += double(expected[i]) * x[i];
                }
                // dotRow works on the packed row itself. Rounding errors of varying sign grow
                // roughly with the square root of n, and so does the tolerance: about 0.0039 for n
                // = 1536.
                EXPECT_NEAR(k->dotRow(type, row.data(), x.data(), n), exact, 1e-4 * std::sqrt(n));
                EXPECT_NEAR(portable.dotRow(type, row.data(), x.data(), n), exact,
                            1e-4 * std::sqrt(n));
            }
        }
    }
}

TEST(KernelsTest, UnalignedRowsReadTheSame) {
    for (const Kernels* k : vectorKernels()) {
        for (const TensorType type : kTypes) {
            const auto row = randomRow(type, 64, 5);
            // An offset of 3 bytes misaligns even two-byte reads, so a kernel that used aligned
            // loads would fail here.
            std::vector<std::uint8_t> shifted(row.size() + 3);
            std::memcpy(shifted.data() + 3, row.data(), row.size());
            std::vector<float> a(64), b(64);
            k->dequantizeRow(type, row.data(), a.data(), 64);
            k->dequantizeRow(type, shifted.data() + 3, b.data(), 64);
            // Exact equality is right, since the same kernel reads the same bytes and only the
            // address differs.
            EXPECT_EQ(a, b) << tensorTypeName(type);
        }
    }
}

TEST(KernelsTest, VectorOperationsMatchDoublePrecision) {
    std::vector<const Kernels*> all = vectorKernels();
    all.push_back(&portableKernels());
    for (const Kernels* k : all) {
        // Lengths below one vector, whole vectors, and vectors followed by a tail.
        for (const std::size_t n : {1u, 7u, 31u, 64u, 100u, 1500u}) {
            SCOPED_TRACE(std::string(k->name) + " n=" + std::to_string(n));
            const auto a = randomFloats(n, 1, 3.0f);
            const auto b = randomFloats(n, 2);

            double dot = 0;
            for (std::size_t i = 0; i < n; ++i) {
                dot += double(a[i]) * b[i];
            }
            // The factor 3 matches the scale of a, whose values are drawn with a standard
            // deviation of 3.
            EXPECT_NEAR(k->dot(a.data(), b.data(), n), dot, 1e-5 * std::sqrt(n) * 3);

            // axpy updates y in place, so y starts as a copy and b stays available for the
            // expected values.
            std::vector<float> y = b, expected(n);
            k->axpy(0.5f, a.data(), y.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                expected[i] = b[i] + 0.5f * a[i];
            }
            expectNear(y, expected, 1e-6);

            std::vector<std::uint16_t> halves(n);
            k->toHalf(a.data(), halves.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                // Compared bit for bit: the vector conversion has to round exactly as floatToHalf
                // does.
                ASSERT_EQ(halves[i], floatToHalf(a[i])) << a[i];
            }
            std::vector<float> e = a;
            // Subtracting the maximum makes every exponent zero or negative, so no result exceeds
            // 1 and the sum cannot overflow. For {1, 3} the shift is 3, the results are about
            // 0.135 and 1, and the sum is 1.135.
            const float shift = k->maximum(a.data(), n);
            EXPECT_EQ(shift, *std::max_element(a.begin(), a.end()));
            const float sum = k->expShifted(e.data(), n, shift);
            double exactSum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double exact = std::exp(double(a[i] - shift));
                // A purely relative bound, so that very small results are held to the same
                // precision as those near 1.
                ASSERT_NEAR(e[i], exact, 4e-7 * exact);
                exactSum += exact;
            }
            EXPECT_NEAR(sum, exactSum, 1e-5 * exactSum);

            std::vector<float> g = a;
            k->gelu(g.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                const double x = a[i];
                // The exact form with the error function; the common tanh approximation would miss
                // this tolerance.
                ASSERT_NEAR(g[i], 0.5 * x * (1 + std::erf(x / std::sqrt(2.0))),
                            1e-6 * (1 + std::abs(x)));
            }

            const auto gamma = randomFloats(n, 4);
            const auto beta = randomFloats(n, 5);
            std::vector<float> normed(n);
            k->layerNorm(a.data(), normed.data(), gamma.data(), beta.data(), n);
            double mean = 0, variance = 0;
            for (const float v : a) {
                mean += v;
            }
            mean /= double(n);
            for (const float v : a) {
                variance += (v - mean) * (v - mean);
            }
            // The variance is divided by n, not n - 1. For n = 1 it is 0, and the 1e-5 under the
            // root keeps the quotient finite, so the result is just beta.
            variance /= double(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double exact =
                    (a[i] - mean) / std::sqrt(variance + 1e-5) * gamma[i] + beta[i];
                ASSERT_NEAR(normed[i], exact, 1e-4 * (1 + std::abs(exact)));
            }
        }
    }
}

TEST(KernelsTest, PanelProductsMatchDoublePrecision) {
    std::vector<const Kernels*> all = vectorKernels();
    all.push_back(&portableKernels());
    for (const Kernels* k : all) {
        // The width belongs to the kernel set, so the panel's layout has to be built anew for each
        // set.
        const std::size_t width = k->panelWidth;
        for (const std::size_t m : {1u, 5u, 12u, 13u, 40u}) {
            // A full panel, one that is partly filled, and a single column.
            for (const std::size_t columns : {width, width - 3, std::size_t(1)}) {
                for (const bool accumulate : {false, true}) {
                    SCOPED_TRACE(std::string(k->name) + " m=" + std::to_string(m) +
                                 " columns=" + std::to_string(columns) + (accumulate ? " +=" : ""));
                    // Both strides are larger than the data they hold, so a kernel that confused a
                    // stride with a row length would read or write the wrong elements.
                    const std::size_t depth = 70, lda = 75, ldc = width + 5;
                    const auto a = randomFloats(m * lda, 20);
                    auto panel = randomFloats(depth * width, 21);
                    // The panel keeps its full width even when fewer columns are used; the unused
                    // lanes are filled with zeros.
                    for (std::size_t t = 0; t < depth; ++t) {
                        std::fill(panel.begin() + std::ptrdiff_t(t * width + columns),
                                  panel.begin() + std::ptrdiff_t((t + 1) * width), 0.0f);
                    }
                    // Random former contents show both that they are replaced when accumulate is
                    // false and that the columns beyond the used ones are left alone.
                    const auto before = randomFloats(m * ldc, 22);
                    std::vector<float> c = before;
                    k->panelProduct(a.data(), lda, m, panel.data(), depth, 0.5f, c.data(), ldc,
                                    columns, accumulate);
                    for (std::size_t i = 0; i < m; ++i) {
                        for (std::size_t j = 0; j < ldc; ++j) {
                            double exact = 0;
                            for (std::size_t t = 0; t < depth; ++t) {
                                // The modulo only keeps the index inside the panel for j from
                                // width on; the value is not used there, because those columns are
                                // compared with before.
                                exact += double(a[i * lda + t]) * panel[t * width + j % width];
                            }
                            // The factor 0.5 applies to the product alone, not to the contents it
                            // is added to.
                            exact = 0.5 * exact + (accumulate ? before[i * ldc + j] : 0.0);
                            if (j < columns) {
                                ASSERT_NEAR(c[i * ldc + j], exact, 1e-4) << i << "," << j;
                            } else {
                                // Nothing may be written past the used columns, not even a rounded
                                // copy, hence the exact comparison.
                                ASSERT_EQ(c[i * ldc + j], before[i * ldc + j]) << i << "," << j;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(KernelsTest, AttentionOverHalfPrecisionMatchesDoublePrecision) {
    std::vector<const Kernels*> all = vectorKernels();
    all.push_back(&portableKernels());
    struct Shape {
        std::size_t dims, stride, count;
    };
    for (const Kernels* k : all) {
        // The second shape has a stride larger than its count and a count of 37 that leaves a
        // tail; the third is shorter than many vectors.
        for (const Shape shape : {Shape{64, 1500, 1500}, Shape{64, 40, 37}, Shape{24, 9, 9}}) {
            SCOPED_TRACE(std::string(k->name) + " count=" + std::to_string(shape.count));
            const auto q = randomFloats(shape.dims, 6);
            // One table serves both layouts, dims rows for the scores and count rows for the sums,
            // so it is sized for the larger. For {64, 40, 37} it has 64 * 40 = 2560 entries. There
            // a row of 64 values reaches into the next one, but the last index read is 36 * 40 +
            // 63 = 1503.
            std::vector<std::uint16_t> table(std::max(shape.dims, shape.count) * shape.stride);
            const auto values = randomFloats(table.size(), 7);
            // Always the portable conversion, so every kernel set reads the same table.
            portableKernels().toHalf(values.data(), table.data(), table.size());

            // keys: dims rows of stride; scores over the first count columns.
            std::vector<float> scores(shape.count);
            k->transposedScores(q.data(), table.data(), shape.dims, shape.stride, shape.count,
                                0.125f, scores.data());
            for (std::size_t t = 0; t < shape.count; ++t) {
                double exact = 0;
                for (std::size_t d = 0; d < shape.dims; ++d) {
                    // Uses the stored half, not the original float, so the loss from rounding to
                    // half precision does not count as a kernel error.
                    exact += double(q[d]) * halfToFloat(table[d * shape.stride + t]);
                }
                ASSERT_NEAR(scores[t], 0.125 * exact, 1e-5) << "key " << t;
            }

            // values: count rows of stride; a weighted sum of their first dims columns.
            const auto weights = randomFloats(shape.count, 8);
            std::vector<float> out(shape.dims);
            k->weightedSumHalf(weights.data(), table.data(), shape.stride, shape.count, shape.dims,
                               out.data());
            for (std::size_t d = 0; d < shape.dims; ++d) {
                double exact = 0;
                for (std::size_t t = 0; t < shape.count; ++t) {
                    exact += double(weights[t]) * halfToFloat(table[t * shape.stride + d]);
                }
                ASSERT_NEAR(out[d], exact, 1e-4) << "column " << d;
            }
        }
    }
}

TEST(KernelsTest, ExponentialSaturatesInsteadOfOverflowing) {
    for (const Kernels* k : vectorKernels()) {
        // With a shift of 0 the inputs are no longer bounded by zero, unlike in the use with the
        // maximum. e^1000 is beyond the float range and has to stay finite, while e^80 still fits.
        // Sixteen values fill whole AVX2 and AVX-512 vectors, so the vector code handles them all.
        std::vector<float> x = {-1000.0f, -90.0f, 0.0f, 80.0f, 1000.0f, -1000.0f, 0.0f, 1.0f,
                                2.0f,     3.0f,   4.0f, 5.0f,  6.0f,    7.0f,     8.0f, 9.0f};
        k->expShifted(x.data(), x.size(), 0.0f);
        for (const float v : x) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0.0f);
        }
        EXPECT_NEAR(x[2], 1.0f, 1e-7);
    }
}

// The attribute enables F16C for this function alone, so the rest of the file needs no such
// compiler flag. It may only be called after the processor check below.
__attribute__((target("f16c"))) std::uint16_t hardwareHalf(float f) {
    return _cvtss_sh(f, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

TEST(HalfTest, ConversionsAreExact) {
    // Covers every half, including signed zeros, subnormals and infinities. The counter is wider
    // than 16 bits, because a 16-bit one would wrap and never reach 65536.
    for (std::uint32_t h = 0; h < 65536; ++h) {
        const float f = halfToFloat(std::uint16_t(h));
        // A NaN need not keep its bits on the way through float and back; it only has to remain a
        // NaN.
        if (std::isnan(f)) {
            EXPECT_TRUE(std::isnan(halfToFloat(floatToHalf(f))));
        } else {
            ASSERT_EQ(floatToHalf(f), h) << "half " << h;
        }
    }
    if (__builtin_cpu_supports("f16c")) {
        std::mt19937 random(9);
        for (int i = 0; i < 200000; ++i) {
            // Random bits, not random values, spread over all exponents, so they include floats
            // that become infinity, zero or a subnormal as a half, which the round trip above does
            // not produce from ordinary floats.
            std::uint32_t bits = random();
            float f;
            std::memcpy(&f, &bits, 4);
            if (!std::isnan(f)) {
                ASSERT_EQ(floatToHalf(f), hardwareHalf(f)) << f;
            }
        }
    }
}

}  // namespace
}  // namespace dovren::whisper
