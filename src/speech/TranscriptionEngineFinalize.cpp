/*
 * Ends a dictation, runs an immediate pass for a spoken command, and parks the dictation's audio
 * while a command uses the same buffer. Both finalizeTranscription and forceTranscribeNow wait for
 * a pass in flight, because transcribeCurrentBuffer drops a pass that finds the recognizer held;
 * on a timeout they keep the text already shown. saveBufferState and restoreBufferState move the
 * samples together with the anchor, confirmed text and transcript state, since those positions
 * mean nothing for another buffer's contents.
 */
#include <chrono>

#include "core/DiagnosticLog.h"
#include "core/TextGraphemes.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

constexpr auto kFinalizeWait = 5s;
constexpr auto kCommandWait = 2s;
constexpr auto kReadinessWait = 1500ms;
constexpr auto kPoll = 50ms;
// Half a second of audio at 16,000 samples a second.
constexpr std::size_t kReadySamples = 8'000;
constexpr float kReadyLevel = 0.01f;

double millisecondsBetween(core::TimePoint from, core::TimePoint to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

// Stops the background work first, then waits, then runs the final pass. Both timeout and
// cancellation before the pass stop recording and clear isProcessing, leaving the current text in
// place.
core::Task<void> TranscriptionEngine::finalizeTranscription() {
    // Holds the engine for as long as this coroutine is suspended, even if its last outside owner
    // lets go.
    auto keepAlive = shared_from_this();
    const auto token = co_await core::currentCancellation();
    log_.txLog(std::string("finalizeTranscription() called - isTranscribing=") +
               yesNo(isTranscribing_));
    log_.sys("TranscriptionEngine: finalizeTranscription() called");

    // Without a dictation the final pass finds another identifier and publishes nothing.
    const auto sessionId = currentSessionId_.value_or(core::Uuid::random());
    // Cancelling only asks: a pass inside the recognizer notices when its call returns, which is
    // why the wait below is still needed.
    if (transcriptionTask_.isValid()) {
        transcriptionTask_.cancel();
        transcriptionTask_ = {};
    }
    // A cleanup answer that came after the final text could otherwise still be written over it.
    if (intermediateLLMTask_.isValid()) {
        intermediateLLMTask_.cancel();
        intermediateLLMTask_ = {};
    }

    if (isTranscribing_) {
        log_.txLog("finalizeTranscription: waiting for in-flight transcription to finish...");
        const auto waitStart = scheduler_.now();
        if (!co_await waitForRecognizer(kFinalizeWait)) {
            log_.txLog(
                "finalizeTranscription: timed out after 5s — falling back to intermediate "
                "text; the recognizer is not entered again");
            isProcessing.set(false);
            stopRecording();
            co_return;
        }
        log_.txLog(formatted("finalizeTranscription: in-flight transcription finished OK (%.0fms)",
                             millisecondsBetween(waitStart, scheduler_.now())));
    }
    if (token.isCancelled()) {
        log_.txLog("finalizeTranscription CANCELLED before transcription");
        log_.sys("TranscriptionEngine: finalizeTranscription cancelled before transcription");
        stopRecording();
        isProcessing.set(false);
        co_return;
    }

    // Taken after the wait, since a pass in flight may have published newer text in the meantime.
    const auto fallback = currentText.get();
    isProcessing.set(true);
    // Reset before the pass, so that a correction from earlier cannot keep the fallback from being
    // restored below.
    inlineCorrectionApplied_ = false;
    log_.txLog("Starting final transcription pass (fallback='" +
               core::DiagnosticLog::userText(core::prefixGraphemes(fallback, 60)) + "')...");
    // The final pass decodes the window whole and with its fallbacks, also when the last
    // intermediate pass heard the same speech.
    co_await transcribeCurrentBuffer(true, sessionId, kPassMinSamples, HeardAudio::decodeAgain);

    // A text that a spoken correction emptied stays empty: bringing the old text back would
    // insert what the speaker took back.
    if (currentText->empty() && !fallback.empty() && !inlineCorrectionApplied_) {
        currentText.set(fallback);
        log_.txLog("Final pass empty — restored intermediate text as fallback");
    }
    stopRecording();
    // A cancellation seen here does not undo the text: what the pass published, or the fallback,
    // stays. Only the closing log lines and the short pause are left out.
    if (token.isCancelled()) {
        log_.txLog("finalizeTranscription CANCELLED after transcription");
        log_.sys("TranscriptionEngine: finalizeTranscription cancelled after transcription");
        isProcessing.set(false);
        co_return;
    }
    isProcessing.set(false);
    log_.txLog("finalizeTranscription complete - currentText='" +
               core::DiagnosticLog::userText(core::prefixGraphemes(*currentText, 100)) + "'");
    log_.txLog(std::string("State: isRecording=") + yesNo(isRecording_) + ", isProcessing=" +
               yesNo(*isProcessing) + ", isTranscribing=" + yesNo(isTranscribing_));
    // The caller resumes after this pause, while isProcessing has already gone false.
    co_await plainSleep(scheduler_, kPoll);
    log_.sys(formatted("TranscriptionEngine: Final text has %zu characters",
                       core::graphemeCount(*currentText)));
}

// Unlike finalizeTranscription, this neither stops recording nor cancels the background tasks, and
// it does not bring back an earlier text.
core::Task<void> TranscriptionEngine::forceTranscribeNow() {
    auto keepAlive = shared_from_this();
    log_.txLog("forceTranscribeNow() called - forcing immediate transcription");
    const auto sessionId = currentSessionId_.value_or(core::Uuid::random());

    // Wait briefly for audible command audio; silence still goes to the pass after 1.5 s. The
    // speech may lie anywhere in the buffer: once the user has finished speaking and let go of
    // the key, its last samples are always quiet.
    const auto readinessStart = scheduler_.now();
    while (scheduler_.now() - readinessStart < kReadinessWait) {
        const auto n = audioBuffer_->count();
        const auto rms = audioBuffer_->loudestRMS();
        // Both conditions must hold in the same poll: 9,000 samples at a level of 0.02 end the
        // wait, while a level of exactly 0.01 does not. Polling every 50 ms gives about 30 tries
        // in 1.5 s.
        if (n >= kReadySamples && rms > kReadyLevel) {
            log_.txLog(formatted("forceTranscribeNow: buffer ready (%zu samples, RMS=%.4f)", n,
                                 double(rms)));
            break;
        }
        co_await plainSleep(scheduler_, kPoll);
    }

    if (isTranscribing_) {
        log_.txLog("forceTranscribeNow: waiting for in-flight transcription...");
        if (!co_await waitForRecognizer(kCommandWait)) {
            log_.txLog(
                "forceTranscribeNow: timed out waiting — keeping current command text; the "
                "recognizer is not entered again");
            co_return;
        }
    }
    co_await transcribeCurrentBuffer(true, sessionId, kCommandPassMinSamples);
    log_.txLog("forceTranscribeNow() complete - currentText='" +
               core::DiagnosticLog::userText(core::suffixGraphemes(*currentText, 80)) + "'");
}

// Parks one dictation at a time: a second save before a restore replaces the first.
core::Task<void> TranscriptionEngine::saveBufferState() {
    // Taking the samples and emptying the buffer is one step: nothing appended between is lost.
    auto samples = audioBuffer_->takeAll();
    // Counted before the move, after which the vector's size can no longer be relied on.
    const auto parked = samples.size();
    savedDictationBuffer_ = std::move(samples);
    savedDictationConfirmedCount_ = confirmedSampleCount_;
    savedDictationConfirmedText_ = confirmedText_;
    savedDictationTranscript_ = transcript_.state();
    // A leftover anchor would cut into the command: at 48,000 the window would start at sample
    // 16,000 and miss the command's first second.
    confirmedSampleCount_ = 0;
    confirmedText_.clear();
    transcript_.reset();
    log_.txLog(
        formatted("Buffer state saved (%zu samples), buffer cleared for command mode", parked));
    co_return;
}

core::Task<void> TranscriptionEngine::restoreBufferState() {
    // The command's samples go first, or they would stand before the dictation and shift every
    // restored position. Without a parked dictation, emptying the buffer is all that happens.
    audioBuffer_->clear();
    if (!savedDictationBuffer_) {
        co_return;
    }
    audioBuffer_->append(*savedDictationBuffer_);
    confirmedSampleCount_ = savedDictationConfirmedCount_;
    confirmedText_ = savedDictationConfirmedText_;
    transcript_.restore(savedDictationTranscript_);
    log_.txLog(formatted("Buffer state restored (%zu samples)", savedDictationBuffer_->size()));
    // Dropped last, as the log line above still reads its size. A second restore then finds
    // nothing parked.
    savedDictationBuffer_.reset();
}

// Touches the text, the buffer and isProcessing. The anchor, the confirmed text and the transcript
// state are not reset here.
void TranscriptionEngine::clearText() {
    log_.txLog("clearText() called - resetting all state for next dictation");
    log_.sys("TranscriptionEngine: clearText() called");
    currentText.set({});
    // The clearing runs later from the scheduler, so samples may remain when this method returns.
    // The posted work holds the buffer and not the engine.
    scheduler_.post([buffer = audioBuffer_] { buffer->clear(); });
    isProcessing.set(false);
    log_.txLog(std::string("State after clearText: isRecording=") + yesNo(isRecording_) +
               ", isProcessing=" + yesNo(*isProcessing) +
               ", isTranscribing=" + yesNo(isTranscribing_));
}

}  // namespace dovren
