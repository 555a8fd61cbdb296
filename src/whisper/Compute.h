#pragma once

#include <cstddef>
#include <cstdint>

#include "whisper/Kernels.h"
#include "whisper/Model.h"
#include "whisper/ThreadPool.h"

namespace dovren::whisper {

// How one stage of the network runs: which kernels, and on which threads.
struct ComputePath {
    const Kernels* kernels = &portableKernels();
    ThreadPool* pool = nullptr;  // nullptr: the calling thread alone

    template <class F>
    void parallelFor(std::size_t count, std::size_t grain, F&& fn) const {
        if (pool) {
            pool->parallelFor(count, grain, fn);
        } else if (count > 0) {
            fn(std::size_t(0), count);
        }
    }
    int threads() const { return pool ? pool->size() : 1; }
};

// y (n x rows) = x (n x cols) W^T + bias, for the weight in its stored type.
void linear(const ComputePath& path, const float* x, std::size_t n, const Linear& layer, float* y);

// C (m x n, row stride ldc) = alpha * A (m x k) * B^T, with B given as n rows of k. One thread.
void gemmTransposed(const ComputePath& path, std::size_t m, std::size_t n, std::size_t k,
                    float alpha, const float* a, std::size_t lda, const float* b, std::size_t ldb,
                    float* c, std::size_t ldc);
// C (m x n) = A (m x k) * B (k x n). One thread.
void gemm(const ComputePath& path, std::size_t m, std::size_t n, std::size_t k, const float* a,
          std::size_t lda, const float* b, std::size_t ldb, float* c, std::size_t ldc);

// Row-wise layer norm of rows x width values.
void layerNorm(const ComputePath& path, const float* x, float* y, std::size_t rows,
               std::size_t width, const Norm& norm);
void gelu(const ComputePath& path, float* x, std::size_t count);
// y += x over count values.
void add(const ComputePath& path, float* y, const float* x, std::size_t count);

// y (count x width) += rows [first, first + count) of the matrix, in its stored type.
void addRows(const ComputePath& path, float* y, const Matrix& matrix, std::size_t first,
             std::size_t count);

// Softmax of a row in place.
void softmax(const Kernels& kernels, float* x, std::size_t n);

// Attention of every row of q over every row of k and v (rows x width each, heads of
// width / heads), written to out (rows x width).
void fullAttention(const ComputePath& path, const float* q, const float* k, const float* v,
                   float* out, std::size_t rows, std::size_t width, std::size_t heads);

// Attention of n query rows over keys and values held in half precision (rows of width).
// Query i sees the first visible[i] keys.
void cachedAttention(const ComputePath& path, const float* q, std::size_t n,
                     const std::uint16_t* keys, const std::uint16_t* values,
                     const std::size_t* visible, float* out, std::size_t width, std::size_t heads);

// Attention of n query rows over count keys and values in half precision, with the keys
// transposed (width rows of count) so that a query's scores come out of whole vectors.
void transposedAttention(const ComputePath& path, const float* q, std::size_t n,
                         const std::uint16_t* keys, const std::uint16_t* values, std::size_t count,
                         float* out, std::size_t width, std::size_t heads);

}  // namespace dovren::whisper
