#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dovren {

// The text of a whole dictation while each recognition pass only decodes a window at the end
// of the buffer. Text of audio that has left the window is committed: when a pass decodes a
// window that starts later than the previous one, the previous window's words spoken before
// the new start are appended to the committed text. Where they end is found by lining the old
// window's tail up with the new window's head (the two windows share up to 3.5 s of audio);
// without a reliable match the split follows the share of the old window's audio that left.
// Sample positions are buffer indices of the dictation's audio.
class DictationTranscript {
  public:
    struct State {
        std::string committed;
        std::string windowText;
        std::int64_t windowStart = 0;
        std::int64_t windowEnd = 0;
        bool hasWindow = false;
    };

    // A pass decoded [windowStart, windowEnd) as windowText; returns the whole text.
    std::string update(std::string_view windowText, std::int64_t windowStart,
                       std::int64_t windowEnd);
    // The buffer dropped `removed` samples from its front.
    void shiftBy(std::int64_t removed);
    void reset() { state_ = {}; }

    // Committed text followed by the last window's text.
    std::string fullText() const;
    const std::string& committedText() const { return state_.committed; }

    const State& state() const { return state_; }
    void restore(State state) { state_ = std::move(state); }

    // How many of the previous window's words belong before the new window: the best line-up
    // of their tail with the new words' head, else `expected`.
    static std::size_t wordsBeforeOverlap(const std::vector<std::string>& previous,
                                          const std::vector<std::string>& next,
                                          std::size_t expected);

  private:
    State state_;
};

}  // namespace dovren
