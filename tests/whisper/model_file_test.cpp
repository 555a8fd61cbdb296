// Reading model files: every storage type of the published files loads with the right shapes
// and values, and a missing, truncated, corrupt or unknown file is an error with a readable
// description, never a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "WhisperFixtures.h"
#include "platform/SpeechRecognizer.h"
#include "whisper/Kernels.h"
#include "whisper/Model.h"
#include "whisper/Recognizer.h"

namespace dovren::whisper {
namespace {

namespace fs = std::filesystem;
using platform::SpeechRecognizerError;
using ::testing::HasSubstr;

// The process id keeps parallel test processes apart and the counter keeps the folders within one
// process apart. The destructor removes the whole tree, so a path taken from a folder is good only
// while the object lives.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        path_ =
            fs::temp_directory_path() / ("dovren-model-file-test-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

std::string bytesOf(const fs::path& file) {
    return testing::readText(file);
}

// The stream opens the file truncated, so a reused name holds just the new bytes, and it closes on
// return, before a reader opens the path. Returning the path lets the call stand inside
// loadError().
fs::path writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return file;
}

// Copied with memcpy because records follow strings of any length, so an offset need not be a
// multiple of four. There is no bounds check: the caller must leave four bytes from the offset on.
std::int32_t intAt(const std::string& bytes, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Overwrites in place and does not grow the string, which must already hold four bytes at the
// offset.
void setInt(std::string& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

// A tensor record whose dimensions (2^30, 16, 2^30) multiply past 64 bits, without data.
std::string tensorRecordPast64Bits() {
    // Three header integers and three dimensions make 24 bytes, and the four letters of the name
    // follow. The product is 2^(30+4+30) = 2^64, which wraps to 0 in 64 bits, so an unchecked
    // multiplication would take the tensor for an empty one.
    std::string record(12 + 3 * 4, '\0');
    setInt(record, 0, 3);  // dimensions
    setInt(record, 4, 4);  // name length
    setInt(record, 8, 0);  // f32
    setInt(record, 12, 1 << 30);
    setInt(record, 16, 16);
    setInt(record, 20, 1 << 30);
    return record + "huge";
}

// Where each tensor record starts, walking the layout independently of the reader.
struct Layout {
    // Also the end of the vocabulary, which the truncation cases below rely on. The two lists run
    // in parallel: names[i] belongs to the record at tensors[i].
    std::size_t firstTensor = 0;
    std::vector<std::size_t> tensors;  // record offsets
    std::vector<std::string> names;
};

// Steps over the mel filters, the vocabulary and the tensor records by their own length fields,
// without checking them. Give it an undamaged file and use the offsets on copies of the same
// bytes.
Layout layoutOf(const std::string& bytes) {
    Layout layout;
    // Twelve four-byte header fields come first; the mel filter table then starts with its own bin
    // count, the value the "mel bins differ" case changes.
    std::size_t at = 48;
    const int bins = intAt(bytes, at);
    const int frequencies = intAt(bytes, at + 4);
    at += 8 + std::size_t(bins) * std::size_t(frequencies) * 4;
    const int tokens = intAt(bytes, at);
    at += 4;
    for (int i = 0; i < tokens; ++i) {
        // Each token is a four-byte length and then its bytes, so a token of 6 bytes takes 10.
        at += 4 + std::size_t(intAt(bytes, at));
    }
    layout.firstTensor = at;
    while (at < bytes.size()) {
        layout.tensors.push_back(at);
        const int dims = intAt(bytes, at);
        const int nameLength = intAt(bytes, at + 4);
        const auto type = *tensorTypeFromCode(intAt(bytes, at + 8));
        std::size_t elements = 1;
        for (int d = 0; d < dims; ++d) {
            elements *= std::size_t(intAt(bytes, at + 12 + 4 * std::size_t(d)));
        }
        const std::size_t nameAt = at + 12 + 4 * std::size_t(dims);
        layout.names.push_back(bytes.substr(nameAt, std::size_t(nameLength)));
        // Data follows the name directly. Quantized types store whole blocks, so the element count
        // is turned into blocks first: with 32 elements to a block of 34 bytes, 64 elements would
        // take 68 bytes.
        at = nameAt + std::size_t(nameLength) + elements / blockElements(type) * blockBytes(type);
    }
    return layout;
}

const fs::path& englishModel() {
    static const fs::path file = testing::model({"en", 80, "f16"});
    return file;
}

// An empty string means that the model loaded. The callers look for non-empty text, so a file that
// loads unexpectedly fails their check; an exception of another type escapes and fails the test.
std::string loadError(const fs::path& file) {
    try {
        Model model(file);
    } catch (const SpeechRecognizerError& error) {
        return error.what();
    }
    return "";
}

TEST(ModelFileTest, ReadsEveryStorageType) {
    struct Expected {
        const char* type;
        TensorType matrices;
    };
    for (const Expected e : {Expected{"f32", TensorType::f32},
                             {"f16", TensorType::f16},
                             {"q4_0", TensorType::q4_0},
                             {"q4_1", TensorType::q4_1},
                             {"q5_0", TensorType::q5_0},
                             {"q5_1", TensorType::q5_1},
                             {"q8_0", TensorType::q8_0}}) {
        SCOPED_TRACE(e.type);
        const fs::path file = testing::model({"multi", 80, e.type});
        const Model model(file);
        const HyperParameters& h = model.hyperParameters();
        EXPECT_EQ(h.nVocab, 51865);
        EXPECT_EQ(h.nAudioCtx, 1500);
        EXPECT_EQ(h.nAudioState, 64);
        EXPECT_EQ(h.nMels, 80);
        EXPECT_EQ(model.encoderBlocks.size(), 2u);
        EXPECT_EQ(model.decoderBlocks.size(), 2u);
        EXPECT_EQ(model.tokenEmbedding.type, e.matrices);
        // The feed-forward layer is four times as wide as the audio state: 4 * 64 = 256 rows.
        EXPECT_EQ(model.encoderBlocks[1].mlpUp.weight.rows, 256);
        // Convolutions stay in half precision in quantized files, as published.
        EXPECT_EQ(model.conv1.weight.type,
                  e.matrices == TensorType::f32 ? TensorType::f32 : TensorType::f16);

        // Every row of a matrix expands to the values the script reads.
        const Matrix& w = model.decoderBlocks[1].cross.value.weight;
        const auto expected =
            testing::referenceTensor(file, "decoder.blocks.1.cross_attn.value.weight");
        ASSERT_EQ(expected.size(), std::size_t(w.rows) * std::size_t(w.cols));
        std::vector<float> row(std::size_t(w.cols));
        for (int r = 0; r < w.rows; ++r) {
            // The stored row is expanded into one reused buffer of a row's width. The expected
            // values lie row after row, so column c of row r is at r * cols + c.
            portableKernels().dequantizeRow(w.type, w.row(std::size_t(r)), row.data(), row.size());
            for (int c = 0; c < w.cols; ++c) {
                ASSERT_FLOAT_EQ(row[std::size_t(c)], expected[std::size_t(r * w.cols + c)])
                    << "row " << r << " column " << c;
            }
        }
    }
}

TEST(ModelFileTest, KnowsTheVocabularyLayouts) {
    const Model english(englishModel());
    EXPECT_FALSE(english.vocabulary().isMultilingual());
    EXPECT_EQ(english.vocabulary().timestampBegin(), 50363);
    // The file spells out tokens 0 to 50255. The end token, 50256, and the special tokens above it
    // have ids but no bytes here.
    EXPECT_EQ(english.file().tokenBytes().size(), 50256u);

    const Model v3(testing::model({"v3", 128, "q5_0"}));
    EXPECT_EQ(v3.vocabulary().languageCount(), 100);
    EXPECT_EQ(v3.melBins(), 128);
    // Language tokens start at 50259, so the hundredth language has 50259 + 99 = 50358. Six more
    // special tokens follow before the timestamps begin at 50365.
    EXPECT_EQ(*v3.vocabulary().languageToken("yue"), 50258 + 100);
    EXPECT_EQ(v3.vocabulary().timestampBegin(), 50365);
}

TEST(ModelFileTest, MissingFilesAreErrors) {
    TemporaryFolder folder;
    EXPECT_THAT(loadError(folder.path() / "absent.bin"), HasSubstr("Cannot open the speech model"));
    // The folder exists, so a check for existence alone would let it through.
    EXPECT_THAT(loadError(folder.path()), HasSubstr("not a regular file"));
    EXPECT_THAT(loadError(writeBytes(folder.path() / "empty.bin", "")), HasSubstr("empty"));
}

TEST(ModelFileTest, DamagedFilesAreErrorsWithTheirFault) {
    const std::string good = bytesOf(englishModel());
    const Layout layout = layoutOf(good);
    ASSERT_GT(layout.tensors.size(), 10u);
    TemporaryFolder folder;

    struct Damage {
        const char* label;
        std::function<void(std::string&)> apply;
        std::string fault;
    };
    // Header edits use the offsets of the vocabulary size (4), audio context (8), head count (16)
    // and mel bins (48); within a tensor record, 8 is the element type and 12 the first dimension.
    // Cutting 7 bytes before record 5 shortens the data of record 4, and cutting 6 bytes into
    // record 5 halves its 12-byte header. Cutting exactly at record 20 leaves well-formed records,
    // so just the check for completeness can notice it.
    const std::vector<Damage> damages = {
        {"other magic", [](std::string& b) { b[0] = 'x'; }, "not a Whisper model file"},
        {"big-endian", [](std::string& b) { setInt(b, 0, 0x6c6d6767); }, "big-endian"},
        {"negative vocabulary", [](std::string& b) { setInt(b, 4, -5); }, "vocabulary size -5"},
        {"unknown vocabulary", [](std::string& b) { setInt(b, 4, 52000); },
         "vocabulary of 52000 tokens is of an unknown kind"},
        {"heads do not divide the width", [](std::string& b) { setInt(b, 16, 7); },
         "multiple of the head count"},
        {"short audio context", [](std::string& b) { setInt(b, 8, 750); }, "audio context"},
        {"mel bins differ", [](std::string& b) { setInt(b, 48, 81); }, "mel filters have 81"},
        {"truncated header", [](std::string& b) { b.resize(30); }, "truncated"},
        {"truncated filters", [](std::string& b) { b.resize(1000); }, "mel filters"},
        {"truncated vocabulary", [&](std::string& b) { b.resize(layout.firstTensor - 3); },
         "vocabulary"},
        {"truncated tensor data", [&](std::string& b) { b.resize(layout.tensors[5] - 7); },
         "truncated"},
        {"truncated tensor header", [&](std::string& b) { b.resize(layout.tensors[5] + 6); },
         "truncated"},
        {"missing tensors", [&](std::string& b) { b.resize(layout.tensors[20]); }, " is missing"},
        {"unknown element type", [&](std::string& b) { setInt(b, layout.tensors[3] + 8, 15); },
         "unknown element type 15"},
        {"absurd dimension", [&](std::string& b) { setInt(b, layout.tensors[3] + 12, -1); },
         "tensor dimension -1"},
        {"element count past 64 bits",
         [&](std::string& b) {
             // Everything after the vocabulary goes, so the oversized record is the first tensor
             // the reader meets.
             b.resize(layout.firstTensor);
             b += tensorRecordPast64Bits();
         },
         "a tensor is larger than any Whisper model holds"},
        {"duplicate tensor",
         [&](std::string& b) {
             // The copy runs from one record's start to the next, so it is complete and valid in
             // itself; the repeated name is its one fault.
             b += good.substr(layout.tensors[1], layout.tensors[2] - layout.tensors[1]);
         },
         "appears twice"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.label);
        // A fresh copy each time, so that the damages do not add up and the offsets in layout
        // still fit.
        std::string bytes = good;
        d.apply(bytes);
        const fs::path file = writeBytes(folder.path() / "damaged.bin", bytes);
        const std::string error = loadError(file);
        EXPECT_THAT(error, HasSubstr("damaged.bin"));
        EXPECT_THAT(error, HasSubstr(d.fault));
    }
}

TEST(ModelFileTest, WrongShapesAreErrors) {
    std::string bytes = bytesOf(englishModel());
    const Layout layout = layoutOf(bytes);
    // Swap the two dimensions of a square-free matrix: same size, wrong shape.
    std::size_t record = 0;
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        if (layout.names[i] == "encoder.blocks.0.mlp.0.weight") {
            record = layout.tensors[i];
        }
    }
    // Zero stands for a name that was not found; no record can start there, because the header
    // does.
    ASSERT_NE(record, 0u);
    const std::int32_t cols = intAt(bytes, record + 12);
    const std::int32_t rows = intAt(bytes, record + 16);
    // The file stores the columns first, and the error lists dimensions in that order. Both shapes
    // have 16384 elements, so the data size and the following records still line up and the shape
    // comparison alone can catch the swap.
    setInt(bytes, record + 12, rows);
    setInt(bytes, record + 16, cols);
    TemporaryFolder folder;
    EXPECT_THAT(
        loadError(writeBytes(folder.path() / "shape.bin", bytes)),
        HasSubstr("encoder.blocks.0.mlp.0.weight has the shape [256, 64] instead of [64, 256]"));
}

// Consistent files whose feed-forward layers are not four times the model width: the widest
// would need more working space than the encoder has.
TEST(ModelFileTest, FeedForwardLayersOfAnotherWidthAreRefused) {
    struct Case {
        const char* label;
        int hidden;
    };
    // The model width is 8, so 32 is the right size. The second case would fit in the working
    // space and is still refused: the width must match exactly, not just stay below a limit.
    for (const auto& [label, hidden] :
         {Case{"wider than the encoder's working space", 2 * Model::kAudioContext * 8 + 32},
          Case{"twice the width", 16}}) {
        SCOPED_TRACE(label);
        testing::ModelSpec spec{"en", 80, "f16", 8, 2, 1, 1};
        spec.hidden = hidden;
        EXPECT_THAT(loadError(testing::model(spec)),
                    HasSubstr("encoder.blocks.0.mlp.0.weight has the shape [8, " +
                              std::to_string(hidden) + "] instead of [8, 32]"));
    }
}

TEST(ModelFileTest, TruncationAnywhereIsAnError) {
    const std::string good = bytesOf(englishModel());
    TemporaryFolder folder;
    const fs::path file = folder.path() / "cut.bin";
    // The step grows with the file, giving at most 97 cuts: 970000 bytes are cut every 10001. It
    // starts at 1 because the empty file has its own message.
    for (std::size_t size = 1; size < good.size(); size += good.size() / 97 + 1) {
        writeBytes(file, good.substr(0, size));
        EXPECT_THAT(loadError(file), HasSubstr("cannot be used")) << "cut at " << size;
    }
}

TEST(ModelFileTest, CorruptHeadersNeverCrash) {
    const std::string good = bytesOf(englishModel());
    const Layout layout = layoutOf(good);
    TemporaryFolder folder;
    const fs::path file = folder.path() / "noise.bin";
    // A fixed seed makes the same sequence of flips on each run, so a failing trial can be
    // repeated.
    std::mt19937 random(11);
    // Bytes of the header and of the tensor records (not their data), flipped at random.
    std::vector<std::size_t> places;
    // The 48 header bytes and the two dimensions of the mel filter table.
    for (std::size_t i = 0; i < 56; ++i) {
        places.push_back(i);
    }
    for (const std::size_t record : layout.tensors) {
        // Twenty bytes cover the dimension count, name length, type and two dimensions; with a
        // single dimension the last four are the start of the name.
        for (std::size_t i = 0; i < 20; ++i) {
            places.push_back(record + i);
        }
    }
    for (int trial = 0; trial < 150; ++trial) {
        std::string bytes = good;
        for (int flips = 0; flips < 3; ++flips) {
            // Flipping a bit keeps the file's size, so the recorded offsets stay right. Two flips
            // may hit the same bit and cancel out.
            bytes[places[random() % places.size()]] ^= char(1 << (random() % 8));
        }
        writeBytes(file, bytes);
        try {
            // Loading may succeed, since a flip can be harmless. The test fails on a crash, on
            // another exception type or on an error that does not name the file.
            Model model(file);
        } catch (const SpeechRecognizerError& error) {
            EXPECT_THAT(error.what(), HasSubstr("noise.bin"));
        }
    }
}

TEST(ModelFileTest, TheFactoryReportsLoadFailures) {
    TemporaryFolder folder;
    const fs::path file = writeBytes(folder.path() / "bad.bin", "not a model at all");
    RecognizerFactory factory;
    platform::RecognizerConfig config;
    config.model = "openai_whisper-base";
    config.logLevel = platform::RecognizerLogLevel::none;
    try {
        // The load setting keeps its default here, so the error has to come from create() itself
        // and not from a first transcription.
        factory.create(config, file);
        FAIL() << "created a recogniser from a damaged file";
    } catch (const SpeechRecognizerError& error) {
        EXPECT_THAT(error.what(), HasSubstr("bad.bin"));
    }
}

}  // namespace
}  // namespace dovren::whisper
