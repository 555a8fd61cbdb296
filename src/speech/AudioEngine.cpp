/*
 * Asks the capture for microphone permission, remembers the answer and the reason for a refusal,
 * and builds the user's message from that reason. Output is written only when the answer changes.
 */
#include "speech/AudioEngine.h"

#include <iostream>

#include "speech/SpeechLog.h"

namespace dovren {

AudioEngine::AudioEngine(platform::AudioCapture& capture) : AudioEngine(capture, std::cout) {}

AudioEngine::AudioEngine(platform::AudioCapture& capture, std::ostream& out)
    : capture_(capture), out_(out) {}

core::Task<bool> AudioEngine::requestPermission() {
    const bool granted = co_await capture_.requestPermission();
    unavailableReason_ = granted ? std::string() : capture_.unavailableReason();
    // An empty lastAnswer_ differs from both true and false, so the first answer is written too.
    if (lastAnswer_ != granted) {
        lastAnswer_ = granted;
        out_ << "Microphone Permission Granted: " << yesNo(granted) << std::endl;
    }
    co_return granted;
}

std::string AudioEngine::unavailableMessage() const {
    return platform::noAudioInputMessage(unavailableReason_);
}

}  // namespace dovren
