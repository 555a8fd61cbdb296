/*
 * Plays a WAV file as if it were a microphone. The constructor decodes the whole file into one
 * float vector per channel, an opened input registers a block handler through start, and pump then
 * pushes blocks to that handler on the caller's thread. Capture and inputs share one Playback,
 * guarded by its mutex, which holds the running flag, block size, handler and position. Audio
 * moves only when pump is called after start.
 */
#include "fakes/FakeWavCapture.h"

#include "fakes/FakeConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace dovren::fakes {
namespace {

// Reads from the highest byte down: bytes 0x80 0x3e give 0x3e80, which is 16000. Size may be at
// most 4, and at() throws std::out_of_range when a truncated file ends inside a field.
std::uint32_t readLittle(const std::string& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | std::uint8_t(bytes.at(offset + std::size_t(i)));
    }
    return value;
}

void writeLittle(std::ofstream& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.put(char((value >> (8 * i)) & 0xff));
    }
}

}  // namespace

// Holds no audio, only a share of the Playback, so it may outlive the capture. Neither start nor
// stop resets the position: a restarted input goes on where the last one stopped.
class FakeWavCapture::Input final : public platform::AudioInput {
  public:
    Input(platform::AudioFormat format, std::shared_ptr<Playback> playback)
        : format_(format), playback_(std::move(playback)) {}
    ~Input() override { stop(); }

    platform::AudioFormat format() const override { return format_; }
    void start(std::size_t framesPerBlock, BlockHandler onBlock, ErrorHandler) override {
        std::lock_guard lock(playback_->mutex);
        playback_->running = true;
        // With a block size of 0, pump would deliver empty blocks and never advance, so at least
        // one frame is used.
        playback_->framesPerBlock = std::max<std::size_t>(framesPerBlock, 1);
        playback_->onBlock = std::move(onBlock);
    }
    void stop() override {
        std::lock_guard lock(playback_->mutex);
        playback_->running = false;
        // Dropping the handler also releases whatever it captured.
        playback_->onBlock = nullptr;
    }
    bool isRunning() const override {
        std::lock_guard lock(playback_->mutex);
        return playback_->running;
    }

  private:
    platform::AudioFormat format_;
    std::shared_ptr<Playback> playback_;
};

// Keeps no samples between blocks, so flush has nothing left to give.
class FakeWavCapture::Converter final : public platform::AudioConverter {
  public:
    explicit Converter(platform::AudioFormat from) : from_(from) {}

    platform::ConversionResult convert(const platform::AudioBlock& block) override {
        return {averageAndInterpolateTo16k(block, from_.sampleRate), {}};
    }
    platform::ConversionResult flush() override { return {}; }

  private:
    platform::AudioFormat from_;
};

FakeWavCapture::FakeWavCapture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and fails here too.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        throw std::runtime_error("not a WAV file: " + file.string());
    }
    int encoding = 0;
    int bits = 0;
    std::size_t offset = 12;
    // Walks the chunks, each with a four-byte name and a four-byte size before its body; unknown
    // chunks are skipped.
    while (offset + 8 <= bytes.size()) {
        const auto id = bytes.substr(offset, 4);
        const auto size = std::size_t(readLittle(bytes, offset + 4, 4));
        const auto body = offset + 8;
        if (id == "fmt ") {
            encoding = int(readLittle(bytes, body, 2));
            format_.channels = int(readLittle(bytes, body + 2, 2));
            format_.sampleRate = double(readLittle(bytes, body + 4, 4));
            bits = int(readLittle(bytes, body + 14, 2));
        } else if (id == "data") {
            // Accepts 16-bit integer PCM (1) and 32-bit float (3). The format chunk must come
            // first: encoding is still 0 if data precedes it.
            if (format_.channels <= 0 ||
                !((encoding == 1 && bits == 16) || (encoding == 3 && bits == 32))) {
                throw std::runtime_error("unsupported WAV encoding: " + file.string());
            }
            const std::size_t width = std::size_t(bits / 8);
            // A size that runs past the end of the file is cut to the bytes present, and a partial
            // last frame is dropped: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames.
            const auto available = std::min(size, bytes.size() - body);
            frames_ = available / (width * std::size_t(format_.channels));
            channels_.assign(std::size_t(format_.channels), std::vector<float>(frames_));
            for (std::size_t frame = 0; frame < frames_; ++frame) {
                for (std::size_t c = 0; c < channels_.size(); ++c) {
                    // Samples are interleaved by channel: in 16-bit stereo, frame 3 of the second
                    // channel lies (3 * 2 + 1) * 2 = 14 bytes into the body.
                    const auto at = body + (frame * channels_.size() + c) * width;
                    if (encoding == 1) {
                        // The signed cast restores negative values; the range becomes -1.0 up to
                        // just below 1.0, with 16384 giving 0.5.
                        channels_[c][frame] =
                            float(std::int16_t(readLittle(bytes, at, 2))) / 32768.0f;
                    } else {
                        const auto raw = readLittle(bytes, at, 4);
                        // Copies the bit pattern, since a cast would convert the integer's value
                        // instead.
                        std::memcpy(&channels_[c][frame], &raw, sizeof(float));
                    }
                }
            }
            return;
        }
        // Chunk bodies are padded to an even length, so a body of 5 bytes is followed by one extra
        // byte.
        offset = body + size + (size % 2);
    }
    throw std::runtime_error("WAV file without data: " + file.string());
}

void FakeWavCapture::writeWav(const std::filesystem::path& file,
                              const std::vector<float>& interleaved, int sampleRate, int channels) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto dataBytes = std::uint32_t(interleaved.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    writeLittle(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    writeLittle(out, 16, 4);
    writeLittle(out, 1, 2);
    writeLittle(out, std::uint32_t(channels), 2);
    writeLittle(out, std::uint32_t(sampleRate), 4);
    writeLittle(out, std::uint32_t(sampleRate * channels * 2), 4);
    writeLittle(out, std::uint32_t(channels * 2), 2);
    writeLittle(out, 16, 2);
    out.write("data", 4);
    writeLittle(out, dataBytes, 4);
    for (float sample : interleaved) {
        // Full scale would round to 32768, which does not fit in 16 bits, so the upper limit is
        // one step lower.
        const auto clamped = std::clamp(sample, -1.0f, 32767.0f / 32768.0f);
        writeLittle(out,
                    std::uint32_t(std::uint16_t(std::int16_t(std::lround(clamped * 32768.0f)))), 2);
    }
}

std::size_t FakeWavCapture::framesDelivered() const {
    std::lock_guard lock(playback_->mutex);
    return playback_->position;
}

// Returns fewer frames than asked when the input stops or the file ends. With blocks of 512 and
// enough audio, pump(1200) delivers 512, 512 and 176.
std::size_t FakeWavCapture::pump(std::size_t frames) {
    std::size_t delivered = 0;
    while (delivered < frames) {
        platform::AudioInput::BlockHandler handler;
        platform::AudioBlock block;
        {
            std::lock_guard lock(playback_->mutex);
            if (!playback_->running || playback_->position >= frames_) {
                break;
            }
            const auto count = std::min(
                {playback_->framesPerBlock, frames - delivered, frames_ - playback_->position});
            block.format = format_;
            block.frameCount = count;
            for (const auto& channel : channels_) {
                const auto begin = channel.begin() + std::ptrdiff_t(playback_->position);
                block.channels.emplace_back(begin, begin + std::ptrdiff_t(count));
            }
            // Measured on the first channel alone.
            block.level = platform::AudioLevel::of(block.channels.front());
            // Advanced before the handler runs, so framesDelivered called from inside it already
            // includes this block.
            playback_->position += count;
            delivered += count;
            handler = playback_->onBlock;
        }
        // Called outside the lock so that the handler can call stop or isRunning without
        // deadlocking. The local copy stays valid when stop clears the shared one, and the next
        // pass then ends the loop.
        handler(block);
    }
    return delivered;
}

std::unique_ptr<platform::AudioInput> FakeWavCapture::openDefaultInput() {
    return std::make_unique<Input>(format_, playback_);
}

std::unique_ptr<platform::AudioConverter> FakeWavCapture::makeConverter(
    platform::AudioFormat from) {
    // Written as a negated comparison so that a NaN rate is refused as well.
    if (!(from.sampleRate > 0) || from.channels <= 0) {
        return nullptr;
    }
    return std::make_unique<Converter>(from);
}

core::Task<bool> FakeWavCapture::requestPermission() {
    co_return true;
}

}  // namespace dovren::fakes
