// The kernels for processors with AVX2, FMA and F16C; chosen at run time, so only the
// functions below are built for these instructions.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "whisper/Kernels.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

// Clang ignores GCC's target pragma and takes its own.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma,f16c"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma,f16c")
#endif

namespace dovren::whisper {

namespace {

// Wraps eight-float AVX2 operations under the same names as the AVX-512 counterpart, so that the
// SimdKernels.inc included below can be built for either width.
struct V {
    using R = __m256;
    static constexpr int W = 8;
    static constexpr std::string_view name = "avx2";

    static R zero() { return _mm256_setzero_ps(); }
    static R set1(float v) { return _mm256_set1_ps(v); }
    static R load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, R v) { _mm256_storeu_ps(p, v); }
    static R loadHalf(const std::uint8_t* p) {
        return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeHalf(std::uint16_t* p, R v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
    static R add(R a, R b) { return _mm256_add_ps(a, b); }
    static R sub(R a, R b) { return _mm256_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm256_mul_ps(a, b); }
    static R div(R a, R b) { return _mm256_div_ps(a, b); }
    static R fma(R a, R b, R c) { return _mm256_fmadd_ps(a, b, c); }
    static R max(R a, R b) { return _mm256_max_ps(a, b); }
    static R min(R a, R b) { return _mm256_min_ps(a, b); }
    // Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    static R round(R a) {
        return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    // -0.0f has only the sign bit set, so andnot clears just that bit.
    static R abs(R a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    // The magnitude must have a clear sign bit, as OR can set the sign but not remove it: 3 with
    // the sign of -2 gives -3.
    static R orSign(R magnitude, R sign) {
        return _mm256_or_ps(magnitude, _mm256_and_ps(sign, _mm256_set1_ps(-0.0f)));
    }
    // p * 2^n for whole n in [-126, 127].
    static R scaleByPowerOfTwo(R p, R n) {
        // Builds 2^n directly in the exponent field: n = 3 gives 130 << 23, the bits of 8.0. Just
        // outside the range, -127 would give a factor of 0 and 128 infinity.
        const __m256i bits =
            _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23);
        return _mm256_mul_ps(p, _mm256_castsi256_ps(bits));
    }
    // Folds the upper half onto the lower until one lane is left: 1 to 8 become 6, 8, 10, 12, then
    // 16, 20, then 36.
    static float sum(R v) {
        __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
        s = _mm_add_ps(s, _mm_movehl_ps(s, s));
        s = _mm_add_ss(s, _mm_movehdup_ps(s));
        return _mm_cvtss_f32(s);
    }
    static float hmax(R v) {
        __m128 m = _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
        m = _mm_max_ps(m, _mm_movehl_ps(m, m));
        m = _mm_max_ss(m, _mm_movehdup_ps(m));
        return _mm_cvtss_f32(m);
    }
    // Fills two vectors, so out needs room for both. The widening reads only the low eight bytes,
    // hence the shift for the rest.
    static void int8s(__m128i b, R* out) {
        out[0] = _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(b));
        out[1] = _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(_mm_srli_si128(b, 8)));
    }
    // Zero-extends, so 0xFF becomes 255 where int8s gives -1.
    static void uint8s(__m128i b, R* out) {
        out[0] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b));
        out[1] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(b, 8)));
    }
};

#include "whisper/SimdKernels.inc"

}  // namespace

}  // namespace dovren::whisper

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace dovren::whisper {

// Built for every processor: it decides whether the kernels above may run.
const Kernels* avx2Kernels() {
    // Tested once, on the first call.
    static const bool supported = [] {
        // Clang 14's __builtin_cpu_supports does not know F16C; the processor is asked directly.
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        // If __get_cpuid fails, the chain stops before ecx is tested and the set counts as
        // unsupported.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
               __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C) != 0;
    }();
    return supported ? &kSimdKernels : nullptr;
}

}  // namespace dovren::whisper

#else

namespace dovren::whisper {
// On other architectures the null result makes fastestKernels move on to the portable set.
const Kernels* avx2Kernels() {
    return nullptr;
}
}  // namespace dovren::whisper

#endif
