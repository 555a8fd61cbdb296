#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/SpeechRecognizer.h"
#include "whisper/Vocabulary.h"

namespace dovren::whisper {

// The rules that forbid tokens before each decoding step, by setting their logits to minus
// infinity: special tokens are never decoded; with suppressBlank a window does not begin with
// a blank or end at once; and, with timestamps, timestamp tokens come in pairs around each
// segment's text, never go back in time, open the window, and win whenever the timestamps
// together are likelier than the best text token.
class LogitFilter {
  public:
    LogitFilter(const Vocabulary& vocabulary, const platform::RecognitionOptions& options);

    // sampled: the tokens decoded so far in this window, after the forced ones.
    void apply(std::span<float> logits, std::span<const int> sampled) const;

  private:
    void applyTimestampRules(std::span<float> logits, std::span<const int> sampled) const;

    const Vocabulary& vocabulary_;
    bool suppressBlank_;
    bool withoutTimestamps_;
    std::optional<int> maxInitialTimestampIndex_;
    std::vector<int> suppressed_;
    std::optional<int> blank_;
};

// log(sum(exp(x))) over the values, stable for large ones and for minus infinity.
float logSumExp(std::span<const float> values);

}  // namespace dovren::whisper
