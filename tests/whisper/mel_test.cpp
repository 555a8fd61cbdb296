// The log-mel front end: pure tones land in the right mel bin and match the NumPy reference;
// silence, empty and very short input give the silence level; windows past the audio are
// padded with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WhisperFixtures.h"
#include "whisper/MelSpectrogram.h"
#include "whisper/Model.h"

namespace dovren::whisper {
namespace {

const Model& model() {
    static const Model instance(testing::model({"en", 80, "f16"}));
    return instance;
}

MelSpectrogram melOf(std::span<const float> audio, bool optimised = true) {
    static ThreadPool pool(3);
    const ComputePath path =
        optimised ? ComputePath{&fastestKernels(), &pool} : ComputePath{&portableKernels(), &pool};
    return MelSpectrogram(path, model().melFilters(), model().melBins(), audio);
}

TEST(MelSpectrogramTest, ToneLandsInTheFilterOfItsFrequency) {
    const std::size_t frequencies = Model::kFftSize / 2 + 1;
    const auto& filters = model().melFilters();
    for (const double hertz : {440.0, 1000.0, 3000.0}) {
        SCOPED_TRACE(hertz);
        const auto audio = testing::tone(2.0, hertz, 0.5f);
        const MelSpectrogram mel = melOf(audio);
        EXPECT_EQ(mel.contentFrames(), 200);

        // The filter that weighs the tone's frequency bin most.
        const std::size_t fftBin = std::size_t(std::lround(hertz / 40.0));
        int expected = 0;
        for (int b = 1; b < mel.bins(); ++b) {
            if (filters[std::size_t(b) * frequencies + fftBin] >
                filters[std::size_t(expected) * frequencies + fftBin]) {
                expected = b;
            }
        }
        // The loudest bin of a frame in the middle.
        int loudest = 0;
        for (int b = 1; b < mel.bins(); ++b) {
            if (mel.at(b, 100) > mel.at(loudest, 100)) {
                loudest = b;
            }
        }
        EXPECT_EQ(loudest, expected);
        // The top is 1.0 + 1/4 * (log10 of the peak power) and the floor 2 below it.
        float top = -10, bottom = 10;
        for (int b = 0; b < mel.bins(); ++b) {
            top = std::max(top, mel.at(b, 100));
            bottom = std::min(bottom, mel.at(b, 100));
        }
        EXPECT_NEAR(top - bottom, 2.0f, 0.01f);
    }
}

TEST(MelSpectrogramTest, MatchesTheReferenceOnATone) {
    const auto file = testing::model({"en", 80, "f16"});
    const auto audio = testing::tone(1.5, 1000.0, 0.3f);
    const auto ref = testing::reference(file, "tone1k", audio, {1, 0, false, false});
    for (const bool optimised : {true, false}) {
        const MelSpectrogram mel = melOf(audio, optimised);
        std::vector<float> window(std::size_t(mel.bins()) * Model::kWindowFrames);
        mel.window(0, mel.contentFrames(), Model::kWindowFrames, window.data());
        ASSERT_EQ(window.size(), ref.mel.size());
        for (std::size_t i = 0; i < window.size(); ++i) {
            ASSERT_NEAR(window[i], ref.mel[i], 1e-4) << "at " << i;
        }
    }
}

TEST(MelSpectrogramTest, SilenceEmptyAndTinyInput) {
    const std::vector<float> silence(16000, 0.0f);
    const MelSpectrogram quiet = melOf(silence);
    EXPECT_FLOAT_EQ(quiet.silence(), -1.5f);
    for (int f = 0; f < quiet.contentFrames(); f += 7) {
        EXPECT_FLOAT_EQ(quiet.at(f % quiet.bins(), f), -1.5f);
    }

    const MelSpectrogram empty = melOf({});
    EXPECT_EQ(empty.contentFrames(), 0);
    std::vector<float> window(std::size_t(empty.bins()) * Model::kWindowFrames, 7.0f);
    empty.window(0, 0, Model::kWindowFrames, window.data());
    EXPECT_TRUE(std::all_of(window.begin(), window.end(), [](float v) { return v == -1.5f; }));

    // Less than one hop of sound still makes a frame to recognise.
    const auto click = testing::tone(100.0 / 16000, 1000.0, 0.5f);
    const MelSpectrogram tiny = melOf(click);
    EXPECT_EQ(tiny.contentFrames(), 1);
    EXPECT_GT(tiny.at(20, 0), tiny.silence());
}

TEST(MelSpectrogramTest, WindowsPadWithSilence) {
    const auto audio = testing::speechLike(2.0, 3);
    const MelSpectrogram mel = melOf(audio);
    std::vector<float> window(std::size_t(mel.bins()) * Model::kWindowFrames);
    mel.window(50, 100, Model::kWindowFrames, window.data());
    for (int b = 0; b < mel.bins(); b += 13) {
        const float* row = window.data() + std::size_t(b) * Model::kWindowFrames;
        EXPECT_EQ(row[0], mel.at(b, 50));
        EXPECT_EQ(row[99], mel.at(b, 149));
        EXPECT_EQ(row[100], mel.silence());
        EXPECT_EQ(row[2999], mel.silence());
    }
}

}  // namespace
}  // namespace dovren::whisper
