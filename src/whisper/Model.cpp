/*
 * Opens a model file, checks that its dimensions fit the fixed sizes used here, and sorts its
 * tensors into the layers of the encoder and decoder. Builder fetches each tensor by name and
 * checks its size; weights stay in the file's data as views, while biases and norms are decoded
 * into float vectors. The file therefore has to live as long as the matrices, which is why the
 * model owns it. Problems are reported through ModelFile::fail, and the code after each such call
 * counts on it not returning. Header checks come first, because the expected shapes are computed
 * from those numbers.
 */
#include "whisper/Model.h"

#include <initializer_list>

#include "whisper/Kernels.h"

namespace dovren::whisper {

namespace {

// Prints the dimensions in stored order, fastest first, the order shaped() also takes, so the two
// shapes in its error message can be compared directly.
std::string shapeText(const TensorView& t) {
    std::string text = "[";
    for (int d = 0; d < t.nDims; ++d) {
        text += (d ? ", " : "") + std::to_string(t.ne[std::size_t(d)]);
    }
    return text + "]";
}

class Builder {
  public:
    explicit Builder(const ModelFile& file) : file_(file) {}

    // A tensor whose dimensions (fastest first) are exactly these.
    const TensorView& shaped(const std::string& name, std::initializer_list<std::int64_t> dims) {
        const TensorView& t = file_.tensor(name);
        bool matches = t.nDims == int(dims.size());
        int d = 0;
        for (const std::int64_t expected : dims) {
            matches = matches && t.ne[std::size_t(d++)] == expected;
        }
        if (!matches) {
            std::string wanted = "[";
            d = 0;
            for (const std::int64_t expected : dims) {
                wanted += (d++ ? ", " : "") + std::to_string(expected);
            }
            file_.fail("the tensor " + name + " has the shape " + shapeText(t) + " instead of " +
                       wanted + "]");
        }
        return t;
    }

    Matrix matrix(const std::string& name, int rows, int cols) {
        // The elements of a row are contiguous, so cols is the fastest dimension and goes first: a
        // matrix of 1500 rows and 384 columns has the shape [384, 1500].
        return view(shaped(name, {cols, rows}), rows, cols);
    }

    // A convolution weight (output, input, tap) as a matrix over (input, tap) columns.
    Matrix convolution(const std::string& name, int outputs, int inputs) {
        const TensorView& t = shaped(name, {3, inputs, outputs});
        // Only types whose rows can have any length pass: with 80 inputs a row has 240 elements,
        // which is not a whole number of 32-weight blocks.
        if (t.type != TensorType::f32 && t.type != TensorType::f16) {
            file_.fail("the tensor " + name + " is stored in an unsupported type");
        }
        // The taps vary fastest, so the weight for input i and tap t sits in column 3 * i + t.
        return view(t, outputs, 3 * inputs);
    }

    // Any tensor of n elements, as floats.
    std::vector<float> vector(const std::string& name, std::int64_t n) {
        const TensorView& t = file_.tensor(name);
        // Only the number of elements is checked, not the shape, so a bias stored as [1, n] is
        // accepted as well as [n]. This check also guarantees that the rows decoded below fit the
        // vector.
        if (t.elements() != n) {
            file_.fail("the tensor " + name + " has " + std::to_string(t.elements()) +
                       " elements instead of " + std::to_string(n));
        }
        std::vector<float> values(static_cast<std::size_t>(n));
        const std::size_t rowLength = std::size_t(t.ne[0]);
        const std::size_t bytes = rowBytes(t.type, rowLength);
        for (std::int64_t r = 0; r < t.rows(); ++r) {
            portableKernels().dequantizeRow(t.type, t.data + std::size_t(r) * bytes,
                                            values.data() + std::size_t(r) * rowLength, rowLength);
        }
        return values;
    }

    // Here rows is the output width and cols the input width, so the bias has one entry per row.
    // Without a bias the vector stays empty and no tensor is looked up.
    Linear linear(const std::string& prefix, int rows, int cols, bool hasBias = true) {
        Linear l{matrix(prefix + ".weight", rows, cols), {}};
        if (hasBias) {
            l.bias = vector(prefix + ".bias", rows);
        }
        return l;
    }

    Norm norm(const std::string& prefix, int width) {
        return {vector(prefix + ".weight", width), vector(prefix + ".bias", width)};
    }

    Attention attention(const std::string& prefix, int width) {
        return {linear(prefix + ".query", width, width),
                linear(prefix + ".key", width, width, false),
                linear(prefix + ".value", width, width), linear(prefix + ".out", width, width)};
    }

  private:
    Matrix view(const TensorView& t, int rows, int cols) {
        // Nothing is copied: the view points into the file's data. The last field is the distance
        // in bytes between rows, which depends on the type's block format and not just on cols.
        return {t.type, rows, cols, t.data, rowBytes(t.type, std::size_t(cols))};
    }

    const ModelFile& file_;
};

// Called from the constructor's initialiser list, so that an unknown vocabulary size is reported
// before a Vocabulary is built from it.
std::unique_ptr<ModelFile> openWithKnownVocabulary(const std::filesystem::path& path) {
    auto file = std::make_unique<ModelFile>(path);
    const int size = file->hyperParameters().nVocab;
    if (!Vocabulary::knownSize(size)) {
        file->fail("its vocabulary of " + std::to_string(size) + " tokens is of an unknown kind");
    }
    return file;
}

}  // namespace

// Members are initialised in the order of their declaration, so file_ must be declared before
// vocabulary_, which reads its size and token bytes from it.
Model::Model(const std::filesystem::path& path)
    : file_(openWithKnownVocabulary(path)),
      vocabulary_(file_->hyperParameters().nVocab, file_->tokenBytes()) {
    const HyperParameters& h = file_->hyperParameters();
    if (h.nAudioCtx != kAudioContext) {
        file_->fail("its audio context of " + std::to_string(h.nAudioCtx) +
                    " positions is not the 30 s window of " + std::to_string(kAudioContext));
    }
    // The filters are multiplied with the power spectrum, and a transform of 400 samples yields
    // 400 / 2 + 1 = 201 frequencies.
    if (file_->melFrequencies() != kFftSize / 2 + 1) {
        file_->fail("its mel filters have " + std::to_string(file_->melFrequencies()) +
                    " frequencies instead of " + std::to_string(kFftSize / 2 + 1));
    }
    if (h.nTextCtx < 8) {
        file_->fail("its text context is too short");
    }
    // Cross-attention keys and values come from the encoder's output.
    if (h.nAudioState != h.nTextState) {
        file_->fail("the encoder and decoder widths differ");
    }
    // With equal widths and equal head counts, each head has the same size on both sides.
    if (h.nAudioHead != h.nTextHead) {
        file_->fail("the encoder and decoder head counts differ");
    }

    Builder b(*file_);
    const int audio = h.nAudioState;
    const int text = h.nTextState;
    // Every feed-forward layer is four times as wide as the model: the encoder's working space
    // is sized for that, and each weight and bias is checked against it.
    const int hidden = kFeedForwardFactor * audio;

    conv1 = {b.convolution("encoder.conv1.weight", audio, h.nMels),
             b.vector("encoder.conv1.bias", audio)};
    conv2 = {b.convolution("encoder.conv2.weight", audio, audio),
             b.vector("encoder.conv2.bias", audio)};
    audioPositions = b.matrix("encoder.positional_embedding", kAudioContext, audio);
    for (int i = 0; i < h.nAudioLayer; ++i) {
        const std::string p = "encoder.blocks." + std::to_string(i);
        // The initialisers follow the member order of the block type. The first feed-forward layer
        // widens and the second narrows again: for a width of 384 they are 1536 x 384 and 384 x
        // 1536.
        encoderBlocks.push_back({b.norm(p + ".attn_ln", audio), b.attention(p + ".attn", audio),
                                 b.norm(p + ".mlp_ln", audio),
                                 b.linear(p + ".mlp.0", hidden, audio),
                                 b.linear(p + ".mlp.2", audio, hidden)});
    }
    encoderNorm = b.norm("encoder.ln_post", audio);

    tokenEmbedding = b.matrix("decoder.token_embedding.weight", h.nVocab, text);
    textPositions = b.matrix("decoder.positional_embedding", h.nTextCtx, text);
    for (int i = 0; i < h.nTextLayer; ++i) {
        const std::string p = "decoder.blocks." + std::to_string(i);
        // Cross-attention uses the same square shapes as self-attention, which works only because
        // the two widths were found equal above.
        decoderBlocks.push_back({b.norm(p + ".attn_ln", text), b.attention(p + ".attn", text),
                                 b.norm(p + ".cross_attn_ln", text),
                                 b.attention(p + ".cross_attn", text), b.norm(p + ".mlp_ln", text),
                                 b.linear(p + ".mlp.0", hidden, text),
                                 b.linear(p + ".mlp.2", text, hidden)});
    }
    decoderNorm = b.norm("decoder.ln", text);
}

}  // namespace dovren::whisper
