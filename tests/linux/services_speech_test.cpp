/*
 * Checks synthesis to samples, the choice of voice, and speaking aloud with and without a sound
 * server. Synthesised speech is judged by its length and loudness rather than by exact samples,
 * since it varies a little between runs. Speaking goes on after speak returns, so those tests poll
 * isSpeaking through waitUntil.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "linux/EspeakSpeechSynthesizer.h"
#include "services_sound_server.h"

namespace dovren::desktop {
namespace {

using namespace std::chrono_literals;

double seconds(const std::vector<std::int16_t>& samples, int rate) {
    return double(samples.size()) / rate;
}

// Root mean square on a scale from 0 to 1: samples that are all 16384 give 0.5. No samples give 0
// instead of a division by zero.
double loudness(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (auto s : samples) {
        sum += double(s) * s;
    }
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size())) / 32768.0;
}

// Asks before it looks at the clock, so a condition that already holds succeeds even with no time
// left. Otherwise it asks again every 20 ms.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(EspeakSpeechSynthesizer, SynthesisesTextToSamples) {
    EspeakSpeechSynthesizer speech;
    ASSERT_TRUE(speech.isAvailable());
    EXPECT_EQ(speech.sampleRate(), 22050);
    const auto shortText = speech.synthesize("Undone");
    const auto longText = speech.synthesize("Available commands: undo, redo, delete all, bold");
    EXPECT_GT(seconds(shortText, 22050), 0.3);
    EXPECT_GT(seconds(longText, 22050), 2 * seconds(shortText, 22050));
    EXPECT_GT(loudness(longText), 0.01);
    // Empty text may still give some samples, but less than half a second of them.
    EXPECT_TRUE(speech.synthesize("").size() < 22050 / 2);
}

TEST(EspeakSpeechSynthesizer, ChoosesVoicesByNameAndRefusesUnknownOnes) {
    // The same text in the same voice varies by a few samples between runs; another voice
    // changes its length by far more.
    EspeakSpeechSynthesizer speech;
    const std::string text = "Hello there, good morning";
    auto length = [&] { return double(speech.synthesize(text).size()); };
    length();  // the first synthesis after other texts may differ more
    const double american = length();
    EXPECT_FALSE(speech.setVoice("com.apple.voice.compact.en-US.Samantha"));
    // 200 samples are about 9 ms at 22050 Hz, room for the variation between runs.
    EXPECT_NEAR(length(), american, 200) << "a refused voice changed the speech";
    // Voices go by language code or full name, in either case. "de" must stay last, because the
    // length measured after the loop is meant to be German.
    for (const char* name : {"en-GB", "English (America)", "EN-US", "de"}) {
        EXPECT_TRUE(speech.setVoice(name)) << name;
    }
    EXPECT_GT(std::fabs(length() - american), 1000) << "German sounds like American";
}

TEST(EspeakSpeechSynthesizer, SpeaksThroughTheSoundServerAndStops) {
    testing_support::SoundServer server;
    EspeakSpeechSynthesizer speech;
    speech.speak("Translated");
    // Must hold as soon as speak returns, or the wait below would end before the speech had begun.
    EXPECT_TRUE(speech.isSpeaking());
    EXPECT_TRUE(waitUntil([&] { return !speech.isSpeaking(); }, 20s)) << "short speech never ended";

    // Sentences spoken one after the other; stopping drops what is left at once.
    for (int i = 0; i < 5; ++i) {
        speech.speak("This is a long sentence that takes several seconds to speak aloud.");
    }
    // Waits until a playback stream shows up on the server, so that stopSpeaking interrupts sound
    // that is really playing and not just sentences still queued.
    EXPECT_TRUE(waitUntil(
        [] {
            return testing_support::commandOutput({"pactl", "list", "sink-inputs"}, 5s)
                       .find("Sink Input #") != std::string::npos;
        },
        10s))
        << "no speech reached the sound server";
    const auto stoppedAt = std::chrono::steady_clock::now();
    speech.stopSpeaking();
    EXPECT_TRUE(waitUntil([&] { return !speech.isSpeaking(); }, 10s));
    // Playing all five sentences to the end would take longer than this, so the bound shows that
    // the rest was dropped.
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, 5s);
}

TEST(EspeakSpeechSynthesizer, SpeakingWithoutASoundServerIsSilentAndHarmless) {
    testing_support::MissingSoundServer missingServer;
    EspeakSpeechSynthesizer speech;
    speech.speak("Cleared");
    EXPECT_TRUE(waitUntil([&] { return !speech.isSpeaking(); }, 20s));
}

}  // namespace
}  // namespace dovren::desktop
