/*
 * Simulates a microphone whose blocks and failures come from calls made by the test. The capture
 * and the inputs it opens share one session, which holds the running flag and the handlers under a
 * mutex: start fills it, pushBlock and failDevice call out through it, and stop empties it. start
 * and convert also read the capture through a reference, so it must still exist when they run.
 */
#include "fakes/FakeAudioCapture.h"

#include "fakes/FakeConversion.h"

#include <cmath>

namespace dovren::fakes {

class FakeAudioCapture::Input final : public platform::AudioInput {
  public:
    // Copies the format at opening, so a later change to the capture's format does not reach this
    // input.
    Input(FakeAudioCapture& owner, std::shared_ptr<Session> session)
        : owner_(owner), session_(std::move(session)), format_(owner.format) {}
    ~Input() override { stop(); }

    platform::AudioFormat format() const override { return format_; }

    void start(std::size_t framesPerBlock, BlockHandler onBlock, ErrorHandler onError) override {
        // Both checks come before the session is touched, so a failed start leaves it as it was.
        if (format_.sampleRate <= 0) {
            throw platform::AudioCaptureError("No input device");
        }
        if (!owner_.startFailure.empty()) {
            throw platform::AudioCaptureError(owner_.startFailure);
        }
        std::lock_guard lock(session_->mutex);
        session_->running = true;
        session_->framesPerBlock = framesPerBlock;
        session_->onBlock = std::move(onBlock);
        session_->onError = std::move(onError);
        started_ = true;
    }

    void stop() override {
        // Without this check, destroying an input that never started would clear the handlers
        // another input had put in the shared session.
        if (!started_) {
            return;
        }
        started_ = false;
        std::lock_guard lock(session_->mutex);
        session_->running = false;
        session_->onBlock = nullptr;
        session_->onError = nullptr;
    }

    bool isRunning() const override {
        std::lock_guard lock(session_->mutex);
        // Both flags are needed: failDevice clears only the session's flag, and that flag can also
        // belong to another input.
        return started_ && session_->running;
    }

  private:
    FakeAudioCapture& owner_;
    std::shared_ptr<Session> session_;
    platform::AudioFormat format_;
    bool started_ = false;
};

class FakeAudioCapture::Converter final : public platform::AudioConverter {
  public:
    Converter(FakeAudioCapture& owner, platform::AudioFormat from) : owner_(owner), from_(from) {}

    platform::ConversionResult convert(const platform::AudioBlock& block) override {
        if (owner_.failNextConversions > 0) {
            --owner_.failNextConversions;
            return {{}, "The operation couldn't be completed."};
        }
        return {averageAndInterpolateTo16k(block, from_.sampleRate), {}};
    }

    // Each block is converted on its own, so nothing is held back to flush.
    platform::ConversionResult flush() override { return {}; }

  private:
    FakeAudioCapture& owner_;
    platform::AudioFormat from_;
};

std::unique_ptr<platform::AudioInput> FakeAudioCapture::openDefaultInput() {
    ++inputsOpened;
    return std::make_unique<Input>(*this, session_);
}

std::unique_ptr<platform::AudioConverter> FakeAudioCapture::makeConverter(
    platform::AudioFormat from) {
    if (!canMakeConverter || from.sampleRate <= 0 || from.channels <= 0) {
        return nullptr;
    }
    ++convertersMade;
    return std::make_unique<Converter>(*this, from);
}

core::Task<bool> FakeAudioCapture::requestPermission() {
    ++permissionRequests;
    co_return permissionGranted;
}

bool FakeAudioCapture::pushBlock(const platform::AudioBlock& block) {
    platform::AudioInput::BlockHandler handler;
    {
        std::lock_guard lock(session_->mutex);
        if (!session_->running) {
            return false;
        }
        // Copied, not moved, so the next block still finds the handler.
        handler = session_->onBlock;
    }
    // Called after the lock is released, because a handler that calls stop or isRunning would
    // otherwise lock the same mutex twice.
    handler(block);
    return true;
}

platform::AudioBlock FakeAudioCapture::makeBlock(const std::vector<float>& samples) const {
    platform::AudioBlock block;
    block.format = format;
    block.frameCount = samples.size();
    block.channels.assign(std::size_t(std::max(format.channels, 1)), samples);
    block.level = platform::AudioLevel::of(samples);
    return block;
}

bool FakeAudioCapture::failDevice(const std::string& message) {
    platform::AudioInput::ErrorHandler handler;
    {
        std::lock_guard lock(session_->mutex);
        if (!session_->running) {
            return false;
        }
        session_->running = false;
        // Moved out because the failure ends the session, so the handler hears of it once.
        handler = std::move(session_->onError);
        session_->onBlock = nullptr;
    }
    if (handler) {
        handler(message);
    }
    return true;
}

bool FakeAudioCapture::isCapturing() const {
    std::lock_guard lock(session_->mutex);
    return session_->running;
}

std::size_t FakeAudioCapture::lastFramesPerBlock() const {
    std::lock_guard lock(session_->mutex);
    return session_->framesPerBlock;
}

}  // namespace dovren::fakes
