#pragma once

#include <string>

#include "core/Task.h"

namespace dovren {

// What the dictation controller drives of the speech engine. Main thread only. The engine
// reports its own refusals to the user; the controller only reads the outcome.
class DictationEngine {
  public:
    virtual ~DictationEngine() = default;

    // The model state in text form, for the log.
    virtual std::string modelStateDescription() const = 0;

    // Opens a dictation: true when recording started.
    virtual bool startRecording() = 0;
    // Ends the capture and the session; harmless when nothing records.
    virtual void stopRecording() = 0;

    // Final recognition pass and full clean-up, then recording stops. Cancelling the awaiting
    // task makes the engine skip what it has not started yet; currentText() then holds the last
    // intermediate text.
    virtual core::Task<void> finalizeTranscription() = 0;
    // Command mode's final pass over the command audio.
    virtual core::Task<void> forceTranscribeNow() = 0;
    // Parks the dictation's samples while a command is spoken, and puts them back.
    virtual core::Task<void> saveBufferState() = 0;
    virtual core::Task<void> restoreBufferState() = 0;
    // Resets the published text and the sample buffer.
    virtual void clearText() = 0;

    // The published transcript.
    virtual std::string currentText() const = 0;
    virtual void setCurrentText(std::string text) = 0;
};

}  // namespace dovren
