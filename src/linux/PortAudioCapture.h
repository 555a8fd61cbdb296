#pragma once

#include <set>
#include <string>

#include "core/Scheduler.h"
#include "platform/AudioCapture.h"

namespace dovren::desktop {

// The microphone through PortAudio (on Linux usually ALSA's default device, the sound
// server's default source): 32-bit float blocks in the device's own rate and channels (at most
// two), delivered on PortAudio's capture thread; converters are SoxrConverter.
class PortAudioCapture final : public platform::AudioCapture {
  public:
    explicit PortAudioCapture(core::Scheduler& scheduler);

    std::unique_ptr<platform::AudioInput> openDefaultInput() override;
    std::unique_ptr<platform::AudioConverter> makeConverter(platform::AudioFormat from) override;
    // Granted when the default input device can be opened; probed on a worker.
    core::Task<bool> requestPermission() override;
    std::string unavailableReason() const override;
    // Whether each sound server socket of this session (PulseAudio's or PipeWire's) that
    // answered when the microphone was last found, or since, still accepts a connection.
    bool soundServerPresent() override;

    // The probe itself, blocking.
    static bool canOpenDefaultInput();

  private:
    core::Scheduler& scheduler_;
    std::set<std::string> serversSeen_;
};

}  // namespace dovren::desktop
