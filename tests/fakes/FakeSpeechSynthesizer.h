#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/SpeechSynthesizer.h"

namespace dovren::fakes {

// Records the texts handed over and the voice in use. Speech "lasts" until stopSpeaking or
// finishSpeaking.
class FakeSpeechSynthesizer final : public platform::SpeechSynthesizer {
  public:
    struct Utterance {
        std::string text;
        std::string voice;
        bool operator==(const Utterance&) const = default;
    };

    // Names setVoice accepts; empty accepts every name.
    std::set<std::string> knownVoices;
    std::string voice;
    std::vector<Utterance> utterances;
    int stopCount = 0;

    bool setVoice(const std::string& name) override {
        if (!knownVoices.empty() && !knownVoices.contains(name)) {
            return false;
        }
        voice = name;
        return true;
    }
    void speak(const std::string& text) override {
        utterances.push_back({text, voice});
        speaking_ = true;
    }
    void stopSpeaking() override {
        ++stopCount;
        speaking_ = false;
    }
    bool isSpeaking() const override { return speaking_; }
    void finishSpeaking() { speaking_ = false; }

  private:
    bool speaking_ = false;
};

}  // namespace dovren::fakes
