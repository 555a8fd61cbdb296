/*
 * Picks the widest kernel set the processor supports, trying AVX-512, then AVX2, then portable
 * loops.
 */
#include "whisper/Kernels.h"

namespace dovren::whisper {

const Kernels& fastestKernels() {
    if (const Kernels* kernels = avx512Kernels()) {
        return *kernels;
    }
    if (const Kernels* kernels = avx2Kernels()) {
        return *kernels;
    }
    return portableKernels();
}

}  // namespace dovren::whisper
