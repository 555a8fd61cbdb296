/*
 * Runs the feedback system against the real eSpeak synthesiser, with fake system sounds and a
 * manual scheduler. It first checks the voice and the synthesised samples directly, then speaks
 * through the feedback system and waits for silence. The machine running it needs a working eSpeak
 * voice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "advanced/CommandFeedbackSystem.h"
#include "core/ManualScheduler.h"
#include "fakes/FakeSystemSounds.h"
#include "linux/EspeakSpeechSynthesizer.h"
#include "platform/NotificationBus.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

// Root mean square as a fraction of 16-bit full scale: samples that are all 16384 give 0.5. No
// samples give 0, which avoids dividing by zero.
double loudness(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const auto sample : samples) {
        sum += double(sample) * sample;
    }
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size())) / 32768.0;
}

// Waits for the synthesiser's own thread; the speech runs in real time.
bool becomesQuiet(const desktop::EspeakSpeechSynthesizer& speech) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (speech.isSpeaking()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(FeedbackWithEspeak, SpeaksItsConfirmationsWithARealVoice) {
    core::ManualScheduler scheduler;
    fakes::FakeSystemSounds sounds;
    platform::NotificationBus bus(scheduler);
    desktop::EspeakSpeechSynthesizer speech;
    ASSERT_TRUE(speech.isAvailable());
    CommandFeedbackSystem feedback(sounds, speech, bus);

    // The voice the feedback system asks for exists, and the words it says synthesise to
    // audible speech in that voice.
    EXPECT_TRUE(speech.setVoice(std::string(CommandFeedbackSystem::voiceName)));
    for (const char* word : {"Undone", "Translated", "Cleared"}) {
        const auto samples = speech.synthesize(word);
        // Sample count over sample rate is the length in seconds, so each word must last more than
        // 0.3 s.
        EXPECT_GT(double(samples.size()) / speech.sampleRate(), 0.3) << word;
        EXPECT_GT(loudness(samples), 0.01) << word;
    }

    feedback.provideFeedback(CommandIntent::undo, true);
    feedback.announceHelp({CommandIntent::undo, CommandIntent::repeat_last});
    feedback.stopSpeaking();
    EXPECT_TRUE(becomesQuiet(speech));
    // One success cue only: announcing the help plays no sound.
    EXPECT_EQ(sounds.names(), std::vector<std::string>{"Glass"});

    feedback.configure({.audioEnabled = false});
    feedback.speak("This is not spoken");
    // Means something only because the wait above already saw the earlier speech end.
    EXPECT_FALSE(speech.isSpeaking());
}

}  // namespace
}  // namespace dovren
