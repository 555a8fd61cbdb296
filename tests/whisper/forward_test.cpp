// The network against the independent NumPy reference: log-mel input, encoder output,
// decoder logits step by step and the tokens of greedy decoding, for several model shapes and
// storage types, on every compute path this processor runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WhisperFixtures.h"
#include "whisper/Decoder.h"
#include "whisper/Languages.h"
#include "whisper/Transcriber.h"

namespace dovren::whisper {
namespace {

using testing::ModelSpec;
using testing::ReferenceOptions;

// The label becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores.
struct Case {
    const char* label;
    ModelSpec spec;
    ReferenceOptions options;
};

// The thread counts differ between the paths, so the results are also checked for different
// divisions of the work.
struct Path {
    const char* label;
    const Kernels* kernels;
    int threads;
};

std::vector<Path> paths() {
    std::vector<Path> result = {{"optimised", &fastestKernels(), 3},
                                {"portable", &portableKernels(), 2}};
    // avx2Kernels() may be null. When it is already the fastest set, the first entry covers it and
    // it is not run twice.
    if (avx2Kernels() && avx2Kernels() != &fastestKernels()) {
        result.push_back({"avx2", avx2Kernels(), 1});
    }
    return result;
}

// Largest difference relative to the largest reference value.
double relativeError(std::span<const float> actual, std::span<const float> expected) {
    // A wrong size is reported as a failure, and the loop then covers only the shorter length, so
    // it does not read past either span.
    EXPECT_EQ(actual.size(), expected.size());
    double worst = 0;
    // Keeps the division defined for an empty or all-zero reference. Example: {2, -3.9} against
    // {2, -4} gives 0.1 / 4 = 0.025.
    double scale = 1e-12;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        worst = std::max(worst, std::abs(double(actual[i]) - expected[i]));
        scale = std::max(scale, std::abs(double(expected[i])));
    }
    return worst / scale;
}

class ForwardTest : public ::testing::TestWithParam<Case> {};

TEST_P(ForwardTest, MatchesTheReference) {
    const Case& c = GetParam();
    const auto file = testing::model(c.spec);
    const Model model(file);
    // The clip is cached under the name "speech3s", so a change of length or seed here needs a new
    // name too.
    const auto audio = testing::speechLike(3.0, 7);
    const auto ref = testing::reference(file, "speech3s", audio, c.options);
    const std::size_t vocabulary = std::size_t(model.vocabulary().size());
    const std::size_t width = std::size_t(model.audioWidth());

    platform::RecognitionOptions options;
    // The two option types state this flag in opposite senses.
    options.withoutTimestamps = !c.options.timestamps;
    options.task = c.options.translate ? platform::RecognitionTask::translate
                                       : platform::RecognitionTask::transcribe;
    options.sampleLength = c.options.steps;
    options.maxInitialTimestamp = 1.0f;  // as the reference decodes
    // The index counts languages from 0, not token ids: 17 is "hi", and 99 exists only in the
    // layout with 100 languages.
    const std::string language(languageCodes()[std::size_t(c.options.languageIndex)]);

    for (const Path& p : paths()) {
        SCOPED_TRACE(p.label);
        // Declared before the transcriber, whose compute paths point to it, so it is destroyed
        // after it.
        ThreadPool pool(p.threads);
        const ComputePath path{p.kernels, &pool};
        Transcriber transcriber(model, {path, path, path, path});

        const MelSpectrogram mel = transcriber.melSpectrogram(audio);
        std::vector<float> window(std::size_t(mel.bins()) * Model::kWindowFrames);
        mel.window(0, mel.contentFrames(), Model::kWindowFrames, window.data());
        EXPECT_LT(relativeError(window, ref.mel), 1e-4);

        // Has to run before decodeWindow below, which is given no audio of its own. The same
        // output also feeds the separate decoder.
        const float* encoded = transcriber.encodeWindow(mel, 0, mel.contentFrames());
        EXPECT_LT(relativeError({encoded, Model::kAudioContext * width}, ref.encoder), 1e-4);

        // Logits after the forced tokens, then after each reference token in turn.
        const InitialTokens initial = transcriber.initialTokens(language, options);
        Decoder decoder(model);
        decoder.setAudio(path, encoded);
        std::vector<float> logits(vocabulary);
        // Only the row of the last forced token is requested, as it predicts the first free token.
        const std::size_t last = initial.tokens.size() - 1;
        decoder.forward(path, initial.tokens, std::span(&last, 1), logits.data());
        const std::size_t steps = ref.logits.size() / vocabulary;
        // Stops the test here, because the loop indexes ref.tokens by step.
        ASSERT_EQ(steps, ref.tokens.size());
        for (std::size_t step = 0; step < steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_LT(relativeError(logits, {ref.logits.data() + step * vocabulary, vocabulary}),
                      1e-4);
            // The reference token is fed, not the decoder's own choice, so every step is compared
            // after the same history. After the last step there is nothing left to compare, so its
            // token is not fed.
            if (step + 1 < steps) {
                const std::size_t row = 0;
                decoder.forward(path, std::span(&ref.tokens[step], 1), std::span(&row, 1),
                                logits.data());
            }
        }

        // Greedy decoding with the token rules picks the same tokens.
        const WindowDecoding decoding = transcriber.decodeWindow(initial, options, 0.0f, false);
        // The reference keeps a final end token, while WindowDecoding leaves it out.
        std::vector<int> expected = ref.tokens;
        if (!expected.empty() && expected.back() == model.vocabulary().endOfText()) {
            expected.pop_back();
        }
        EXPECT_EQ(decoding.tokens, expected);
    }
}

// The specs are filled by position: MultilingualQ5_1Translate has width 96, 3 heads, 1 audio
// layer, 2 text layers and seed 3, and runs 8 steps with language index 17, translating without
// timestamps.
INSTANTIATE_TEST_SUITE_P(
    Models, ForwardTest,
    ::testing::Values(
        Case{"EnglishF16", {"en", 80, "f16"}, {10, 0, false, false}},
        Case{"EnglishF32Timestamps", {"en", 80, "f32", 64, 2, 1, 1, 2}, {12, 0, false, true}},
        Case{"MultilingualQ8", {"multi", 80, "q8_0"}, {10, 17, false, true}},
        Case{"MultilingualQ5_1Translate",
             {"multi", 80, "q5_1", 96, 3, 1, 2, 3},
             {8, 17, true, false}},
        Case{"LargeV3Q5_0", {"v3", 128, "q5_0"}, {10, 99, false, true}},
        Case{"LargeV3Q4", {"v3", 128, "q4_1", 64, 4, 1, 1, 4}, {6, 0, false, false}},
        Case{"MultilingualQ4_0", {"multi", 80, "q4_0", 64, 2, 1, 1, 5}, {6, 2, false, true}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace dovren::whisper
