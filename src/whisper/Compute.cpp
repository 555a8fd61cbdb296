/*
 * Provides the matrix products, linear layer, normalisation, activation and attention steps of the
 * model, splitting work with path.parallelFor and leaving the inner arithmetic to path.kernels.
 * gemm, gemmTransposed and the large-batch branch of linear share panelGemm and differ only in how
 * they pack the right-hand matrix. Matrices are row-major with an explicit stride, which lets
 * attention address one head as a column range inside full-width rows. Temporary data sits in
 * three separate per-thread buffers, since a task can use two of them at once.
 */
#include "whisper/Compute.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dovren::whisper {

namespace {

// Batches up to this many rows multiply each weight row in turn; larger ones go through
// matrix products over tiles of weight rows.
constexpr std::size_t kRowWiseBatch = 8;
constexpr std::size_t kWeightTile = 64;
constexpr std::size_t kQueryBlock = 16;

// Scratch that lives as long as its thread and only grows.
float* threadScratch(std::size_t count) {
    // Later calls on the same thread return this same storage and may move it while growing, so a
    // pointer must not be used after a call that asks for more.
    thread_local std::vector<float> scratch;
    if (scratch.size() < count) {
        scratch.resize(count);
    }
    return scratch.data();
}

// Kept apart from the panel buffer because fullAttention holds its scores here while gemm fills
// panels on the same thread.
float* threadScores(std::size_t count) {
    thread_local std::vector<float> scores;
    if (scores.size() < count) {
        scores.resize(count);
    }
    return scores.data();
}

// Depth of one panel: a panel and the rows of A it meets stay in the first-level cache.
constexpr std::size_t kDepthBlock = 256;

float* threadPanel(std::size_t count) {
    thread_local std::vector<float> panel;
    if (panel.size() < count) {
        panel.resize(count);
    }
    return panel.data();
}

// C (m x n) = alpha * A (m x k) * B, panel by panel; pack(j0, columns, k0, depth, width, panel)
// writes columns [j0, j0 + columns) of B at depths [k0, k0 + depth) into a zeroed panel.
template <class Pack>
void panelGemm(const Kernels& kernels, std::size_t m, std::size_t n, std::size_t k, float alpha,
               const float* a, std::size_t lda, float* c, std::size_t ldc, Pack&& pack) {
    const std::size_t width = kernels.panelWidth;
    float* panel = threadPanel(kDepthBlock * width);
    for (std::size_t j0 = 0; j0 < n; j0 += width) {
        const std::size_t columns = std::min(width, n - j0);
        // With k = 600 the depths are 256, 256 and 88. With k = 0 nothing is written to C.
        for (std::size_t k0 = 0; k0 < k; k0 += kDepthBlock) {
            const std::size_t depth = std::min(kDepthBlock, k - k0);
            // The last strip of columns can be narrower than the panel, and pack fills only the
            // columns it is given; zeroing keeps values of an earlier panel out of the rest.
            std::fill(panel, panel + depth * width, 0.0f);
            pack(j0, columns, k0, depth, width, panel);
            // The last argument is false for the first depth block, which overwrites C, and true
            // for later ones, which add to it. C therefore needs no clearing beforehand.
            kernels.panelProduct(a + k0, lda, m, panel, depth, alpha, c + j0, ldc, columns, k0 > 0);
        }
    }
}

}  // namespace

// Takes B as its transpose, n rows of k values, so row j of b supplies column j of the product. It
// runs wholly on the calling thread, as gemm does, so both can be called from inside a parallelFor
// task.
void gemmTransposed(const ComputePath& path, std::size_t m, std::size_t n, std::size_t k,
                    float alpha, const float* a, std::size_t lda, const float* b, std::size_t ldb,
                    float* c, std::size_t ldc) {
    panelGemm(*path.kernels, m, n, k, alpha, a, lda, c, ldc,
              [&](std::size_t j0, std::size_t columns, std::size_t k0, std::size_t depth,
                  std::size_t width, float* panel) {
                  for (std::size_t j = 0; j < columns; ++j) {
                      const float* row = b + (j0 + j) * ldb + k0;
                      for (std::size_t t = 0; t < depth; ++t) {
                          // Interleaves the rows so that values of equal depth lie together: with
                          // a width of 8, depth 2 of column 3 lands at index 19.
                          panel[t * width + j] = row[t];
                      }
                  }
              });
}

void gemm(const ComputePath& path, std::size_t m, std::size_t n, std::size_t k, const float* a,
          std::size_t lda, const float* b, std::size_t ldb, float* c, std::size_t ldc) {
    panelGemm(*path.kernels, m, n, k, 1.0f, a, lda, c, ldc,
              [&](std::size_t j0, std::size_t columns, std::size_t k0, std::size_t depth,
                  std::size_t width, float* panel) {
                  for (std::size_t t = 0; t < depth; ++t) {
                      // Here b already holds one depth per row, so each step is a single
                      // contiguous copy.
                      std::copy_n(b + (k0 + t) * ldb + j0, columns, panel + t * width);
                  }
              });
}

// Computes y = x * transposed weight + bias for n input rows of cols values, giving n output rows
// of rows values. Tasks are divided by weight row, so each writes its own columns of y and they
// need no locking.
void linear(const ComputePath& path, const float* x, std::size_t n, const Linear& layer, float* y) {
    const Matrix& w = layer.weight;
    const std::size_t rows = std::size_t(w.rows);
    const std::size_t cols = std::size_t(w.cols);
    const Kernels& k = *path.kernels;
    const float* bias = layer.bias.empty() ? nullptr : layer.bias.data();
    if (n == 0) {
        return;
    }
    if (n <= kRowWiseBatch) {
        path.parallelFor(rows, 16, [&](std::size_t r0, std::size_t r1) {
            float* expanded = n > 1 ? threadScratch(cols) : nullptr;
            for (std::size_t r = r0; r < r1; ++r) {
                const float b = bias ? bias[r] : 0.0f;
                if (n == 1) {
                    // A single input uses each weight row once, so the product is taken straight
                    // from the stored type without expanding the row.
                    y[r] = k.dotRow(w.type, w.row(r), x, cols) + b;
                    continue;
                }
                // Expanded once and then reused for all n inputs, which spreads the cost of the
                // conversion.
                k.dequantizeRow(w.type, w.row(r), expanded, cols);
                for (std::size_t i = 0; i < n; ++i) {
                    y[i * rows + r] = k.dot(expanded, x + i * cols, cols) + b;
                }
            }
        });
        return;
    }
    // Tasks are tiles of weight rows, and when those are too few to keep every thread busy,
    // also blocks of input rows (each task then expands its tile itself).
    const std::size_t tiles = (rows + kWeightTile - 1) / kWeightTile;
    const std::size_t wanted = 3 * std::size_t(path.threads());
    // For 512 weight rows, 8 threads and n = 1500 there are 8 tiles and 24 wanted tasks, so blocks
    // is 3 and blockRows 500. The n / 128 cap keeps inputs of fewer than 256 rows in one block.
    const std::size_t blocks =
        std::clamp<std::size_t>((wanted + tiles - 1) / tiles, 1, std::max<std::size_t>(1, n / 128));
    const std::size_t blockRows = (n + blocks - 1) / blocks;
    path.parallelFor(tiles * blocks, 1, [&](std::size_t t0, std::size_t t1) {
        for (std::size_t t = t0; t < t1; ++t) {
            // Continuing that example, task 10 is tile 3 and block 1: weight rows 192 to 255
            // against input rows 500 to 999.
            const std::size_t r0 = (t / blocks) * kWeightTile;
            const std::size_t count = std::min(kWeightTile, rows - r0);
            const std::size_t i0 = (t % blocks) * blockRows;
            const std::size_t i1 = std::min(n, i0 + blockRows);
            // The weights go from their stored type straight into the panels.
            float* expanded = threadScratch(kDepthBlock);
            panelGemm(k, i1 - i0, count, cols, 1.0f, x + i0 * cols, cols, y + i0 * rows + r0, rows,
                      [&](std::size_t j0, std::size_t columns, std::size_t k0, std::size_t depth,
                          std::size_t width, float* panel) {
                          for (std::size_t j = 0; j < columns; ++j) {
                              // k0 is a multiple of kDepthBlock, so a weight row is entered only
                              // at elements 0, 256, 512 and so on. A different block size must
                              // still land where every stored type can start decoding.
                              k.dequantizeRow(w.type, w.row(r0 + j0 + j) + rowBytes(w.type, k0),
                                              expanded, depth);
                              for (std::size_t d = 0; d < depth; ++d) {
                                  panel[d * width + j] = expanded[d];
                              }
                          }
                      });
        }
    });
    // Added only after all tiles are done, because the first depth block of each tile overwrites
    // y.
    if (bias) {
        path.parallelFor(n, 16, [&](std::size_t i0, std::size_t i1) {
            for (std::size_t i = i0; i < i1; ++i) {
                k.add(y + i * rows, bias, rows);
            }
        });
    }
}

void layerNorm(const ComputePath& path, const float* x, float* y, std::size_t rows,
               std::size_t width, const Norm& norm) {
    path.parallelFor(rows, 16, [&](std::size_t r0, std::size_t r1) {
        for (std::size_t r = r0; r < r1; ++r) {
            path.kernels->layerNorm(x + r * width, y + r * width, norm.gamma.data(),
                                    norm.beta.data(), width);
        }
    });
}

void gelu(const ComputePath& path, float* x, std::size_t count) {
    constexpr std::size_t kChunk = 4096;
    // Rounds up so that a partial chunk is counted: 10,000 values make 3 chunks, and the min below
    // ends the last one at 10,000 instead of 12,288.
    path.parallelFor((count + kChunk - 1) / kChunk, 1, [&](std::size_t c0, std::size_t c1) {
        const std::size_t begin = c0 * kChunk;
        const std::size_t end = std::min(count, c1 * kChunk);
        path.kernels->gelu(x + begin, end - begin);
    });
}

void add(const ComputePath& path, float* y, const float* x, std::size_t count) {
    constexpr std::size_t kChunk = 4096;
    path.parallelFor((count + kChunk - 1) / kChunk, 1, [&](std::size_t c0, std::size_t c1) {
        const std::size_t begin = c0 * kChunk;
        const std::size_t end = std::min(count, c1 * kChunk);
        path.kernels->add(y + begin, x + begin, end - begin);
    });
}

// Adds matrix rows first to first + count - 1 onto the rows of y, expanding each from its stored
// type. The caller must keep that range within the matrix.
void addRows(const ComputePath& path, float* y, const Matrix& matrix, std::size_t first,
             std::size_t count) {
    const std::size_t width = std::size_t(matrix.cols);
    path.parallelFor(count, 16, [&](std::size_t r0, std::size_t r1) {
        float* row = threadScratch(width);
        for (std::size_t r = r0; r < r1; ++r) {
            path.kernels->dequantizeRow(matrix.type, matrix.row(first + r), row, width);
            path.kernels->add(y + r * width, row, width);
        }
    });
}

// Shifting by the maximum keeps every exponent at or below zero, so large scores cannot overflow,
// and the top entry contributes 1 to the sum. For {1, 2} the shifted exponentials are 0.368 and 1,
// giving 0.269 and 0.731.
void softmax(const Kernels& kernels, float* x, std::size_t n) {
    const float top = kernels.maximum(x, n);
    const float sum = kernels.expShifted(x, n, top);
    kernels.scale(x, n, 1.0f / sum);
}

// Every row attends to every row, with no mask. Work is cut into one head times up to 16 queries,
// so a task needs scores for only 16 * rows pairs; width must be a multiple of heads.
void fullAttention(const ComputePath& path, const float* q, const float* k, const float* v,
                   float* out, std::size_t rows, std::size_t width, std::size_t heads) {
    const std::size_t headWidth = width / heads;
    const float scale = 1.0f / std::sqrt(float(headWidth));
    const std::size_t blocks = (rows + kQueryBlock - 1) / kQueryBlock;
    path.parallelFor(heads * blocks, 1, [&](std::size_t t0, std::size_t t1) {
        float* scores = threadScores(kQueryBlock * rows);
        for (std::size_t t = t0; t < t1; ++t) {
            // With 1500 rows there are 94 blocks per head, the last holding 12 queries. Task 100
            // is then head 1, block 6, starting at query 96.
            const std::size_t head = t / blocks;
            const std::size_t first = (t % blocks) * kQueryBlock;
            const std::size_t count = std::min(kQueryBlock, rows - first);
            const std::size_t column = head * headWidth;
            gemmTransposed(path, count, rows, headWidth, scale, q + first * width + column, width,
                           k + column, width, scores, rows);
            for (std::size_t i = 0; i < count; ++i) {
                softmax(*path.kernels, scores + i * rows, rows);
            }
            gemm(path, count, headWidth, rows, scores, rows, v + column, width,
                 out + first * width + column, width);
        }
    });
}

// Attends over keys and values cached as half floats, where query i sees only the first visible[i]
// cached rows. Limits of 3 and 4, for example, let the second query see one row more than the
// first, which does the work of a causal mask.
void cachedAttention(const ComputePath& path, const float* q, std::size_t n,
                     const std::uint16_t* keys, const std::uint16_t* values,
                     const std::size_t* visible, float* out, std::size_t width, std::size_t heads) {
    const std::size_t headWidth = width / heads;
    const float scale = 1.0f / std::sqrt(float(headWidth));
    const Kernels& k = *path.kernels;
    path.parallelFor(n * heads, 1, [&](std::size_t t0, std::size_t t1) {
        for (std::size_t t = t0; t < t1; ++t) {
            const std::size_t i = t / heads;
            const std::size_t column = (t % heads) * headWidth;
            const std::size_t length = visible[i];
            // Requested for each task because the length varies by query.
            float* scores = threadScores(length);
            const float* query = q + i * width + column;
            for (std::size_t j = 0; j < length; ++j) {
                const auto* key = reinterpret_cast<const std::uint8_t*>(keys + j * width + column);
                scores[j] = scale * k.dotRow(TensorType::f16, key, query, headWidth);
            }
            softmax(k, scores, length);
            k.weightedSumHalf(scores, values + column, width, length, headWidth,
                              out + i * width + column);
        }
    });
}

// Like cachedAttention, but every query sees all count rows and the keys are stored by dimension
// instead of by row. The values keep the row layout, so the weighted sum still steps by width.
void transposedAttention(const ComputePath& path, const float* q, std::size_t n,
                         const std::uint16_t* keys, const std::uint16_t* values, std::size_t count,
                         float* out, std::size_t width, std::size_t heads) {
    const std::size_t headWidth = width / heads;
    const float scale = 1.0f / std::sqrt(float(headWidth));
    const Kernels& k = *path.kernels;
    path.parallelFor(n * heads, 1, [&](std::size_t t0, std::size_t t1) {
        float* scores = threadScores(count);
        for (std::size_t t = t0; t < t1; ++t) {
            const std::size_t i = t / heads;
            const std::size_t column = (t % heads) * headWidth;
            // Each key dimension takes count consecutive values, so a head starts at column *
            // count: with 64 dimensions per head and count = 1500, head 2 starts at 192,000. The
            // scale is applied inside the kernel.
            k.transposedScores(q + i * width + column, keys + column * count, headWidth, count,
                               count, scale, scores);
            softmax(k, scores, count);
            k.weightedSumHalf(scores, values + column, width, count, headWidth,
                              out + i * width + column);
        }
    });
}

}  // namespace dovren::whisper
