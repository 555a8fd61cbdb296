/*
 * Mixes each block down to one channel, then feeds it to a libsoxr handle that keeps its filter
 * state from call to call. Blocks must therefore come in stream order, with flush() after the last
 * one. On an error convert() returns no samples, while flush() returns those gathered so far
 * beside the error.
 */
#include "linux/SoxrConverter.h"

#include <soxr.h>

#include <cmath>

namespace dovren::desktop {

struct SoxrConverter::Resampler {
    soxr_t handle = nullptr;
    double ratio = 1;
    ~Resampler() { soxr_delete(handle); }
};

std::unique_ptr<SoxrConverter> SoxrConverter::make(platform::AudioFormat from) {
    // Written as a negated comparison so that a NaN rate is refused too.
    if (!(from.sampleRate > 0) || from.channels <= 0) {
        return nullptr;
    }
    auto resampler = std::make_unique<Resampler>();
    const auto io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const auto quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    resampler->handle = soxr_create(from.sampleRate, platform::kTargetSampleRate, 1, &error, &io,
                                    &quality, nullptr);
    if (error || !resampler->handle) {
        return nullptr;
    }
    resampler->ratio = platform::kTargetSampleRate / from.sampleRate;
    return std::unique_ptr<SoxrConverter>(new SoxrConverter(from, std::move(resampler)));
}

SoxrConverter::SoxrConverter(platform::AudioFormat from, std::unique_ptr<Resampler> resampler)
    : from_(from), resampler_(std::move(resampler)) {}

SoxrConverter::~SoxrConverter() = default;

platform::ConversionResult SoxrConverter::convert(const platform::AudioBlock& block) {
    if (block.format != from_ || block.channels.size() != std::size_t(from_.channels)) {
        return {{}, "The block's format differs from the converter's"};
    }
    std::vector<float> mono(block.frameCount, 0.0f);
    // Each channel adds its equal part, so the mix cannot exceed the loudest input: two channels
    // at 0.8 and 0.4 give 0.4 + 0.2 = 0.6.
    const float share = 1.0f / float(block.channels.size());
    for (const auto& channel : block.channels) {
        if (channel.size() < block.frameCount) {
            return {{}, "A channel holds fewer samples than the block's frames"};
        }
        for (std::size_t i = 0; i < block.frameCount; ++i) {
            mono[i] += channel[i] * share;
        }
    }

    platform::ConversionResult result;
    // A first guess with room to spare: 320 frames at 32 kHz have the ratio 0.5 and get 160 + 64 =
    // 224 places.
    result.samples.resize(std::size_t(std::ceil(double(block.frameCount) * resampler_->ratio)) +
                          64);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    while (true) {
        std::size_t used = 0;
        std::size_t made = 0;
        if (auto error = soxr_process(
                resampler_->handle, mono.data() + consumed, mono.size() - consumed, &used,
                result.samples.data() + produced, result.samples.size() - produced, &made)) {
            return {{}, error};
        }
        consumed += used;
        produced += made;
        // A completely filled buffer may mean that more output is waiting, so the loop ends only
        // when all input is used and some room is left. Otherwise it grows the buffer by 1024
        // samples and asks again.
        if (consumed >= mono.size() && produced < result.samples.size()) {
            break;
        }
        result.samples.resize(result.samples.size() + 1024);
    }
    result.samples.resize(produced);
    return result;
}

platform::ConversionResult SoxrConverter::flush() {
    platform::ConversionResult result;
    std::vector<float> chunk(4096);
    while (true) {
        std::size_t made = 0;
        // Null input tells soxr that the stream has ended; it then hands out what its filter held
        // back, chunk by chunk, until it makes nothing more.
        if (auto error = soxr_process(resampler_->handle, nullptr, 0, nullptr, chunk.data(),
                                      chunk.size(), &made)) {
            result.error = error;
            break;
        }
        if (made == 0) {
            break;
        }
        result.samples.insert(result.samples.end(), chunk.begin(), chunk.begin() + long(made));
    }
    soxr_clear(resampler_->handle);  // ready for a new stream with the same rates
    return result;
}

}  // namespace dovren::desktop
