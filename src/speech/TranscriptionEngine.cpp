/*
 * Turns the user's language and mode settings into the fields that steer recognition, applies
 * spoken corrections to the published text and checks recognised text for hallucinations.
 * setLanguage and configureMode both overwrite language_ and isHinglishMode_, so whichever runs
 * last decides; of the two, only configureMode also sets the task, the code-switch state and the
 * translation target. Neither reloads a model: a language that an English-only model cannot serve
 * leads to a log line and nothing more.
 */
#include "speech/TranscriptionEngine.h"

#include "core/TextGraphemes.h"
#include "speech/ModelNames.h"
#include "speech/TranscriptFilters.h"

namespace dovren {

std::string TranscriptionEngine::ModelState::toString() const {
    switch (kind) {
        case Kind::error:
            return "error(\"" + message + "\")";
        case Kind::notLoaded:
            return "notLoaded";
        case Kind::downloading:
            return "downloading";
        case Kind::loading:
            return "loading";
        case Kind::ready:
            return "ready";
    }
    // Reached only by a kind outside the enum; without it such a value would run off the end of
    // the function.
    return "notLoaded";
}

// The scheduler, capture, recogniser provider and host are kept as references and must outlive the
// engine. Members initialise in their declared order, so repeatedLines_ gets the finished log_
// member, not the moved-from dependency, and scheduler_ is bound before now() is called on it.
TranscriptionEngine::TranscriptionEngine(Dependencies dependencies)
    : modelState(ModelState::of(ModelState::Kind::notLoaded)),
      scheduler_(dependencies.scheduler),
      audioCapture_(dependencies.audioCapture),
      recognizers_(dependencies.recognizers),
      host_(dependencies.host),
      services_(dependencies.services),
      log_(std::move(dependencies.log)),
      repeatedLines_(log_),
      lastTranscriptionTime_(scheduler_.now()) {
    log_.sys("TranscriptionEngine: Initialized with the on-device Whisper speech recognizer");
}

bool TranscriptionEngine::detectHallucination(std::string_view text) {
    if (const auto reason = hallucinationReason(text, confirmedText_)) {
        // Goes through the repeat filter because a pass may reject the same text at every poll.
        repeatedLines_.sys(*reason);
        return true;
    }
    return false;
}

std::optional<InlineCommand> TranscriptionEngine::detectInlineCommand(std::string_view text) const {
    // The qualifier is needed: the member hides the free function of the same name, so an
    // unqualified call would recurse without end.
    return dovren::detectInlineCommand(text);
}

void TranscriptionEngine::handleInlineCommand(const std::string& command,
                                              const std::optional<std::string>& correction) {
    // The log lines here give character counts only, so no dictated text reaches the system log.
    const auto correctionText = correction
                                    ? formatted("%zu characters", core::graphemeCount(*correction))
                                    : std::string("nil");
    log_.sys(
        formatted("TranscriptionEngine: Handling inline command (%zu characters), "
                  "correction: %s",
                  core::graphemeCount(command), correctionText.c_str()));
    // An absent correction arrives as "", so the observer cannot tell it from an empty one.
    if (onInlineCommandDetected) {
        onInlineCommandDetected(command, correction.value_or(std::string{}));
    }
    // Read after the callback, so a change the observer made to currentText is part of what gets
    // corrected.
    const auto before = currentText.get();
    const auto after = applyInlineCommand(before, InlineCommand{command, correction});
    if (after != before) {
        // Raised before the text is published, and only for a real change; a command that alters
        // nothing leaves finalisation free to work as usual.
        inlineCorrectionApplied_ = true;
        currentText.set(after);
    }
    log_.sys(formatted("TranscriptionEngine: After inline command, currentText has %zu characters",
                       core::graphemeCount(*currentText)));
}

void TranscriptionEngine::setLanguage(const std::string& lang) {
    const auto previous = language_;
    // Launch and every model load set the language again: the line tells only a new choice.
    const bool announce = announcedLanguage_ != lang;
    announcedLanguage_ = lang;
    std::string announcement;
    // "hinglish" is a setting, not a recogniser language: it becomes "hi" plus the flag.
    if (lang == "hinglish") {
        language_ = "hi";
        isHinglishMode_ = true;
        announcement =
            "TranscriptionEngine: Hinglish mode enabled (using Hindi recognition with Roman "
            "output)";
    } else if (lang == "auto") {
        language_ = "auto";
        isHinglishMode_ = false;
        // A language detected earlier must not carry over into a fresh auto-detect choice.
        detectedSessionLanguage_.reset();
        announcement = "TranscriptionEngine: Auto-detect mode enabled (two-stage detection)";
    } else {
        language_ = lang;
        isHinglishMode_ = false;
        announcement = "TranscriptionEngine: Language set to " + lang;
    }
    if (announce) {
        log_.sys(announcement);
    }
    const auto model = host_.settings().whisperModel;
    // Tests the setting as given, so "hinglish" and "auto" also warn here when the model is
    // English-only.
    if (lang != "en" && isEnglishOnlyModel(model)) {
        log_.sys(
            formatted("TranscriptionEngine: ⚠️ Language '%s' requires multilingual model but "
                      "'%s' is loaded!",
                      lang.c_str(), model.c_str()));
    }
    // Compares recogniser codes, not settings: going from "hi" to "hinglish" keeps language_ at
    // "hi" and logs nothing.
    if (language_ != previous && modelState->kind == ModelState::Kind::ready) {
        log_.sys(
            formatted("TranscriptionEngine: Language changed from '%s' to '%s', may need "
                      "model reload",
                      previous.c_str(), language_.c_str()));
    }
}

void TranscriptionEngine::configureMode(const DovrenaSettings& settings) {
    currentMode_ = settings.transcriptionMode;
    switch (settings.transcriptionMode) {
        case TranscriptionMode::native:
            if (settings.language == "hinglish") {
                language_ = "hi";
                isHinglishMode_ = true;
            } else {
                language_ = settings.language;
                isHinglishMode_ = false;
            }
            isCodeSwitchMode_ = false;
            task_ = platform::RecognitionTask::transcribe;
            // Source and target are the same in this mode, so there is nothing to translate.
            translationTargetLanguage_ = language_;
            if (settings.language == "auto") {
                detectedSessionLanguage_.reset();
            }
            break;
        // With target "en" the recogniser translates by itself; with target "fr" the task stays
        // transcribe and the text is translated afterwards. The source language does not affect
        // this choice.
        case TranscriptionMode::translation:
            language_ = settings.translationSourceLanguage;
            translationTargetLanguage_ = settings.translationTargetLanguage;
            isHinglishMode_ = false;
            isCodeSwitchMode_ = false;
            // The recogniser translates into English only; other targets go to the
            // translation step.
            task_ = translationTargetLanguage_ == "en" ? platform::RecognitionTask::translate
                                                       : platform::RecognitionTask::transcribe;
            if (settings.translationSourceLanguage == "auto") {
                detectedSessionLanguage_.reset();
            }
            break;
        case TranscriptionMode::codeSwitch:
            isCodeSwitchMode_ = true;
            task_ = platform::RecognitionTask::transcribe;
            switch (settings.asItIsSpokenStyle) {
                // Combines "auto" with the Hinglish flag. A later setLanguage("auto") would clear
                // the flag but leave isCodeSwitchMode_ set.
                case AsItIsSpokenStyle::autoMixed:
                    language_ = "auto";
                    isHinglishMode_ = true;
                    codeSwitchLanguages_ = {"en", "hi"};
                    detectedSessionLanguage_.reset();
                    break;
                case AsItIsSpokenStyle::english:
                    language_ = "en";
                    isHinglishMode_ = false;
                    codeSwitchLanguages_ = {"en", "en"};
                    break;
                case AsItIsSpokenStyle::hinglish:
                    language_ = "hi";
                    isHinglishMode_ = true;
                    codeSwitchLanguages_ = {"en", "hi"};
                    break;
                // Language and flag equal those of the hinglish style; only the pair {"hi", "hi"}
                // tells the two apart.
                case AsItIsSpokenStyle::hindiRoman:
                    language_ = "hi";
                    isHinglishMode_ = true;
                    codeSwitchLanguages_ = {"hi", "hi"};
                    break;
            }
            translationTargetLanguage_ = language_;
            break;
    }

    // The pack follows the language as it is when the task runs.
    scheduler_.post([weak = weak_from_this()] {
        // The weak pointer lets the engine go while the task waits, and the task then does
        // nothing. If the language is set to "en" and then "hi" before either task runs, both
        // activate the pack for "hi".
        if (auto self = weak.lock()) {
            self->services_.languagePacks.setActivePackForLanguage(self->language_);
        }
    });

    // The temporary strings live until the whole expression ends, so the c_str() pointers stay
    // valid while the line is formatted.
    log_.sys(
        formatted("TranscriptionEngine: configureMode: mode=%s, asItIsStyle=%s, lang=%s, task=%s, "
                  "hinglish=%d, codeSwitch=%d",
                  std::string(toString(currentMode_)).c_str(),
                  std::string(toString(settings.asItIsSpokenStyle)).c_str(), language_.c_str(),
                  task_ == platform::RecognitionTask::translate ? "translate" : "transcribe",
                  isHinglishMode_ ? 1 : 0, isCodeSwitchMode_ ? 1 : 0));
    // Unlike the check in setLanguage, this one looks at the resolved code and lets "auto" pass
    // without a warning.
    if (language_ != "en" && language_ != "auto" && isEnglishOnlyModel(settings.whisperModel)) {
        log_.sys(
            formatted("TranscriptionEngine: ⚠️ Language '%s' requires multilingual model but "
                      "'%s' is loaded!",
                      language_.c_str(), settings.whisperModel.c_str()));
    }
}

}  // namespace dovren
