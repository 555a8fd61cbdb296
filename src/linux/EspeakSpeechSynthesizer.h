#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SpeechSynthesizer.h"

namespace dovren::desktop {

// Speech with espeak-ng, synthesised in this process and played through PortAudio's default
// output (the sound server). espeak-ng keeps global state, so one thread of this class's own
// does all its work, in the order asked; only one instance may exist at a time (instances may
// follow one another). Without an output device the speech is silent.
class EspeakSpeechSynthesizer final : public platform::SpeechSynthesizer {
  public:
    EspeakSpeechSynthesizer();
    ~EspeakSpeechSynthesizer() override;

    // Accepts an espeak-ng voice by name ("English (America)"), file name ("en-us") or
    // language ("en-US"), case ignored.
    bool setVoice(const std::string& name) override;
    void speak(const std::string& text) override;
    void stopSpeaking() override;
    bool isSpeaking() const override;

    bool isAvailable() const;
    int sampleRate() const;
    // The text in the current voice as 16-bit mono samples at sampleRate(), without playing.
    std::vector<std::int16_t> synthesize(const std::string& text);

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace dovren::desktop
