/*
 * Moves the audio and options into a job that owns all it needs, queues it through onWorker and
 * awaits the results.
 */
#include "speech/WorkerRecognizer.h"

namespace dovren {

WorkerRecognizer::WorkerRecognizer(std::shared_ptr<platform::WhisperRecognizer> recognizer,
                                   core::Scheduler& scheduler)
    : recognizer_(std::move(recognizer)), scheduler_(scheduler) {}

core::Task<std::vector<platform::RecognitionResult>> WorkerRecognizer::transcribe(
    std::vector<float> audio, platform::RecognitionOptions options) {
    auto recognition = core::onWorker(
        scheduler_,
        [recognizer = recognizer_, audio = std::move(audio), options = std::move(options)] {
            return recognizer->transcribe(audio, options);
        });
    co_return co_await recognition;
}

}  // namespace dovren
