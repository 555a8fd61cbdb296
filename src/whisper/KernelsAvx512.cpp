// The kernels for processors with AVX-512 (foundation, byte/word, vector length); chosen at
// run time, so only the functions below are built for these instructions.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "whisper/Kernels.h"

#if defined(__x86_64__)
// GCC 12 reports its own AVX-512 intrinsics as using uninitialised values (they start
// from an undefined register on purpose).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

// Clang ignores GCC's target pragma and takes its own.
#if defined(__clang__)
#pragma clang attribute push(                                                    \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma,f16c"))), \
    apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma,f16c")
#endif

namespace dovren::whisper {

namespace {

struct V {
    using R = __m512;
    static constexpr int W = 16;
    static constexpr std::string_view name = "avx512";

    static R zero() { return _mm512_setzero_ps(); }
    static R set1(float v) { return _mm512_set1_ps(v); }
    static R load(const float* p) { return _mm512_loadu_ps(p); }
    static void store(float* p, R v) { _mm512_storeu_ps(p, v); }
    static R loadHalf(const std::uint8_t* p) {
        return _mm512_cvtph_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static void storeHalf(std::uint16_t* p, R v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                            _mm512_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
    static R add(R a, R b) { return _mm512_add_ps(a, b); }
    static R sub(R a, R b) { return _mm512_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm512_mul_ps(a, b); }
    static R div(R a, R b) { return _mm512_div_ps(a, b); }
    static R fma(R a, R b, R c) { return _mm512_fmadd_ps(a, b, c); }
    static R max(R a, R b) { return _mm512_max_ps(a, b); }
    static R min(R a, R b) { return _mm512_min_ps(a, b); }
    static R round(R a) {
        return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    static R abs(R a) { return _mm512_abs_ps(a); }
    static R orSign(R magnitude, R sign) {
        return _mm512_or_ps(magnitude, _mm512_and_ps(sign, _mm512_set1_ps(-0.0f)));
    }
    static R scaleByPowerOfTwo(R p, R n) { return _mm512_scalef_ps(p, n); }
    static float sum(R v) { return _mm512_reduce_add_ps(v); }
    static float hmax(R v) { return _mm512_reduce_max_ps(v); }
    static void int8s(__m128i b, R* out) { out[0] = _mm512_cvtepi32_ps(_mm512_cvtepi8_epi32(b)); }
    static void uint8s(__m128i b, R* out) { out[0] = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(b)); }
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
const Kernels* avx512Kernels() {
    static const bool supported =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
        avx2Kernels() != nullptr;  // FMA and F16C
    return supported ? &kSimdKernels : nullptr;
}

}  // namespace dovren::whisper

#else

namespace dovren::whisper {
const Kernels* avx512Kernels() {
    return nullptr;
}
}  // namespace dovren::whisper

#endif
