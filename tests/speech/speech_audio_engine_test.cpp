/*
 * Checks when AudioEngine prints the microphone permission and how it words the message for a
 * missing microphone. A fake capture supplies the answers, and the printed text goes to a string
 * stream.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fakes/FakeAudioCapture.h"
#include "speech/AudioEngine.h"

namespace dovren {
namespace {

TEST(AudioEngine, TellsThePermissionWhenItIsFirstKnownAndWhenItChanges) {
    fakes::FakeAudioCapture capture;
    std::ostringstream out;
    AudioEngine engine(capture, out);
    struct Step {
        bool granted;
        const char* printed;
    };
    // Without a microphone the poll asks every 3 s.
    const Step steps[] = {
        {false, "Microphone Permission Granted: false\n"},
        {false, ""},
        {false, ""},
        {true, "Microphone Permission Granted: true\n"},
        {true, ""},
        {false, "Microphone Permission Granted: false\n"},
    };
    for (const auto& step : steps) {
        capture.permissionGranted = step.granted;
        // Emptied before each request, so the comparison sees only what this step printed. Setting
        // the text does not detach the stream from the engine.
        out.str("");
        auto request = engine.requestPermission();
        ASSERT_TRUE(request.isDone());
        EXPECT_EQ(request.result(), step.granted);
        EXPECT_EQ(out.str(), step.printed);
    }
    // Every step asks the capture again, including the three that print nothing.
    EXPECT_EQ(capture.permissionRequests, 6);
}

TEST(AudioEngine, NamesTheCauseOfAMissingMicrophoneWhenTheSoundSystemKnowsIt) {
    fakes::FakeAudioCapture capture;
    std::ostringstream out;
    AudioEngine engine(capture, out);
    capture.permissionGranted = false;
    (void)engine.requestPermission();
    EXPECT_EQ(engine.unavailableMessage(), "No microphone or sound server is available.");
    // The cause carries no full stop of its own: the message puts it after a colon and closes the
    // sentence.
    capture.reason = "the ALSA configuration /etc/asound.conf cannot be loaded (Invalid argument)";
    (void)engine.requestPermission();
    EXPECT_EQ(engine.unavailableMessage(),
              "No microphone or sound server is available: the ALSA configuration "
              "/etc/asound.conf cannot be loaded (Invalid argument).");
}

}  // namespace
}  // namespace dovren
