#include "speech/AudioEngine.h"

#include <iostream>

#include "speech/SpeechLog.h"

namespace dovren {

AudioEngine::AudioEngine(platform::AudioCapture& capture) : capture_(capture) {}

core::Task<bool> AudioEngine::requestPermission() {
    const bool granted = co_await capture_.requestPermission();
    std::cout << "Microphone Permission Granted: " << yesNo(granted) << std::endl;
    co_return granted;
}

}  // namespace dovren
