#pragma once

#include <memory>
#include <string>

#include "records/AppContext.h"

namespace dovren {

// Plays recognised text through the application's path after recognition, as if the recogniser
// had heard it: the speech engine's final pass with its clean-up and learning, then the final
// text processor, wired as the application wires them and storing what they learn where the
// application stores it. The settings are read once from the user defaults. Everything runs on
// a virtual-time scheduler, so the engine's waits take no real time. The clean-up components are
// process-wide and keep the platform parts of the first replay: make one replay per process.
class TranscriptReplay {
  public:
    // `category`: the category of the frontmost application.
    explicit TranscriptReplay(AppCategory category = AppCategory::unknown);
    ~TranscriptReplay();
    TranscriptReplay(const TranscriptReplay&) = delete;
    TranscriptReplay& operator=(const TranscriptReplay&) = delete;

    // The text one dictation would insert if the recogniser returned `recognised`; empty when
    // it would insert nothing.
    std::string insertedText(const std::string& recognised);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace dovren
