/*
 * Joins the texts of successive, overlapping recognition windows into one transcript. While the
 * window start stays put, each update replaces the window text; once it moves forward, the old
 * words before the overlap are committed and no longer change. The full text is the committed part
 * followed by the current window.
 */
#include "speech/DictationTranscript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/TextCase.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"

namespace dovren {
namespace {

std::string joinText(std::string_view first, std::string_view second) {
    if (first.empty()) {
        return std::string(second);
    }
    if (second.empty()) {
        return std::string(first);
    }
    return std::string(first) + " " + std::string(second);
}

// Keys for matching only: case and outer punctuation are removed, but each key keeps its word's
// index, so a split found here applies to the original words.
std::vector<std::string> comparable(const std::vector<std::string>& words) {
    std::vector<std::string> keys;
    keys.reserve(words.size());
    for (const auto& word : words) {
        keys.push_back(core::foldCase(core::trimPunctuation(word)));
    }
    return keys;
}

// Counts equal words in step from the two positions. An empty key ends the run, so words that were
// nothing but punctuation cannot match each other.
std::size_t commonRun(const std::vector<std::string>& previous, std::size_t from,
                      const std::vector<std::string>& next, std::size_t nextFrom) {
    std::size_t length = 0;
    while (from + length < previous.size() && nextFrom + length < next.size() &&
           !previous[from + length].empty() && previous[from + length] == next[nextFrom + length]) {
        ++length;
    }
    return length;
}

}  // namespace

// Returns how many words of the old window come before the new one. For "we will meet on monday"
// and "on monday morning" the longest run starts at index 3, so three words are committed. Without
// a reliable run the expected split stands, limited to the number of old words.
std::size_t DictationTranscript::wordsBeforeOverlap(const std::vector<std::string>& previous,
                                                    const std::vector<std::string>& next,
                                                    std::size_t expected) {
    const auto before = comparable(previous);
    const auto after = comparable(next);
    expected = std::min(expected, before.size());
    std::size_t best = expected;
    std::size_t bestRun = 0;
    std::size_t bestDistance = 0;
    for (std::size_t start = 0; start < before.size(); ++start) {
        // The larger value comes first because an unsigned difference would wrap below zero.
        const std::size_t distance = start > expected ? start - expected : expected - start;
        // The new window may begin with a word cut at its edge.
        for (std::size_t skipped = 0; skipped <= 1; ++skipped) {
            const auto run = commonRun(before, start, after, skipped);
            const bool reachesEnd = start + run == before.size();
            // One word in common counts only where it closes the old window near the expected
            // split; anywhere else it is chance.
            const bool reliable = run >= 2 || (run == 1 && reachesEnd && distance <= 2);
            if (!reliable) {
                continue;
            }
            // The longer run wins, and among equal runs the one nearer the expected split; on a
            // full tie the earlier start stays.
            if (run > bestRun || (run == bestRun && distance < bestDistance)) {
                best = start;
                bestRun = run;
                bestDistance = distance;
            }
        }
    }
    return best;
}

std::string DictationTranscript::update(std::string_view windowText, std::int64_t windowStart,
                                        std::int64_t windowEnd) {
    auto& s = state_;
    if (s.hasWindow && windowStart > s.windowStart) {
        const auto previous = core::splitWords(s.windowText);
        // If the new window starts at or after the old end, nothing overlaps and all old words are
        // committed.
        std::size_t commit = previous.size();
        // Here the old end lies beyond its start, so the division below cannot be by zero.
        if (windowStart < s.windowEnd) {
            const double left =
                double(windowStart - s.windowStart) / double(s.windowEnd - s.windowStart);
            // Assumes words are spread evenly over the window: an old window from 0 to 480,000
            // with 20 words and a new start of 120,000 gives 0.25, so 5 words.
            const auto expected = std::size_t(std::lround(left * double(previous.size())));
            commit = wordsBeforeOverlap(previous, core::splitWords(windowText), expected);
        }
        const std::vector<std::string> committedWords(previous.begin(),
                                                      previous.begin() + std::ptrdiff_t(commit));
        s.committed = joinText(s.committed, core::join(committedWords, " "));
    }
    s.windowText = std::string(core::trimWhitespaceAndNewlines(windowText));
    s.windowStart = windowStart;
    s.windowEnd = windowEnd;
    s.hasWindow = true;
    return fullText();
}

// Moves the stored bounds after samples were dropped from the front, since update compares them
// with new bounds counted from the new front. A start of 0 becomes -1,000 after 1,000 removed, so
// a next window at 0 counts as having moved forward.
void DictationTranscript::shiftBy(std::int64_t removed) {
    state_.windowStart -= removed;
    state_.windowEnd -= removed;
}

std::string DictationTranscript::fullText() const {
    return joinText(state_.committed, state_.windowText);
}

}  // namespace dovren
