/*
 * Implements the scripted recogniser and its factory. Queued replies and the decoder are set under
 * a mutex, and transcribe takes them under the same mutex, in the order they were queued. The
 * factory works the same way with its outcomes, but takes no lock.
 */
#include "fakes/FakeScriptedRecognizer.h"

namespace dovren::fakes {

platform::RecognitionResult FakeScriptedRecognizer::result(std::string text, std::string language) {
    platform::RecognitionResult result;
    platform::RecognizedSegment segment;
    // Copied here because the same text is moved into the result below.
    segment.text = text;
    result.segments.push_back(std::move(segment));
    result.text = std::move(text);
    result.language = std::move(language);
    return result;
}

void FakeScriptedRecognizer::queueText(std::string text, std::string language) {
    queueResults({result(std::move(text), std::move(language))});
}

void FakeScriptedRecognizer::queueResults(std::vector<platform::RecognitionResult> results) {
    std::lock_guard lock(mutex_);
    replies_.emplace_back(std::move(results));
}

void FakeScriptedRecognizer::queueError(std::string message) {
    std::lock_guard lock(mutex_);
    replies_.emplace_back(std::move(message));
}

void FakeScriptedRecognizer::setDecoder(Decoder decoder) {
    std::lock_guard lock(mutex_);
    decoder_ = std::move(decoder);
}

std::vector<FakeScriptedRecognizer::Call> FakeScriptedRecognizer::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t FakeScriptedRecognizer::callCount() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

std::vector<platform::RecognitionResult> FakeScriptedRecognizer::transcribe(
    std::span<const float> audio, const platform::RecognitionOptions& options) {
    Decoder decoder;
    std::optional<Reply> reply;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the reply is looked at, so a recognition that throws is counted as well.
        calls_.push_back({audio.size(), options});
        if (!replies_.empty()) {
            reply = std::move(replies_.front());
            replies_.pop_front();
        }
        // Copied so that it can run after the lock is released; a decoder may then call queueText
        // or calls() without deadlocking on the mutex.
        decoder = decoder_;
    }
    // A queued empty result list is still a reply and does not reach the decoder.
    if (!reply) {
        return decoder ? decoder(audio, options) : std::vector<platform::RecognitionResult>{};
    }
    if (auto* error = std::get_if<std::string>(&*reply)) {
        throw platform::SpeechRecognizerError(*error);
    }
    return std::get<std::vector<platform::RecognitionResult>>(std::move(*reply));
}

platform::LanguageDetection FakeScriptedRecognizer::detectLanguage(std::span<const float> audio) {
    // Detection goes through transcribe, so it uses up a queued reply, is recorded as a call with
    // default options, and throws a queued error.
    const auto results = transcribe(audio, {});
    platform::LanguageDetection detection;
    detection.language = results.empty() ? "en" : results.front().language;
    return detection;
}

std::shared_ptr<platform::WhisperRecognizer> FakeRecognizerFactory::create(
    const platform::RecognizerConfig& config, const std::filesystem::path& modelFile) {
    created.emplace_back(config, modelFile);
    if (outcomes.empty()) {
        return std::make_shared<FakeScriptedRecognizer>(config);
    }
    auto outcome = std::move(outcomes.front());
    // Removed before any throw, so the next create moves on to the following outcome.
    outcomes.pop_front();
    if (auto* error = std::get_if<std::string>(&outcome)) {
        throw platform::SpeechRecognizerError(*error);
    }
    if (auto* damaged = std::get_if<DamagedFile>(&outcome)) {
        throw platform::DamagedModelFileError(damaged->message);
    }
    // A queued recogniser keeps the config it was built with; the one passed here is only
    // recorded.
    return std::get<std::shared_ptr<FakeScriptedRecognizer>>(std::move(outcome));
}

}  // namespace dovren::fakes
