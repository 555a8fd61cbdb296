#include "whisper/LogitFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dovren::whisper {

namespace {

constexpr float kForbidden = -std::numeric_limits<float>::infinity();

void forbid(std::span<float> logits, int begin, int end) {
    begin = std::clamp(begin, 0, int(logits.size()));
    end = std::clamp(end, begin, int(logits.size()));
    std::fill(logits.begin() + begin, logits.begin() + end, kForbidden);
}

}  // namespace

float logSumExp(std::span<const float> values) {
    float top = kForbidden;
    for (const float v : values) {
        top = std::max(top, v);
    }
    if (top == kForbidden) {
        return kForbidden;
    }
    double sum = 0;
    for (const float v : values) {
        sum += std::exp(double(v) - top);
    }
    return top + float(std::log(sum));
}

LogitFilter::LogitFilter(const Vocabulary& vocabulary, const platform::RecognitionOptions& options)
    : vocabulary_(vocabulary),
      suppressBlank_(options.suppressBlank),
      withoutTimestamps_(options.withoutTimestamps),
      blank_(vocabulary.tokenOf(" ")) {
    if (options.maxInitialTimestamp) {
        maxInitialTimestampIndex_ =
            std::max(0, int(std::lround(*options.maxInitialTimestamp / 0.02f)));
    }
    const Vocabulary& v = vocabulary;
    if (options.suppressTokens) {
        for (const int token : *options.suppressTokens) {
            if (token >= 0 && token < v.size()) {
                suppressed_.push_back(token);
            }
        }
    }
}

void LogitFilter::apply(std::span<float> logits, std::span<const int> sampled) const {
    if (suppressBlank_ && sampled.empty()) {
        if (blank_) {
            logits[std::size_t(*blank_)] = kForbidden;
        }
        logits[std::size_t(vocabulary_.endOfText())] = kForbidden;
    }
    // The start, language, task, context and no-speech tokens lie together between the end
    // and no-timestamps tokens in every layout, English-only ones included (whose language
    // ids are unused but still in the output).
    forbid(logits, vocabulary_.startOfTranscript(), vocabulary_.noTimestamps());
    for (const int token : suppressed_) {
        logits[std::size_t(token)] = kForbidden;
    }
    if (withoutTimestamps_) {
        forbid(logits, vocabulary_.noTimestamps(), int(logits.size()));
    } else {
        applyTimestampRules(logits, sampled);
    }
}

void LogitFilter::applyTimestampRules(std::span<float> logits, std::span<const int> sampled) const {
    const Vocabulary& v = vocabulary_;
    const int begin = v.timestampBegin();
    const int end = int(logits.size());
    logits[std::size_t(v.noTimestamps())] = kForbidden;

    const std::size_t n = sampled.size();
    const bool lastWasTimestamp = n >= 1 && v.isTimestamp(sampled[n - 1]);
    const bool penultimateWasTimestamp = n < 2 || v.isTimestamp(sampled[n - 2]);
    if (lastWasTimestamp) {
        if (penultimateWasTimestamp) {
            forbid(logits, begin, end);  // a pair was just closed: text or the end comes next
        } else {
            forbid(logits, 0, v.endOfText());  // a segment's text ends: its closing timestamp
        }
    }

    // Time never goes back, and a segment that opens must have a length.
    for (std::size_t i = n; i-- > 0;) {
        if (v.isTimestamp(sampled[i])) {
            const int last = sampled[i];
            const int limit = lastWasTimestamp && !penultimateWasTimestamp ? last : last + 1;
            forbid(logits, begin, limit);
            break;
        }
    }

    if (n == 0) {
        forbid(logits, 0, begin);  // the window opens with a timestamp
        if (maxInitialTimestampIndex_) {
            forbid(logits, begin + *maxInitialTimestampIndex_ + 1, end);
        }
    }

    // When the timestamps together are likelier than any single text token, take one.
    // (Log-probabilities share the normaliser, so the logits compare alike.)
    const float timestamps = logSumExp(logits.subspan(std::size_t(begin)));
    const float bestText = *std::max_element(logits.begin(), logits.begin() + begin);
    if (timestamps != kForbidden && timestamps > bestText) {
        forbid(logits, 0, begin);
    }
}

}  // namespace dovren::whisper
