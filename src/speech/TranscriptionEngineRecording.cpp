/*
 * Starts and stops a recording and runs the loop that decides when the buffered audio is worth
 * another transcription pass. A start passes its guards, stops the earlier recording, clears the
 * state left from it, opens the microphone and then launches the loop, which holds the engine only
 * weakly while it sleeps. Session starts and ends are chained through sessionTasks_, so each waits
 * for the one before it. isRecording_ must be set before the loop launches, because the loop exits
 * when it finds it false.
 */
#include <chrono>

#include "speech/ModelNames.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

using namespace std::chrono_literals;

// Above this many buffered samples a pass is due whatever time has elapsed, though it still needs
// sound not yet recognised.
constexpr std::size_t kBacklogLimit = 50'000;
constexpr std::size_t kShortBuffer = 16'000;
constexpr std::size_t kMediumBuffer = 48'000;

double secondsBetween(core::TimePoint from, core::TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

// Gives the text shown when a start is refused. The ready state yields an empty string, which
// startRecording never shows because it asks only about the other states.
std::string modelStateMessage(const TranscriptionEngine::ModelState& state) {
    using Kind = TranscriptionEngine::ModelState::Kind;
    switch (state.kind) {
        case Kind::notLoaded:
            return "Speech model is not loaded yet. Please wait or check settings.";
        case Kind::downloading:
            return "Dovren is still downloading the speech model. Please wait for it to finish, "
                   "then try again.";
        case Kind::loading:
            return "Dovren is loading the speech model. Please try again in a moment.";
        case Kind::error:
            return "Speech model failed to load: " + state.message;
        case Kind::ready:
            break;
    }
    return {};
}

// The raw service pointers are used whenever the chain gets this far, so both services must
// outlive every queued change.
core::Task<void> runSessionChange(core::Task<void> previous, speech::SpeakerProfile* profile,
                                  speech::ContextEngine* context, core::Uuid id, bool starting) {
    // Session starts and ends reach the services in the order they were made.
    if (previous.isValid()) {
        try {
            co_await previous.value();
        } catch (...) {
            // An earlier change that failed does not hold this one back.
        }
    }
    if (starting) {
        co_await profile->startSession(id);
        co_await context->startSession(id);
    } else {
        co_await profile->endSession(id);
        co_await context->endSession(id);
    }
}

}  // namespace

// Replaces sessionTasks_ with a task that first waits for the old one, so an end followed at once
// by a start still arrives as end, then start.
void TranscriptionEngine::startSessionTask(core::Uuid id, bool starting) {
    sessionTasks_ = runSessionChange(sessionTasks_, &services_.speakerProfile,
                                     &services_.contextEngine, id, starting);
}

bool TranscriptionEngine::startRecording() {
    log_.txLog("========== startRecording() called ==========");
    log_.sys("TranscriptionEngine: ========== startRecording() called ==========");
    log_.sys("TranscriptionEngine: modelState = " + modelState->toString());
    log_.sys(std::string("TranscriptionEngine: recognizer loaded = ") + yesNo(hasRecognizer()));
    log_.sys(formatted("TranscriptionEngine: language = '%s', isHinglishMode = %d",
                       language_.c_str(), isHinglishMode_ ? 1 : 0));

    detectedSessionLanguage_.reset();
    const auto settings = host_.settings();
    log_.sys(formatted("TranscriptionEngine: settings.language = '%s', settings.model = '%s'",
                       settings.language.c_str(), settings.whisperModel.c_str()));

    // Tested before the model state, so this refusal is given even while the model is loading. Any
    // setting other than exactly "en" counts as non-English.
    if (settings.language != "en" && isEnglishOnlyModel(settings.whisperModel)) {
        log_.sys(formatted(
            "TranscriptionEngine: ⚠️⚠️⚠️ CRITICAL: Cannot use English-only model "
            "'%s' for language '%s'!",
            settings.whisperModel.c_str(), settings.language.c_str()));
        host_.showError(
            "Please switch to a multilingual model (without .en) for non-English languages. Go "
            "to Settings > Whisper Model.");
        return false;
    }
    if (modelState->kind != ModelState::Kind::ready) {
        log_.sys("TranscriptionEngine: ERROR - Model not ready (state: " + modelState->toString() +
                 ")");
        host_.showError(modelStateMessage(*modelState));
        return false;
    }
    if (!whisperRecognizer_) {
        log_.sys("TranscriptionEngine: ERROR - Recognizer is missing although the model is ready");
        host_.showError("Speech model is not available yet. Please wait or restart Dovren.");
        return false;
    }
    log_.txLog("Guards passed, proceeding to start recording...");
    log_.sys("TranscriptionEngine: Guards passed, proceeding to start recording...");

    // Comes after the guards, so a refused start leaves a running recording alone. It must also
    // come before the new id is stored, since it ends whichever session currentSessionId_ names.
    stopRecording();

    confirmedText_.clear();
    confirmedSampleCount_ = 0;
    transcript_.reset();
    lastIntermediateLLMTime_.reset();
    lastIntermediateLLMText_.clear();
    overflowAdjustmentLogged_ = false;
    lastIntermediateRawInput_.reset();
    lastIntermediateCleanOutput_.reset();
    if (intermediateLLMTask_.isValid()) {
        intermediateLLMTask_.cancel();
        intermediateLLMTask_ = {};
    }

    const auto sessionId = core::Uuid::random();
    currentSessionId_ = sessionId;
    startSessionTask(sessionId, true);
    audioBuffer_->clear();

    if (!openMicrophone()) {
        return false;
    }
    isRecording_ = true;
    isProcessing.set(true);
    currentText.set({});
    inlineCorrectionApplied_ = false;
    lastTranscriptionTime_ = scheduler_.now();
    log_.txLog("✓✓✓ Recording STARTED successfully! ✓✓✓");
    log_.sys("TranscriptionEngine: ✓✓✓ Recording STARTED successfully! ✓✓✓");
    startRealtimeTranscription();
    return true;
}

void TranscriptionEngine::stopRecording() {
    log_.txLog(std::string("stopRecording() called - isRecording=") + yesNo(isRecording_) +
               ", audioEngine=" + (audioInput_ ? "exists" : "nil"));
    log_.sys("TranscriptionEngine: stopRecording() called");
    if (transcriptionTask_.isValid()) {
        transcriptionTask_.cancel();
        transcriptionTask_ = {};
    }
    if (intermediateLLMTask_.isValid()) {
        intermediateLLMTask_.cancel();
        intermediateLLMTask_ = {};
    }
    // Clearing the id means a repeated stop does not queue a second end for the same session.
    if (currentSessionId_) {
        startSessionTask(*currentSessionId_, false);
        currentSessionId_.reset();
    }
    closeMicrophone();
    savedDictationBuffer_.reset();
    repeatedLines_.summarize();
}

// weak_from_this gives an empty pointer unless a shared_ptr owns the engine, and the loop would
// then exit on its first turn.
void TranscriptionEngine::startRealtimeTranscription() {
    log_.sys("TranscriptionEngine: Starting realtime transcription loop with adaptive intervals");
    transcriptionTask_ = realtimeLoop(weak_from_this(), log_, &scheduler_);
}

// The log and the scheduler are passed separately because both are used after the engine may have
// gone; the scheduler must outlive the loop.
core::Task<void> TranscriptionEngine::realtimeLoop(std::weak_ptr<TranscriptionEngine> weak,
                                                   SpeechLog log, core::Scheduler* scheduler) {
    const auto token = co_await core::currentCancellation();
    for (int iteration = 1;; ++iteration) {
        if (token.isCancelled()) {
            break;
        }
        auto self = weak.lock();
        if (!self || !self->isRecording_) {
            log.sys("TranscriptionEngine: Realtime loop exiting - not recording or self is nil");
            break;
        }
        const double elapsed = secondsBetween(self->lastTranscriptionTime_, scheduler->now());
        const auto n = self->audioBuffer_->count();
        const auto rms = self->audioBuffer_->recentRMS();
        // A buffer of 20,000 samples falls in the middle band and waits 0.5 s; from 48,000 samples
        // on, minTranscriptionInterval applies.
        const double interval = n < kShortBuffer    ? maxTranscriptionInterval
                                : n < kMediumBuffer ? 0.5
                                                    : minTranscriptionInterval;
        // Counts turns of this loop, not audio frames, so the time a run of quiet stands for
        // depends on the sleep below.
        if (rms < silenceThreshold) {
            ++self->consecutiveSilenceFrames_;
        } else {
            self->consecutiveSilenceFrames_ = 0;
        }
        // With 30,000 samples and 0.3 s elapsed, only a long enough run of quiet turns makes a
        // pass due; with 50,001 samples it is due at once.
        const bool due = elapsed >= interval ||
                         (n > std::size_t(kPassMinSamples) &&
                          self->consecutiveSilenceFrames_ >= silenceFramesForFlush) ||
                         n > kBacklogLimit;
        // A pass over audio the recogniser has heard (only quiet since) would find nothing new.
        const auto heard = self->audioBuffer_->heardRevision();
        const bool somethingToHear =
            heard != self->lastRecognizedRevision_ && heard != self->lastVoicelessRevision_;
        if (n >= std::size_t(kPassMinSamples) && due && somethingToHear) {
            log.txLog(
                formatted("Loop #%d - elapsed=%.2fs, buffer=%zu, "
                          "RMS=%.4f, interval=%.2f",
                          iteration, elapsed, n, double(rms), interval));
            // Without a session the pass matches nothing and discards its work.
            const auto sessionId = self->currentSessionId_.value_or(core::Uuid::random());
            co_await self->transcribeCurrentBuffer(false, sessionId, kPassMinSamples);
            // Read again after the pass, so the interval measures the gap between passes and a
            // slow pass does not make the next one due immediately.
            self->lastTranscriptionTime_ = scheduler->now();
            self->consecutiveSilenceFrames_ = 0;
        }
        // The strong reference covers one turn, including the awaited pass. Dropping it before the
        // sleep lets the engine be destroyed meanwhile, which the next lock detects.
        self.reset();
        co_await core::sleepFor(*scheduler, n <= kShortBuffer ? 50ms : 30ms);
    }
    log.sys("TranscriptionEngine: Realtime transcription loop ended");
}

}  // namespace dovren
