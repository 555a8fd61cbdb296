#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioCapture.h"

namespace dovren::fakes {

// A microphone that plays a WAV file (PCM 16-bit or 32-bit float, any rate, any channels): the
// test pumps the file's frames to the running input, in blocks of the size the input was
// started with, on the calling thread (standing in for the capture thread). Its converter
// averages the channels and resamples linearly to 16 kHz, block by block.
class FakeWavCapture final : public platform::AudioCapture {
  public:
    // Reads the whole file; throws std::runtime_error when it is not a WAV file it reads.
    explicit FakeWavCapture(const std::filesystem::path& file);

    // Writes interleaved samples as a 16-bit PCM WAV file.
    static void writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved,
                         int sampleRate, int channels);

    platform::AudioFormat format() const { return format_; }
    std::size_t totalFrames() const { return frames_; }
    std::size_t framesDelivered() const;
    bool finished() const { return framesDelivered() >= frames_; }

    // Delivers up to `frames` further frames to the running input; returns how many went out
    // (0 at the end of the file or when no input runs).
    std::size_t pump(std::size_t frames);
    std::size_t pumpSeconds(double seconds) {
        return pump(std::size_t(seconds * format_.sampleRate + 0.5));
    }

    std::unique_ptr<platform::AudioInput> openDefaultInput() override;
    std::unique_ptr<platform::AudioConverter> makeConverter(platform::AudioFormat from) override;
    core::Task<bool> requestPermission() override;

  private:
    struct Playback {
        std::mutex mutex;
        bool running = false;
        std::size_t framesPerBlock = 1024;
        std::size_t position = 0;
        platform::AudioInput::BlockHandler onBlock;
    };
    class Input;
    class Converter;

    platform::AudioFormat format_;
    std::size_t frames_ = 0;
    std::vector<std::vector<float>> channels_;
    std::shared_ptr<Playback> playback_ = std::make_shared<Playback>();
};

}  // namespace dovren::fakes
