#include "whisper/Encoder.h"

#include <algorithm>

namespace dovren::whisper {

namespace {

constexpr std::size_t kContext = Model::kAudioContext;
constexpr std::size_t kFrames = Model::kWindowFrames;

// Columns (input channel, tap) of a kernel-3 convolution with padding 1 as matrix rows:
// out[t][c * 3 + k] = in(stride * t + k - 1, c), with in(f, c) = input[f * frameStride +
// c * channelStride] and zero outside [0, inputFrames).
void unfold(const ComputePath& path, const float* input, std::size_t inputFrames,
            std::size_t channels, std::size_t frameStride, std::size_t channelStride,
            std::size_t stride, std::size_t outputFrames, float* out) {
    path.parallelFor(outputFrames, 32, [&](std::size_t t0, std::size_t t1) {
        for (std::size_t t = t0; t < t1; ++t) {
            float* row = out + t * channels * 3;
            for (std::size_t k = 0; k < 3; ++k) {
                const long f = long(stride * t + k) - 1;
                const bool inside = f >= 0 && std::size_t(f) < inputFrames;
                for (std::size_t c = 0; c < channels; ++c) {
                    row[c * 3 + k] =
                        inside ? input[std::size_t(f) * frameStride + c * channelStride] : 0.0f;
                }
            }
        }
    });
}

}  // namespace

Encoder::Encoder(const Model& model) : model_(model) {}

const float* Encoder::encode(const ComputePath& path, const float* mel) {
    const std::size_t width = std::size_t(model_.audioWidth());
    const std::size_t bins = std::size_t(model_.melBins());
    const std::size_t region = kContext * width;
    // Regions of kContext x width: q | k | v | h | x. h holds a norm's output and then the
    // attention; x is the residual stream. The feed-forward layer runs on blocks of rows whose
    // hidden values fit in q and k, with its output in v. The convolutions use the same space
    // first.
    const std::size_t xOffset = 4 * region;
    arena_.reserve(std::max(5 * region, 2 * region + kFrames * 3 * bins));
    float* a = arena_.data();
    float* q = a;
    float* k = a + region;
    float* v = a + 2 * region;
    float* h = a + 3 * region;
    float* x = a + xOffset;

    // conv1 over the mel frames (channel-major input), then conv2 with stride 2.
    float* columns = a + 2 * region;
    float* conv1Out = a;
    unfold(path, mel, kFrames, bins, 1, kFrames, 1, kFrames, columns);
    linear(path, columns, kFrames, model_.conv1, conv1Out);
    gelu(path, conv1Out, kFrames * width);
    unfold(path, conv1Out, kFrames, width, width, 1, 2, kContext, columns);
    linear(path, columns, kContext, model_.conv2, a);
    gelu(path, a, region);
    std::copy(a, a + region, x);
    addRows(path, x, model_.audioPositions, 0, kContext);

    const std::size_t heads = std::size_t(model_.audioHeads());
    for (const EncoderBlock& block : model_.encoderBlocks) {
        layerNorm(path, x, h, kContext, width, block.attentionNorm);
        linear(path, h, kContext, block.attention.query, q);
        linear(path, h, kContext, block.attention.key, k);
        linear(path, h, kContext, block.attention.value, v);
        fullAttention(path, q, k, v, h, kContext, width, heads);
        linear(path, h, kContext, block.attention.out, q);
        add(path, x, q, region);

        layerNorm(path, x, h, kContext, width, block.mlpNorm);
        const std::size_t hidden = std::size_t(block.mlpUp.weight.rows);
        const std::size_t rowsPerBlock = std::max<std::size_t>(1, 2 * region / hidden);
        for (std::size_t first = 0; first < kContext; first += rowsPerBlock) {
            const std::size_t rows = std::min(rowsPerBlock, kContext - first);
            linear(path, h + first * width, rows, block.mlpUp, q);
            gelu(path, q, rows * hidden);
            linear(path, q, rows, block.mlpDown, v);
            add(path, x + first * width, v, rows * width);
        }
    }
    layerNorm(path, x, h, kContext, width, model_.encoderNorm);
    arena_.release(0, 3 * region);
    arena_.release(xOffset, arena_.size() - xOffset);
    return h;
}

}  // namespace dovren::whisper
