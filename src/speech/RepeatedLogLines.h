#pragma once

#include <map>
#include <string>
#include <utility>

#include "speech/SpeechLog.h"

namespace dovren {

// System-log lines that a dictation's passes would write at every poll, written once per
// dictation with their count at its end. Lines of one kind differ only in their numbers
// ("Skipping hallucinated text (21 characters)" and "(22 characters)" are one kind); the
// first of a kind is the one written.
class RepeatedLogLines {
  public:
    explicit RepeatedLogLines(SpeechLog log) : log_(std::move(log)) {}

    // Writes the line when it is the first of its kind since the last summary.
    void sys(const std::string& line);
    // For every kind that came more than once: its first line with how often it came. Then
    // starts afresh.
    void summarize();

  private:
    struct Seen {
        std::string firstLine;
        long count = 0;
    };

    SpeechLog log_;
    std::map<std::string, Seen> seen_;
};

}  // namespace dovren
