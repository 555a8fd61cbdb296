/*
 * Runs the text decoder for one audio window at a time, turning tokens into logits for chosen
 * rows. setAudio projects the encoder output into per-layer cross-attention tables that forward
 * reads in every layer, so it has to run before forward, and again after releaseAudio. forward
 * also appends each layer's self-attention keys and values at row length_, which lets a later call
 * pass only the new tokens. truncate drops cached rows by lowering length_, while reserve moves
 * the caches into larger storage.
 */
#include "whisper/Decoder.h"

#include <algorithm>
#include <stdexcept>

namespace dovren::whisper {

namespace {

constexpr std::size_t kAudio = Model::kAudioContext;

void storeHalf(const ComputePath& path, const float* values, std::size_t rows, std::size_t width,
               std::uint16_t* out) {
    path.parallelFor(rows, 16, [&](std::size_t r0, std::size_t r1) {
        path.kernels->toHalf(values + r0 * width, out + r0 * width, (r1 - r0) * width);
    });
}

// values (rows x width) into the transposed table out (width rows of stride halves), at
// columns [first, first + rows).
void storeHalfTransposed(const ComputePath& path, const float* values, std::size_t rows,
                         std::size_t width, std::uint16_t* out, std::size_t stride,
                         std::size_t first) {
    // Values are gathered into a small block where each column is contiguous, as toHalf converts
    // contiguous runs. Tasks take 16 columns each and so write separate rows of out. With 300
    // rows, a column goes out in four runs of 64 and one of 44.
    constexpr std::size_t kColumns = 16;
    constexpr std::size_t kRows = 64;
    path.parallelFor((width + kColumns - 1) / kColumns, 1, [&](std::size_t b0, std::size_t b1) {
        float block[kColumns * kRows];
        for (std::size_t b = b0; b < b1; ++b) {
            const std::size_t c0 = b * kColumns;
            const std::size_t columns = std::min(kColumns, width - c0);
            for (std::size_t r0 = 0; r0 < rows; r0 += kRows) {
                const std::size_t count = std::min(kRows, rows - r0);
                for (std::size_t r = 0; r < count; ++r) {
                    for (std::size_t c = 0; c < columns; ++c) {
                        block[c * kRows + r] = values[(r0 + r) * width + c0 + c];
                    }
                }
                for (std::size_t c = 0; c < columns; ++c) {
                    path.kernels->toHalf(block + c * kRows, out + (c0 + c) * stride + first + r0,
                                         count);
                }
            }
        }
    });
}

}  // namespace

// The model is held by reference and has to outlive the decoder.
Decoder::Decoder(const Model& model) : model_(model), width_(std::size_t(model.textWidth())) {}

void Decoder::setAudio(const ComputePath& path, const float* encoded) {
    const std::size_t layers = model_.decoderBlocks.size();
    const std::size_t layerSize = kAudio * width_;
    crossKeys_.reserve(layers * layerSize);
    crossValues_.reserve(layers * layerSize);
    // Projected a fifth of the positions at a time, to keep the buffer small.
    constexpr std::size_t kPositions = kAudio / 5;
    projected_.reserve(kPositions * width_);
    for (std::size_t l = 0; l < layers; ++l) {
        const Attention& cross = model_.decoderBlocks[l].cross;
        std::uint16_t* keys = crossKeys_.data() + l * layerSize;
        std::uint16_t* values = crossValues_.data() + l * layerSize;
        // Every pass handles exactly kPositions rows, so kAudio has to be a multiple of 5; a
        // remainder would make the last pass run beyond the encoder output.
        for (std::size_t first = 0; first < kAudio; first += kPositions) {
            const float* rows = encoded + first * width_;
            linear(path, rows, kPositions, cross.key, projected_.data());
            storeHalfTransposed(path, projected_.data(), kPositions, width_, keys, kAudio, first);
            linear(path, rows, kPositions, cross.value, projected_.data());
            storeHalf(path, projected_.data(), kPositions, width_, values + first * width_);
        }
    }
    projected_.release();
    // Cached tokens were computed against the previous window's audio, so they can't be continued.
    length_ = 0;
}

void Decoder::releaseAudio() {
    crossKeys_.release();
    crossValues_.release();
    length_ = 0;
}

// Only lowers the length; a larger value changes nothing. The dropped rows stay in storage until
// forward writes over them.
void Decoder::truncate(std::size_t length) {
    length_ = std::min(length_, length);
}

void Decoder::reserve(std::size_t tokens) {
    tokens = std::min(tokens, std::size_t(model_.textContext()));
    if (tokens <= capacity_) {
        return;
    }
    const std::size_t layers = model_.decoderBlocks.size();
    for (auto* cache : {&selfKeys_, &selfValues_}) {
        std::vector<std::uint16_t> grown(layers * tokens * width_);
        // Capacity is the stride between layers, so growing from 8 to 16 tokens shifts layer 1
        // from row 8 to row 16. Only the length_ filled rows are copied, and capacity_ keeps the
        // old stride until both caches have moved.
        for (std::size_t l = 0; l < layers; ++l) {
            std::copy_n(cache->data() + l * capacity_ * width_, length_ * width_,
                        grown.data() + l * tokens * width_);
        }
        cache->swap(grown);
    }
    capacity_ = tokens;
}

void Decoder::forward(const ComputePath& path, std::span<const int> tokens,
                      std::span<const std::size_t> logitRows, float* logits) {
    const std::size_t n = tokens.size();
    const std::size_t context = std::size_t(model_.textContext());
    if (n == 0) {
        return;
    }
    if (length_ + n > context) {
        throw std::length_error("the decoder's context is full");
    }
    const std::size_t layers = model_.decoderBlocks.size();
    if (length_ + n > capacity_) {
        // Doubling keeps one-token calls from copying the caches each time: a full cache of 8
        // grows to 16. The cap inside reserve can't cut below length_ + n, which was checked
        // against the context above.
        reserve(std::max(length_ + n, 2 * capacity_));
    }
    std::size_t hiddenWidth = 0;
    for (const auto& block : model_.decoderBlocks) {
        hiddenWidth = std::max(hiddenWidth, std::size_t(block.mlpUp.weight.rows));
    }
    for (auto* buffer : {&x_, &h_, &q_, &k_, &v_, &attention_}) {
        buffer->resize(n * width_);
    }
    hidden_.resize(n * hiddenWidth);
    visible_.resize(n);
    position_.resize(width_);

    const Kernels& kernels = *path.kernels;
    const Matrix& embedding = model_.tokenEmbedding;
    for (std::size_t i = 0; i < n; ++i) {
        const int token = tokens[i];
        // A throw here leaves length_ and the cached rows as they were, because no new keys or
        // values have been stored yet.
        if (token < 0 || token >= embedding.rows) {
            throw std::out_of_range("token outside the vocabulary");
        }
        float* row = x_.data() + i * width_;
        kernels.dequantizeRow(embedding.type, embedding.row(std::size_t(token)), row, width_);
        const Matrix& positions = model_.textPositions;
        kernels.dequantizeRow(positions.type, positions.row(length_ + i), position_.data(), width_);
        kernels.add(row, position_.data(), width_);
    }

    const std::size_t heads = std::size_t(model_.textHeads());
    for (std::size_t l = 0; l < layers; ++l) {
        const DecoderBlock& block = model_.decoderBlocks[l];
        // Taken after reserve, which may have replaced the storage.
        std::uint16_t* keys = selfKeys_.data() + l * capacity_ * width_;
        std::uint16_t* values = selfValues_.data() + l * capacity_ * width_;

        layerNorm(path, x_.data(), h_.data(), n, width_, block.attentionNorm);
        linear(path, h_.data(), n, block.attention.query, q_.data());
        linear(path, h_.data(), n, block.attention.key, k_.data());
        linear(path, h_.data(), n, block.attention.value, v_.data());
        // Stored before attention runs, since each new token also attends to itself.
        storeHalf(path, k_.data(), n, width_, keys + length_ * width_);
        storeHalf(path, v_.data(), n, width_, values + length_ * width_);
        for (std::size_t i = 0; i < n; ++i) {
            // With 5 cached tokens and 3 new ones this gives 6, 7 and 8, so a token never sees the
            // ones after it.
            visible_[i] = length_ + i + 1;
        }
        cachedAttention(path, q_.data(), n, keys, values, visible_.data(), attention_.data(),
                        width_, heads);
        linear(path, attention_.data(), n, block.attention.out, h_.data());
        add(path, x_.data(), h_.data(), n * width_);

        layerNorm(path, x_.data(), h_.data(), n, width_, block.crossNorm);
        linear(path, h_.data(), n, block.cross.query, q_.data());
        transposedAttention(path, q_.data(), n, crossKeys_.data() + l * kAudio * width_,
                            crossValues_.data() + l * kAudio * width_, kAudio, attention_.data(),
                            width_, heads);
        linear(path, attention_.data(), n, block.cross.out, h_.data());
        add(path, x_.data(), h_.data(), n * width_);

        layerNorm(path, x_.data(), h_.data(), n, width_, block.mlpNorm);
        linear(path, h_.data(), n, block.mlpUp, hidden_.data());
        gelu(path, hidden_.data(), n * std::size_t(block.mlpUp.weight.rows));
        linear(path, hidden_.data(), n, block.mlpDown, h_.data());
        add(path, x_.data(), h_.data(), n * width_);
    }
    // Advanced only after the last layer, because each layer uses the old length_ as its write
    // position.
    length_ += n;

    // The output projection reads the whole embedding matrix once for all requested rows.
    normed_.resize(logitRows.size() * width_);
    // Only the requested rows are normalised, packed in the order of logitRows, so row r of logits
    // belongs to token logitRows[r].
    for (std::size_t r = 0; r < logitRows.size(); ++r) {
        kernels.layerNorm(x_.data() + logitRows[r] * width_, normed_.data() + r * width_,
                          model_.decoderNorm.gamma.data(), model_.decoderNorm.beta.data(), width_);
    }
    // The token embedding serves as the output weight too, so logits needs embedding.rows floats
    // per requested row.
    linear(path, normed_.data(), logitRows.size(), Linear{embedding, {}}, logits);
}

}  // namespace dovren::whisper
