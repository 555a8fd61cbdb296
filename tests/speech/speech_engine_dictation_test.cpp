#include "SpeechTestSupport.h"

#include <filesystem>

#include "core/TextTokenizer.h"
#include "fakes/FakeWavCapture.h"

namespace dovren::testing_support {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::vector<std::string> kWords{
    "alpha", "bravo",  "charlie", "delta", "echo", "foxtrot",  "golf",  "hotel",
    "india", "juliet", "kilo",    "lima",  "mike", "november", "oscar", "papa",
};
constexpr std::size_t kWordSamples = 6'400;  // 0.4 s
constexpr std::size_t kGapSamples = 3'200;   // 0.2 s
constexpr std::size_t kFrame = 160;

float amplitudeOf(std::size_t word) {
    return 0.02f * float(word + 1);
}

// Speech whose words the fake recogniser can read back: each word is a 0.4 s burst at a level
// of its own, followed by 0.2 s of silence.
std::vector<float> spokenWords() {
    std::vector<float> audio;
    for (std::size_t word = 0; word < kWords.size(); ++word) {
        for (std::size_t i = 0; i < kWordSamples; ++i) {
            audio.push_back(i % 2 == 0 ? amplitudeOf(word) : -amplitudeOf(word));
        }
        audio.insert(audio.end(), kGapSamples, 0.0f);
    }
    audio.insert(audio.end(), 6'400, 0.0f);
    return audio;
}

// Reads the bursts of the audio it is given: a burst of at least 0.2 s is a word (so a word cut
// at the window's edge may or may not be heard), its level says which.
std::vector<platform::RecognitionResult> readWords(std::span<const float> audio,
                                                   const platform::RecognitionOptions&) {
    std::vector<std::string> heard;
    double levelSum = 0;
    std::size_t voicedFrames = 0;
    const auto closeBurst = [&] {
        if (voicedFrames * kFrame >= kWordSamples / 2) {
            const auto level = levelSum / double(voicedFrames);
            const auto word = std::size_t(std::lround(level / 0.02)) - 1;
            heard.push_back(word < kWords.size() ? kWords[word] : "?");
        }
        levelSum = 0;
        voicedFrames = 0;
    };
    for (std::size_t start = 0; start + kFrame <= audio.size(); start += kFrame) {
        const auto rms = platform::AudioLevel::of(audio.subspan(start, kFrame)).rms;
        if (rms > 0.005f) {
            levelSum += rms;
            ++voicedFrames;
        } else {
            closeBurst();
        }
    }
    closeBurst();
    return {fakes::FakeScriptedRecognizer::result(core::join(heard, " "))};
}

class DictationTest : public EngineTest {};

TEST_F(DictationTest, ATenSecondDictationIsInsertedWhole) {
    const auto file =
        fs::temp_directory_path() / ("dictation-" + core::Uuid::random().toString() + ".wav");
    const auto audio = spokenWords();
    ASSERT_EQ(audio.size(), 160'000u);
    fakes::FakeWavCapture::writeWav(file, audio, 16'000, 1);
    fakes::FakeWavCapture microphone(file);
    fs::remove(file);

    auto wavEngine = std::make_shared<TranscriptionEngine>(TranscriptionEngine::Dependencies{
        scheduler, microphone, provider, host,
        speech::Services{brain, translation, codeSwitch, profile, contextEngine, autoLearning,
                         learning, packs},
        log.sink()});
    auto recognizer = provider.queueRecognizer();
    recognizer->script->setDecoder(readWords);
    auto load = wavEngine->loadModel(true);
    finish(load);
    ASSERT_TRUE(wavEngine->startRecording());

    std::vector<std::string> shown;
    auto watch =
        wavEngine->currentText.onChange([&](const std::string& text) { shown.push_back(text); });
    while (!microphone.finished()) {
        microphone.pumpSeconds(0.1);
        scheduler.advanceBy(100ms);
    }
    EXPECT_GT(recognizer->script->callCount(), 10u) << "the streaming passes ran";
    EXPECT_FALSE(wavEngine->committedText().empty()) << "the window moved on during the dictation";

    auto finalize = wavEngine->finalizeTranscription();
    scheduler.advanceBy(100ms);
    ASSERT_TRUE(finalize.isDone());
    const auto expected = core::join(kWords, " ");
    EXPECT_EQ(*wavEngine->currentText, expected);
    EXPECT_LT(recognizer->script->calls().back().sampleCount, audio.size())
        << "the final pass decoded only the last window";

    // Every text shown on the way was a beginning of the dictation.
    for (const auto& text : shown) {
        EXPECT_TRUE(expected.starts_with(text) || text.empty()) << text;
    }
}

}  // namespace
}  // namespace dovren::testing_support
