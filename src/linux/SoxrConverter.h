#pragma once

#include <memory>

#include "platform/AudioCapture.h"

namespace dovren::desktop {

// Converts blocks of one input format to 16 kHz mono with libsoxr (high quality): the channels
// are averaged, then resampled as one continuous stream, so block edges leave no seams. The
// resampler's filter holds back a few milliseconds, which flush() hands out at the end.
class SoxrConverter final : public platform::AudioConverter {
  public:
    // nullptr when the format cannot be converted (no rate or no channels).
    static std::unique_ptr<SoxrConverter> make(platform::AudioFormat from);
    ~SoxrConverter() override;

    platform::ConversionResult convert(const platform::AudioBlock& block) override;
    platform::ConversionResult flush() override;

  private:
    struct Resampler;
    SoxrConverter(platform::AudioFormat from, std::unique_ptr<Resampler> resampler);

    platform::AudioFormat from_;
    std::unique_ptr<Resampler> resampler_;
};

}  // namespace dovren::desktop
