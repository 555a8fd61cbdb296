/*
 * Opens and closes the microphone and carries its audio from the capture thread to the main
 * thread. openMicrophone picks the default input, builds a converter for its format and starts the
 * capture with a tap; each block then yields a level and 16 kHz mono samples, posted to the engine
 * and its buffer. If conversion fails, a manual resample is tried before the block is counted as
 * dropped. A capture that stops by itself is reported to the host, while closeMicrophone does the
 * actual teardown.
 */
#include "speech/ManualResampler.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

// The capture's handler of every block, on the capture thread. It never touches the engine's
// fields and never blocks: the level, the samples and the counters travel to the main thread
// as posted work, in arrival order.
class CaptureTap {
  public:
    CaptureTap(std::weak_ptr<TranscriptionEngine> engine, core::Scheduler& scheduler,
               std::unique_ptr<platform::AudioConverter> converter,
               std::shared_ptr<AudioBufferActor> buffer, SpeechLog log)
        : engine_(std::move(engine)),
          scheduler_(scheduler),
          converter_(std::move(converter)),
          buffer_(std::move(buffer)),
          log_(std::move(log)) {}

    void onBlock(const platform::AudioBlock& block) {
        // Only spares the work for an engine that is gone. It may still go away after this check,
        // so the posted tasks that touch it lock the pointer again.
        if (engine_.expired()) {
            return;
        }
        // Posted before conversion, so the level keeps moving even for blocks whose samples are
        // lost.
        if (const auto level = inputLevel(block)) {
            scheduler_.post([engine = engine_, level = *level] {
                if (auto self = engine.lock()) {
                    self->audioLevel.set(level);
                }
            });
        }
        auto converted = converter_->convert(block);
        if (!converted.failed()) {
            // A successful conversion without samples is neither appended nor counted as dropped.
            if (!converted.samples.empty()) {
                scheduler_.post([buffer = buffer_, samples = std::move(converted.samples)] {
                    buffer->append(samples);
                });
            }
            return;
        }
        log_.sys("TranscriptionEngine: Audio converter failed (" + converted.error +
                 ") — falling back to manual resample");
        auto resampled = manualResampleToMono16k(block, block.format.sampleRate);
        if (resampled && !resampled->empty()) {
            scheduler_.post([engine = engine_, buffer = buffer_, samples = std::move(*resampled)] {
                buffer->append(samples);
                if (auto self = engine.lock()) {
                    // Reading and writing the counter inside the posted task keeps both on the
                    // main thread, so no increment is lost.
                    self->fallbackResampleCount.set(*self->fallbackResampleCount + 1);
                }
            });
        } else {
            // Counts frames at the device's rate, not 16 kHz samples: a lost block of 1024 frames
            // at 48 kHz adds 1024, though it would have given about 341 samples. The count is
            // copied so that the task does not need the block later.
            scheduler_.post([engine = engine_, frames = std::int64_t(block.frameCount)] {
                if (auto self = engine.lock()) {
                    self->droppedConversionFrames.set(*self->droppedConversionFrames + frames);
                }
            });
        }
    }

    void onError(const std::string& message) {
        log_.sys("TranscriptionEngine: Audio capture stopped: " + message);
    }

  private:
    // Weak because the engine owns the input that is handed this tap; a strong pointer would close
    // a cycle and keep both alive.
    std::weak_ptr<TranscriptionEngine> engine_;
    core::Scheduler& scheduler_;
    std::unique_ptr<platform::AudioConverter> converter_;
    std::shared_ptr<AudioBufferActor> buffer_;
    SpeechLog log_;
};

}  // namespace

// Leaves no input behind, so a later closeMicrophone has nothing to stop. Telling the host that
// the microphone is lost is left to the caller.
void TranscriptionEngine::failMicrophone(const std::string& logLine,
                                         const std::string& userMessage) {
    log_.sys(logLine);
    host_.showError(userMessage);
    audioInput_.reset();
}

bool TranscriptionEngine::openMicrophone() {
    audioInput_ = audioCapture_.openDefaultInput();
    // The format is read at once, so openDefaultInput must return an object even without a device;
    // a rate of zero then signals that case.
    const auto format = audioInput_->format();
    log_.sys(formatted("TranscriptionEngine: Input format - Sample rate: %.0f Hz, Channels: %d",
                       format.sampleRate, format.channels));
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (!(format.sampleRate > 0)) {
        failMicrophone(
            "TranscriptionEngine: ERROR - No input device: no microphone or sound server is "
            "available.",
            platform::noAudioInputMessage(audioCapture_.unavailableReason()));
        host_.microphoneLost();
        return false;
    }
    auto converter = audioCapture_.makeConverter(format);
    if (!converter) {
        failMicrophone("TranscriptionEngine: ERROR - Failed to create audio converter",
                       "Could not start microphone capture. Please try again.");
        return false;
    }
    log_.sys("TranscriptionEngine: Installing audio tap...");
    // Both handlers share this tap, which cannot be copied because it owns the converter.
    // weak_from_this needs an engine held by a shared_ptr; otherwise it is empty and onBlock
    // discards every block.
    auto tap = std::make_shared<CaptureTap>(weak_from_this(), scheduler_, std::move(converter),
                                            audioBuffer_, log_);
    log_.sys("TranscriptionEngine: Preparing audio engine...");
    log_.sys("TranscriptionEngine: Starting audio engine...");
    try {
        audioInput_->start(
            1024, [tap](const platform::AudioBlock& block) { tap->onBlock(block); },
            [tap, engine = weak_from_this(), scheduler = &scheduler_](const std::string& message) {
                tap->onError(message);
                // The notice touches the host and so moves to the main thread. The handler
                // captures the scheduler itself, not the engine, and can post even when the engine
                // is gone.
                scheduler->post([engine] {
                    if (auto self = engine.lock()) {
                        self->tellMicrophoneLost();
                    }
                });
            });
    } catch (const std::exception& error) {
        failMicrophone(
            std::string("TranscriptionEngine: ERROR starting audio engine: ") + error.what(),
            std::string("Could not start microphone capture: ") + error.what());
        host_.microphoneLost();
        return false;
    }
    // A microphone lost in an earlier dictation works again.
    host_.withdrawNotice(UserNotice::kMicrophoneTopic);
    return true;
}

// Neither closes the input nor clears isRecording_; the recording stays open until closeMicrophone
// runs.
void TranscriptionEngine::tellMicrophoneLost() {
    host_.microphoneLost();
    // The dictation goes on to its normal end: what was heard is inserted and kept in the
    // history. The user has to know that it is not all they said.
    host_.postNotice(
        {UserNotice::kMicrophoneTopic,
         "The microphone stopped delivering audio during a dictation. What you said until then "
         "is kept: it is inserted when the dictation ends and saved in the history. Nothing you "
         "said after that was heard. Check the microphone and the sound settings, then dictate "
         "the rest again."});
}

// Can be called repeatedly or without an open input. The audio buffer is left alone, so the
// recorded samples remain for the passes that follow.
void TranscriptionEngine::closeMicrophone() {
    if (audioInput_ && audioInput_->isRunning()) {
        audioInput_->stop();
        log_.sys("TranscriptionEngine: Audio engine stopped");
    }
    audioInput_.reset();
    isRecording_ = false;
    // Without this the last block's level would stay published after the recording.
    audioLevel.set(0.0f);
}

}  // namespace dovren
