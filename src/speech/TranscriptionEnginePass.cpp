/*
 * Runs one recognition pass: it takes a snapshot of the audio, cuts a window around the part not
 * yet confirmed, has it recognized, filters the text and publishes it. isTranscribing_ lets one
 * pass at a time hold the recognizer, and each return after it is set goes through
 * releaseRecognizer, which wakes waiters and starts a pending reload. confirmedSampleCount_ is a
 * position in the buffer, so it must move back whenever the buffer drops old samples. Session and
 * cancellation are checked again after the recognizer call, because the dictation may have ended
 * meanwhile.
 */
#include <algorithm>
#include <cmath>

#include "core/DiagnosticLog.h"
#include "core/TextGraphemes.h"
#include "core/TextTrim.h"
#include "speech/HinglishText.h"
#include "speech/TranscriptFilters.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

// Two seconds of audio at 16,000 samples a second, heard again before the anchor so that the
// window does not begin in the middle of a word.
constexpr std::int64_t kWindowLead = 32'000;
// The anchor stays 1.5 s behind the end of the audio, where the newest words may still change.
constexpr std::int64_t kAnchorLag = 24'000;
// One sample below 0.3 s: a gap of 4,799 samples is bridged, one of 4,800 is not.
constexpr std::int64_t kMergeGap = 4'799;
// 0.15 s, measured after merging.
constexpr std::int64_t kShortestClip = 2'400;
// Five seconds of audio.
constexpr std::size_t kDetectionMinimum = 80'000;
constexpr int kFallbackThreshold = 2;

// Leaves the language open and decodes a single token, since chooseLanguage reads nothing but the
// detected language from the result.
platform::RecognitionOptions detectionOptions() {
    platform::RecognitionOptions options;
    options.verbose = false;
    options.task = platform::RecognitionTask::transcribe;
    options.language.reset();
    options.temperature = 0;
    options.temperatureIncrementOnFallback = 0.2f;
    options.temperatureFallbackCount = 5;
    options.sampleLength = 1;
    options.topK = 5;
    options.usePrefillPrompt = false;
    options.usePrefillCache = true;
    options.detectLanguage = true;
    options.skipSpecialTokens = false;
    options.withoutTimestamps = false;
    options.clipTimestamps.clear();
    options.windowClipTime = 1.0f;
    options.suppressBlank = true;
    options.compressionRatioThreshold = 2.4f;
    options.logProbThreshold = -1.0f;
    options.firstTokenLogProbThreshold = -1.5f;
    options.noSpeechThreshold = 0.6f;
    return options;
}

// Intermediate passes decode once, as another follows soon; the final pass may retry three times,
// at temperatures 0.2, 0.4 and 0.6. The log-probability and compression limits are looser than
// those for detection, so fewer decodes are rejected. An empty clip list stands for the whole
// window.
platform::RecognitionOptions mainOptions(platform::RecognitionTask task, std::string language,
                                         bool isFinal, std::vector<float> clips) {
    platform::RecognitionOptions options;
    options.verbose = false;
    options.task = task;
    options.language = std::move(language);
    options.temperature = 0;
    options.temperatureIncrementOnFallback = 0.2f;
    options.temperatureFallbackCount = isFinal ? 3 : 0;
    options.sampleLength = 224;
    options.topK = 5;
    options.usePrefillPrompt = true;
    options.usePrefillCache = true;
    options.detectLanguage = false;
    options.skipSpecialTokens = true;
    options.withoutTimestamps = false;
    options.clipTimestamps = std::move(clips);
    options.windowClipTime = 0;
    options.suppressBlank = true;
    options.compressionRatioThreshold = 2.8f;
    options.logProbThreshold = -1.5f;
    options.firstTokenLogProbThreshold = -2.0f;
    options.noSpeechThreshold = 0.6f;
    return options;
}

template <class T>
std::string listText(std::span<const T> values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += formatted("%g", double(values[i]));
    }
    return text + "]";
}

// The start of a recognised text, as the diagnostic log may show it.
std::string prefix(std::string_view text, std::size_t characters) {
    return core::DiagnosticLog::userText(core::prefixGraphemes(text, characters));
}

}  // namespace

std::string TranscriptionEngine::sessionIdText() const {
    return currentSessionId_ ? currentSessionId_->toString() : "nil";
}

// Keeps positions valid after the buffer dropped its oldest samples. With the anchor at 100,000
// and 8,000 removed, the anchor becomes 92,000 and still marks the same moment.
void TranscriptionEngine::applyOverflowAdjustment(std::size_t removedCount, bool isFinal) {
    const auto removed = std::int64_t(removedCount);
    if (removed <= 0) {
        return;
    }
    // Shifted even when there is no anchor yet, because the transcript keeps positions of its own.
    transcript_.shiftBy(removed);
    if (confirmedSampleCount_ <= 0) {
        return;
    }
    if (confirmedSampleCount_ > removed) {
        const auto adjusted = confirmedSampleCount_ - removed;
        // Once the buffer is full every pass adjusts the anchor: the first adjustment of a
        // dictation and the final pass's go to the log.
        if (isFinal || !overflowAdjustmentLogged_) {
            overflowAdjustmentLogged_ = true;
            log_.txLog(formatted(
                "Buffer overflow adjustment: confirmedSamples %lld → %lld (removed=%lld)",
                (long long)confirmedSampleCount_, (long long)adjusted, (long long)removed));
        }
        // An anchor equal to the removed count takes the other branch: none of the confirmed audio
        // is left, so its text goes too.
        confirmedSampleCount_ = adjusted;
    } else {
        log_.txLog(
            formatted("⚠️ Buffer overflow wiped confirmed audio anchor (removed=%lld >= "
                      "confirmed=%lld); clearing confirmedText to avoid duplicates",
                      (long long)removed, (long long)confirmedSampleCount_));
        confirmedSampleCount_ = 0;
        confirmedText_.clear();
    }
}

// Returns clips as a flat list of start and end times in seconds. Chunks 0–16,000 and
// 18,000–30,000 lie 2,000 samples apart and become one clip, 0 to 1.875, with 30,000 active
// samples; a lone chunk of 2,000 samples is dropped.
TranscriptionEngine::VoicedClips TranscriptionEngine::voicedClips(
    std::span<const float> window) const {
    VoicedClips result;
    const auto chunks = energyVoiceDetector_.activeChunks(window);
    // Set before the length check, so that speech too short for a clip is told apart from silence:
    // the caller recognizes the whole window in the first case and skips the pass in the second.
    result.voiced = !chunks.empty();
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& [start, end] : chunks) {
        const auto chunkStart = std::int64_t(start);
        const auto chunkEnd = std::int64_t(end);
        if (!merged.empty() && chunkStart - merged.back().second <= kMergeGap) {
            merged.back().second = chunkEnd;
        } else {
            merged.emplace_back(chunkStart, chunkEnd);
        }
    }
    for (const auto& [start, end] : merged) {
        // Testing after the merge saves short pieces that lie close together: two of 1,500 samples
        // with 1,000 between them count as 4,000.
        if (end - start >= kShortestClip) {
            result.clips.push_back(float(double(start) / 16000.0));
            result.clips.push_back(float(double(end) / 16000.0));
            result.active += end - start;
        }
    }
    if (result.voiced && result.clips.empty()) {
        log_.txLog("VAD: All clips too short after merging, using full buffer");
    }
    return result;
}

// A configured language wins, then the one already detected in this session, then a new detection.
// The caller must hold the recognizer, as detection uses it too.
core::Task<std::string> TranscriptionEngine::chooseLanguage(
    std::shared_ptr<LoadedRecognizer> recognizer, const std::vector<float>& buffer) {
    if (!language_.empty() && language_ != "auto") {
        co_return language_;
    }
    if (detectedSessionLanguage_) {
        co_return *detectedSessionLanguage_;
    }
    // Detection listens to the whole buffer: the window alone rarely holds 5 s.
    if (buffer.size() < kDetectionMinimum) {
        // This "en" is not remembered, nor are those after a failed or empty detection, so a later
        // pass tries again.
        co_return std::string("en");
    }
    std::vector<platform::RecognitionResult> results;
    try {
        results = co_await recognizer->transcribe(buffer, detectionOptions());
    } catch (const std::exception&) {
        co_return std::string("en");
    }
    if (!results.empty() && !results.front().language.empty()) {
        detectedSessionLanguage_ = results.front().language;
        log_.txLog("Auto-detect: Detected language = '" + results.front().language + "'");
        co_return results.front().language;
    }
    co_return std::string("en");
}

core::Task<std::string> TranscriptionEngine::applyMode(std::string text) {
    switch (currentMode_) {
        case TranscriptionMode::native:
            // The mishearing corrections get the romanised text, so the order of the two calls
            // matters.
            if (isHinglishMode_) {
                co_return correctHinglishMishearings(romanizeDevanagari(text));
            }
            co_return text;
        case TranscriptionMode::translation:
            // Text is translated here only if the recognizer merely transcribed it and the target
            // differs from the spoken language; otherwise it passes through unchanged.
            if (task_ == platform::RecognitionTask::transcribe &&
                translationTargetLanguage_ != language_) {
                co_return co_await services_.translation.translate(std::move(text), language_,
                                                                   translationTargetLanguage_);
            }
            co_return text;
        case TranscriptionMode::codeSwitch:
            co_return co_await services_.codeSwitch.process(
                std::move(text), codeSwitchLanguages_.primary, codeSwitchLanguages_.secondary);
    }
    co_return text;
}

// Clears the flag before notifying, or a woken waiter would find the recognizer still held and go
// back to waiting.
void TranscriptionEngine::releaseRecognizer() {
    isTranscribing_ = false;
    if (finalPassHoldsRecognizer_) {
        log_.txLog("isTranscribing → false (recognizer call finished)");
    }
    recognizerReleased_.notify(scheduler_);
    if (needsComputeFallbackReload_) {
        needsComputeFallbackReload_ = false;
        // Posted and not called, so the current pass is not interrupted by the reload. The weak
        // reference keeps a queued reload from holding the engine.
        scheduler_.post([weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->reloadModel(false);
            }
        });
    }
}

// Returns true at once if nobody holds the recognizer. It reports that the recognizer is free but
// does not take it.
core::Task<bool> TranscriptionEngine::waitForRecognizer(core::Duration timeout) {
    // Fixed once, so repeated wakes do not stretch the wait: with 5 s allowed and a wake after 3
    // s, at most 2 s remain.
    const auto deadline = scheduler_.now() + timeout;
    // Checked again after each wake, since another pass may have taken the recognizer first or the
    // time may have run out.
    while (isTranscribing_) {
        const auto now = scheduler_.now();
        if (now >= deadline) {
            co_return false;
        }
        co_await recognizerReleased_.wait(scheduler_, deadline - now);
    }
    co_return true;
}

// Last step of a pass that ended in good order, even one that heard nothing new: a final pass
// still has to clean up the text already shown. Intermediate passes do nothing here.
core::Task<void> TranscriptionEngine::passTail(bool isFinal, core::Uuid sessionId, bool cancelled) {
    if (currentSessionId_ != sessionId) {
        log_.txLog("transcribeCurrentBuffer: session ID changed before final enhancement (" +
                   sessionIdText() + " != " + sessionId.toString() + "); discarding");
        co_return;
    }
    if (cancelled) {
        log_.txLog("transcribeCurrentBuffer: Task cancelled before final enhancement; discarding");
        co_return;
    }
    if (isFinal && !currentText->empty()) {
        co_await finalCleanup();
    }
}

// A final pass skips voice detection, decodes with fallbacks and ends in finalCleanup; an
// intermediate one moves the anchor and may start a background cleanup. With HeardAudio::skip,
// audio that was already recognized is not decoded again.
core::Task<void> TranscriptionEngine::transcribeCurrentBuffer(bool isFinal, core::Uuid sessionId,
                                                              int minSamples, HeardAudio heard) {
    auto keepAlive = shared_from_this();
    const auto token = co_await core::currentCancellation();

    // 1. Guards.
    if (!whisperRecognizer_ || isReloadingModel()) {
        repeatedLines_.sys(
            "TranscriptionEngine: transcribeCurrentBuffer - recognizer not loaded or model "
            "reloading, skipping");
        co_return;
    }
    // An empty session also differs from every identifier, so a caller that made up a random one
    // because no dictation was running ends here.
    if (currentSessionId_ != sessionId) {
        log_.txLog("transcribeCurrentBuffer: session ID changed before processing (" +
                   sessionIdText() + " != " + sessionId.toString() + "); discarding");
        co_return;
    }
    if (token.isCancelled()) {
        log_.txLog("transcribeCurrentBuffer: Task cancelled before processing; discarding");
        co_return;
    }

    // 2, 3. Snapshot and the samples the buffer dropped since the last pass, in one step.
    // An intermediate pass writes its TRANSCRIBE and RESULT lines only: the streaming loop runs
    // several a second. The final pass tells every step.
    auto snapshot = audioBuffer_->takeSnapshot();
    const auto total = std::int64_t(snapshot.samples.size());
    if (isFinal) {
        log_.sys(
            formatted("TranscriptionEngine: transcribeCurrentBuffer called, totalSamples=%lld, "
                      "confirmedSamples=%lld, isFinal=1",
                      (long long)total, (long long)confirmedSampleCount_));
    }
    // Has to come before any return below: the snapshot reports dropped samples once, and a missed
    // count would leave the anchor too far along for good.
    applyOverflowAdjustment(snapshot.removed, isFinal);

    // 4. Window.
    const auto anchor = confirmedSampleCount_;
    // With 160,000 samples and the anchor at 136,000 the window starts at 104,000 and holds 3.5 s.
    // An anchor below 32,000 gives 0, and the outer min keeps the window's length from going
    // negative.
    const auto start = std::min(std::max<std::int64_t>(0, anchor - kWindowLead), total);
    std::span<const float> window(snapshot.samples.data() + start, std::size_t(total - start));
    if (isFinal && anchor > 0) {
        const auto newSamples = total - anchor;
        if (newSamples < minSamples && !currentText->empty()) {
            log_.txLog(
                formatted("Final pass: no new audio (%lld samples), using intermediate result",
                          (long long)newSamples));
            // An empty window leads into the too-little-audio branch below, where the final pass
            // skips the recognizer but still runs the cleanup.
            window = {};
        } else {
            log_.txLog(
                formatted("Final pass: incremental — %zu samples from offset %lld "
                          "(confirmed=%lld)",
                          window.size(), (long long)start, (long long)anchor));
        }
    }
    const auto count = std::int64_t(window.size());

    // 5. Too little audio.
    if (count < minSamples) {
        if (isFinal) {
            log_.txLog(
                formatted("Final pass: skipping recognizer (%lld < %d samples), using "
                          "existing intermediate text",
                          (long long)count, minSamples));
            co_await passTail(isFinal, sessionId, token.isCancelled());
            co_return;
        }
        log_.sys(formatted("TranscriptionEngine: Not enough samples (%lld < %d), skipping",
                           (long long)count, minSamples));
        co_return;
    }

    // The recogniser has heard this audio already: only silence came since its last pass.
    if (heard == HeardAudio::skip &&
        (lastRecognizedRevision_ == snapshot.heardRevision ||
         (!isFinal && lastVoicelessRevision_ == snapshot.heardRevision))) {
        if (isFinal) {
            log_.txLog("Final pass: nothing new to hear since the last pass, using its result");
            co_await passTail(isFinal, sessionId, token.isCancelled());
            co_return;
        }
        co_return;
    }

    // 6. One pass at a time holds the recogniser; a pass that finds it held is dropped.
    if (isTranscribing_) {
        log_.txLog(
            "⚠️ SKIPPING transcription — recognizer already busy (isTranscribing=true)");
        log_.sys("TranscriptionEngine: ⚠️ Skipping transcription — recognizer already busy");
        co_return;
    }
    // No co_await stands between the test above and this line, so no other coroutine can slip in
    // between. From here on, each return needs releaseRecognizer first.
    isTranscribing_ = true;
    finalPassHoldsRecognizer_ = isFinal;
    if (isFinal) {
        log_.txLog("isTranscribing → true (entering recognizer)");
    }
    // This pass's own reference: a reload may drop the engine's while the pass waits.
    const auto recognizer = whisperRecognizer_;

    // 7. Voiced stretches.
    std::vector<float> clips;
    // Starts as the whole window, which holds for the final pass. An intermediate pass replaces
    // it, with 0 if all clips were too short.
    std::int64_t active = count;
    if (isFinal) {
        log_.txLog(formatted("VAD: Final pass — skipping VAD, using full buffer (%lld samples)",
                             (long long)count));
    } else {
        auto voiced = voicedClips(window);
        clips = std::move(voiced.clips);
        active = voiced.active;
        if (!voiced.voiced) {
            log_.txLog(formatted("VAD: No speech detected in buffer (%lld samples), skipping",
                                 (long long)count));
            // Quiet appended to it does not change that: no pass until something audible comes.
            lastVoicelessRevision_ = snapshot.heardRevision;
            releaseRecognizer();
            co_return;
        }
    }
    if (isFinal) {
        log_.txLog(formatted("VAD: %lld/%lld active samples", (long long)active, (long long)count));
    }

    // 8, 9. Language.
    const auto language = co_await chooseLanguage(recognizer, snapshot.samples);

    // 10. The prompt is logged and goes no further.
    if (const auto prompt = co_await buildDynamicPrompt(); prompt && isFinal) {
        log_.sys(formatted("TranscriptionEngine: Using dynamic prompt (%zu chars)",
                           core::graphemeCount(*prompt)));
    }

    // 11, 12. The options, and what goes into the recogniser.
    auto options = mainOptions(task_, language, isFinal, clips);
    log_.txLog("TRANSCRIBE: model=" + host_.settings().whisperModel + ", lang=" + language +
               formatted(", samples=%lld, active=%lld, clipTimestamps=", (long long)count,
                         (long long)active) +
               listText(std::span<const float>(clips)) + ", promptTokens=0");
    if (isFinal) {
        const auto checked = window.first(std::min<std::size_t>(window.size(), 1000));
        const auto [low, high] = std::minmax_element(checked.begin(), checked.end());
        // For an empty range minmax_element returns the end, which must not be dereferenced; zeros
        // are logged instead.
        log_.txLog(formatted("AUDIO_CHECK: max=%g, min=%g, first10=", checked.empty() ? 0.0 : *high,
                             checked.empty() ? 0.0 : *low) +
                   listText(window.first(std::min<std::size_t>(window.size(), 10))));
    }

    // 13. Recognition. The samples go to the recogniser without a second copy of the buffer
    // when the window is all of it.
    std::vector<float> audio;
    // Once the samples have moved, window no longer points into the snapshot, so nothing below may
    // read it. start and total were computed beforehand and stay valid.
    if (start == 0 && window.size() == snapshot.samples.size()) {
        audio = std::move(snapshot.samples);
    } else {
        audio.assign(window.begin(), window.end());
    }
    std::vector<platform::RecognitionResult> results;
    std::string failure;
    // A separate flag, because an exception's message may be empty.
    bool failed = false;
    try {
        results = co_await recognizer->transcribe(std::move(audio), std::move(options));
    } catch (const std::exception& error) {
        failed = true;
        failure = error.what();
    }
    // The audio is not marked as recognized, so the next pass can try it again. The displayed text
    // stays as it is.
    if (failed) {
        releaseRecognizer();
        // The streaming loop tries again at its next poll: the same error is told once.
        if (failure != lastRecognitionError_) {
            log_.sys("TranscriptionEngine: Transcription ERROR: " + failure);
            lastRecognitionError_ = failure;
        }
        co_return;
    }
    // After a success, the same error counts as news again and is logged.
    lastRecognitionError_.clear();

    // 14. The dictation or the task may have moved on meanwhile.
    if (currentSessionId_ != sessionId) {
        log_.txLog("transcribeCurrentBuffer: session ID changed during transcribe (" +
                   sessionIdText() + " != " + sessionId.toString() + "); discarding");
        releaseRecognizer();
        co_return;
    }
    if (token.isCancelled()) {
        log_.txLog("transcribeCurrentBuffer: Task cancelled during transcribe; discarding");
        releaseRecognizer();
        co_return;
    }
    // Set after the checks above, so a discarded result does not mark its audio as heard. Empty
    // and hallucinated results do mark it.
    lastRecognizedRevision_ = snapshot.heardRevision;
    if (isFinal) {
        log_.sys(formatted("TranscriptionEngine: Got %zu results", results.size()));
    }
    if (results.empty()) {
        log_.sys("TranscriptionEngine: No results returned");
        releaseRecognizer();
        co_await passTail(isFinal, sessionId, token.isCancelled());
        co_return;
    }

    // 15. The first result, filtered.
    const auto& result = results.front();
    log_.txLog(formatted("RESULT: segments=%zu, textLen=%zu, text='", result.segments.size(),
                         core::graphemeCount(result.text)) +
               prefix(result.text, 120) + "'");
    if (isFinal) {
        for (const auto& segment : result.segments) {
            log_.txLog(
                formatted("SEGMENT: avgLogprob=%.3f, compressionRatio=%.3f, noSpeechProb=%.3f, "
                          "text='",
                          double(segment.avgLogprob), double(segment.compressionRatio),
                          double(segment.noSpeechProb)) +
                prefix(segment.text, 80) + "'");
        }
    }
    auto text = filterSpecialTokens(core::trimWhitespaceAndNewlines(result.text));
    // Leaves the displayed text and the count of empty results alone, and skips the tail.
    if (detectHallucination(text)) {
        repeatedLines_.sys(
            formatted("TranscriptionEngine: Skipping hallucinated text (%zu characters)",
                      core::graphemeCount(text)));
        releaseRecognizer();
        co_return;
    }
    if (text.empty()) {
        log_.txLog("Empty result after filtering, skipping update");
        ++consecutiveEmptyResults_;
        // The first empty result in a row only counts; the second asks for the portable path.
        // releaseRecognizer below turns the request into a posted reload, so the flag must be set
        // before it. Once that load succeeds usingANECompute_ is false, and the condition no
        // longer holds.
        if (usingANECompute_ && consecutiveEmptyResults_ >= kFallbackThreshold &&
            recognizers_.hasAlternateComputePath()) {
            log_.txLog(
                "Empty results repeated on the fast compute path — scheduling a reload on "
                "the portable compute path");
            needsComputeFallbackReload_ = true;
        }
        releaseRecognizer();
        co_return;
    }
    consecutiveEmptyResults_ = 0;

    // 16. Mode step.
    const bool modeAwaits = currentMode_ != TranscriptionMode::native;
    text = co_await applyMode(std::move(text));
    if (modeAwaits && currentSessionId_ != sessionId) {
        log_.txLog("transcribeCurrentBuffer: session ID changed during mode processing (" +
                   sessionIdText() + " != " + sessionId.toString() + "); discarding");
        releaseRecognizer();
        co_return;
    }

    // 17. Publishing: the committed text of the dictation, then this window's text.
    if (!text.empty()) {
        currentText.set(transcript_.update(text, start, total));
        // The stored pair belongs to the text just replaced. If it stayed, finalCleanup could go
        // back to raw words that are older than the display.
        lastIntermediateRawInput_.reset();
        lastIntermediateCleanOutput_.reset();
        // The anchor only moves forward: with 160,000 samples and an anchor of 0 it goes to
        // 136,000, while one already at 140,000 stays. The final pass leaves it alone.
        if (!isFinal && anchor < total - kAnchorLag) {
            confirmedSampleCount_ = total - kAnchorLag;
            confirmedText_ = text;
        }
        if (!isFinal) {
            intermediateCleanupDecision(*currentText);
        }
    }
    // Released after publishing, so a waiter that wakes sees the new text, and before the tail, so
    // the final cleanup does not hold up the recognizer.
    releaseRecognizer();
    co_await passTail(isFinal, sessionId, token.isCancelled());
}

}  // namespace dovren
