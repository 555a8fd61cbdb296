/*
 * Turns audio samples into a normalised log-mel matrix and cuts encoder windows out of it. The
 * constructor does the heavy work in chunks of 32 frames spread over path.parallelFor: it windows
 * the samples, gets the spectrum by one matrix product and applies the mel filters by a second.
 * Each chunk writes only its own frames of values_ and its own maximum, so no lock is needed.
 * Scaling waits until all chunks are done, because it depends on the loudest value overall. After
 * that the object is only read.
 */
#include "whisper/MelSpectrogram.h"

#include <algorithm>
#include <cmath>

#include "whisper/Model.h"

namespace dovren::whisper {

namespace {

constexpr int kFft = Model::kFftSize;
constexpr int kHop = Model::kHop;
constexpr int kFrequencies = kFft / 2 + 1;
constexpr int kPaddingSamples = Model::kSampleRate * 30;
constexpr int kChunkFrames = 32;
constexpr float kFloor = 1e-10f;

// Rows 0..200 hold the cosines and rows 201..401 the sines of the discrete Fourier transform
// of one frame, so that a matrix product gives the spectrum of many frames at once.
const std::vector<float>& fourierBasis() {
    static const std::vector<float> basis = [] {
        std::vector<float> values(std::size_t(2 * kFrequencies * kFft));
        for (int f = 0; f < kFrequencies; ++f) {
            for (int n = 0; n < kFft; ++n) {
                // Reducing f * n first keeps the angle within one turn, where rounding is
                // smallest: f = 200 and n = 399 give 79800 % 400 = 200, an angle of pi. The sign
                // of the sine does not matter, since only its square is used.
                const double angle = 2.0 * M_PI * double((f * n) % kFft) / kFft;
                values[std::size_t(f * kFft + n)] = float(std::cos(angle));
                values[std::size_t((kFrequencies + f) * kFft + n)] = float(std::sin(angle));
            }
        }
        return values;
    }();
    return basis;
}

const std::vector<float>& hannWindow() {
    static const std::vector<float> window = [] {
        std::vector<float> values(kFft);
        for (int n = 0; n < kFft; ++n) {
            // This is the periodic form, divided by kFft and not kFft - 1: 0 at n = 0, 1 at n =
            // 200, and not back at 0 on the last sample.
            values[std::size_t(n)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * n / kFft));
        }
        return values;
    }();
    return window;
}

}  // namespace

MelSpectrogram::MelSpectrogram(const ComputePath& path, std::span<const float> filters, int bins,
                               std::span<const float> audio)
    : bins_(bins) {
    const std::size_t samples = audio.size();
    const std::size_t padded = samples + kPaddingSamples;
    const std::size_t totalFrames = padded / kHop;
    // Any sample at all makes a frame, so that a very short input is still recognised.
    contentFrames_ = int((samples + kHop - 1) / kHop);
    // Frames whose window reaches audio; every later one sees only the silence padding.
    storedFrames_ = int(std::min(totalFrames, (samples + kFft / 2 + kHop - 1) / kHop));
    // For 1000 samples there are 7 content frames but 8 stored ones: frame 7 starts at 1120 - 200
    // = 920 and still sees audio, while frame 8 would start at 1080.
    values_.assign(std::size_t(bins_) * std::size_t(storedFrames_), 0.0f);

    const auto& basis = fourierBasis();
    const auto& hann = hannWindow();
    const std::size_t chunks = (std::size_t(storedFrames_) + kChunkFrames - 1) / kChunkFrames;
    std::vector<float> chunkMaxima(chunks, -INFINITY);
    path.parallelFor(chunks, 1, [&](std::size_t c0, std::size_t c1) {
        // These buffers belong to one call of the lambda and are reused by its chunks, so threads
        // do not share them.
        std::vector<float> frames(std::size_t(kChunkFrames) * kFft);
        std::vector<float> spectrum(std::size_t(kChunkFrames) * 2 * kFrequencies);
        std::vector<float> power(std::size_t(kChunkFrames) * kFrequencies);
        std::vector<float> mel(std::size_t(kChunkFrames) * std::size_t(bins_));
        for (std::size_t c = c0; c < c1; ++c) {
            const std::size_t first = c * kChunkFrames;
            const std::size_t count = std::min<std::size_t>(kChunkFrames, storedFrames_ - first);
            for (std::size_t f = 0; f < count; ++f) {
                const long start = long((first + f) * kHop) - kFft / 2;
                for (int n = 0; n < kFft; ++n) {
                    long s = start + n;
                    s = s < 0 ? -s : s;  // reflected at the start, without repeating sample 0
                    float sample = std::size_t(s) < samples ? audio[std::size_t(s)] : 0.0f;
                    // A NaN or infinite sample counts as silence; otherwise the matrix products
                    // would spread it to the bins of every frame that sees it.
                    sample = std::isfinite(sample) ? sample : 0.0f;
                    frames[f * kFft + std::size_t(n)] = sample * hann[std::size_t(n)];
                }
            }
            // Each output row holds a frame's 201 cosine sums followed by its 201 sine sums, which
            // the power loop below pairs up.
            gemmTransposed(path, count, 2 * kFrequencies, kFft, 1.0f, frames.data(), kFft,
                           basis.data(), kFft, spectrum.data(), 2 * kFrequencies);
            for (std::size_t f = 0; f < count; ++f) {
                const float* row = spectrum.data() + f * 2 * kFrequencies;
                for (int k = 0; k < kFrequencies; ++k) {
                    const float re = row[k];
                    const float im = row[kFrequencies + k];
                    power[f * kFrequencies + std::size_t(k)] = re * re + im * im;
                }
            }
            gemmTransposed(path, count, std::size_t(bins_), kFrequencies, 1.0f, power.data(),
                           kFrequencies, filters.data(), kFrequencies, mel.data(),
                           std::size_t(bins_));
            float maximum = -INFINITY;
            for (std::size_t f = 0; f < count; ++f) {
                for (int b = 0; b < bins_; ++b) {
                    const float value =
                        std::log10(std::max(mel[f * std::size_t(bins_) + std::size_t(b)], kFloor));
                    // Values are laid out bin by bin, so that window() can copy a run of frames in
                    // one piece.
                    values_[std::size_t(b) * std::size_t(storedFrames_) + first + f] = value;
                    maximum = std::max(maximum, value);
                }
            }
            chunkMaxima[c] = maximum;
        }
    });

    // The frames not computed hold silence, log10(1e-10) = -10, and count for the maximum.
    float maximum = std::log10(kFloor);
    for (const float m : chunkMaxima) {
        maximum = std::max(maximum, m);
    }
    // If the loudest value is 1, the floor is -7 and the scaled values run from -0.75 to 1.25,
    // silence being lifted to -0.75. If all is silent, the maximum is -10, the floor -18, and
    // everything becomes -1.5.
    const float floor = maximum - 8.0f;
    for (float& v : values_) {
        v = (std::max(v, floor) + 4.0f) / 4.0f;
    }
    silence_ = (std::max(std::log10(kFloor), floor) + 4.0f) / 4.0f;
}

// There is no range check: frame must be below storedFrames(), as later frames have no entry in
// values_.
float MelSpectrogram::at(int bin, int frame) const {
    return values_[std::size_t(bin) * std::size_t(storedFrames_) + std::size_t(frame)];
}

void MelSpectrogram::window(int start, int count, int windowFrames, float* out) const {
    // A start beyond the stored frames makes the difference negative, and the clamp turns it into
    // 0, so the rows are all silence. With 100 stored frames, a start of 40 and 3000 wanted, 60
    // are copied and 2940 filled.
    count = std::clamp(std::min(count, storedFrames_ - start), 0, windowFrames);
    for (int b = 0; b < bins_; ++b) {
        float* row = out + std::size_t(b) * std::size_t(windowFrames);
        // The source pointer is formed only if something is copied, since start may lie past the
        // stored data.
        if (count > 0) {
            const float* source =
                values_.data() + std::size_t(b) * std::size_t(storedFrames_) + std::size_t(start);
            std::copy(source, source + count, row);
        }
        std::fill(row + count, row + windowFrames, silence_);
    }
}

}  // namespace dovren::whisper
