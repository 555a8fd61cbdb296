/*
 * Turns audio into timed text by running a mel, encode, detect, decode and segment pipeline over
 * successive windows. transcribe arranges the samples as one or more Piece streams, and
 * transcribePiece walks each stream with a frame position, seek, that appendSegments moves on. The
 * encoder, the decoder and the logit buffers are members that successive steps overwrite, so
 * encodeWindow has to run before the language is detected or the window is decoded. Retries of a
 * window at higher temperatures can reuse the decoder state and logits left by the forced tokens.
 * Times are worked out in the stream and mapped back to the caller's audio through the piece's
 * spans.
 */
#include "whisper/Transcriber.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "whisper/CompressionRatio.h"
#include "whisper/Languages.h"

namespace dovren::whisper {

namespace {

using platform::RecognitionOptions;
using platform::RecognitionResult;
using platform::RecognizedSegment;

constexpr int kWindow = Model::kWindowFrames;
constexpr int kFramesPerSecond = Model::kSampleRate / Model::kHop;
// A timestamp token stands for 20 ms, two mel frames.
constexpr float kTimestampSeconds = 0.02f;
constexpr int kFramesPerTimestamp = 2;
constexpr std::size_t kMaxPieceSamples = std::size_t(Model::kSampleRate) * 30;

// Unset, empty and "auto" all leave the language to detection.
bool isAutomatic(const std::optional<std::string>& language) {
    return !language || language->empty() || *language == "auto";
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Cuts audio longer than one window at the detector's silences into pieces of at most 30 s.
std::vector<std::pair<std::size_t, std::size_t>> voicedPieces(
    std::span<const float> audio, const platform::EnergyVoiceDetector& detector) {
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    const auto chunks = detector.activeChunks(audio);
    std::size_t start = 0;
    // Each pass moves start forward, because a cut lies after start and at most 30 s beyond it.
    // With voiced stretches ending at 12 s, 27 s and 41 s in 50 s of audio, the first cut is at 27
    // s; the remaining 23 s fit, so the pieces are 0-27 s and 27-50 s.
    while (audio.size() - start > kMaxPieceSamples) {
        const std::size_t limit = start + kMaxPieceSamples;
        // The end of the last voiced stretch that fits, else the limit itself.
        std::size_t cut = limit;
        // The last match wins, which is the latest end as long as the detector lists its chunks in
        // time order.
        for (const auto& chunk : chunks) {
            if (chunk.second > start && chunk.second <= limit) {
                cut = chunk.second;
            }
        }
        if (cut == start) {
            cut = limit;
        }
        pieces.emplace_back(start, cut);
        start = cut;
    }
    // The pieces touch each other and cover the whole audio; silence after a cut goes to the front
    // of the next piece.
    pieces.emplace_back(start, audio.size());
    return pieces;
}

}  // namespace

// The model is kept by reference, so it must outlive this object.
Transcriber::Transcriber(const Model& model, ComputeStages stages)
    : model_(model), stages_(stages), encoder_(model), decoder_(model) {}

MelSpectrogram Transcriber::melSpectrogram(std::span<const float> audio) const {
    return MelSpectrogram(stages_.mel, model_.melFilters(), model_.melBins(), audio);
}

const float* Transcriber::encodeWindow(const MelSpectrogram& mel, int start, int count) {
    window_.resize(std::size_t(mel.bins()) * kWindow);
    mel.window(start, count, kWindow, window_.data());
    decoder_.releaseAudio();
    // This is the count of real audio frames, not the full kWindow. decodeWindow compares
    // timestamps with it to stop where the audio ends.
    encodedFrames_ = count;
    const float* encoded = encoder_.encode(stages_.encoder, window_.data());
    decoder_.setAudio(stages_.encoder, encoded);
    return encoded;
}

platform::LanguageDetection Transcriber::detectEncodedLanguage() {
    const Vocabulary& v = model_.vocabulary();
    if (!v.isMultilingual()) {
        return {"en", {{"en", 1.0f}}};
    }
    logits_.resize(std::size_t(v.size()));
    const int start = v.startOfTranscript();
    const std::size_t row = 0;
    // The start token has to sit at position 0, so whatever an earlier decoding left goes first.
    // The second truncate removes the start token again, which also means that the next
    // decodeWindow finds too few tokens to reuse and runs its own prefill.
    decoder_.truncate(0);
    decoder_.forward(stages_.prefill, std::span(&start, 1), std::span(&row, 1), logits_.data());
    decoder_.truncate(0);

    // The language tokens follow the start token directly, in the order of languageCodes(), so
    // entry i here belongs to code i.
    const auto first = logits_.begin() + start + 1;
    const std::span<const float> languages(&*first, std::size_t(v.languageCount()));
    // Normalising over the language tokens alone makes the probabilities add up to 1 across
    // languages, whatever weight the model gave to other tokens.
    const float normaliser = logSumExp(languages);
    platform::LanguageDetection detection;
    float best = -1;
    for (int i = 0; i < v.languageCount(); ++i) {
        const float p = std::exp(languages[std::size_t(i)] - normaliser);
        const std::string code(languageCodes()[std::size_t(i)]);
        detection.languageProbs[code] = p;
        if (p > best) {
            best = p;
            detection.language = code;
        }
    }
    return detection;
}

InitialTokens Transcriber::initialTokens(const std::string& language,
                                         const RecognitionOptions& options) const {
    const Vocabulary& v = model_.vocabulary();
    // Caps the prompt and the prefix separately: a text context of 448 gives 223 tokens for each.
    const std::size_t half = std::size_t(model_.textContext()) / 2 - 1;
    InitialTokens initial;
    std::vector<int>& tokens = initial.tokens;
    if (options.promptTokens && !options.promptTokens->empty()) {
        std::vector<int> prompt;
        for (const int token : *options.promptTokens) {
            if (token >= 0 && !v.isSpecial(token)) {
                prompt.push_back(token);
            }
        }
        tokens.push_back(v.startOfPrev());
        // The end of the prompt is kept, being the part closest to the speech that follows: of 300
        // usable tokens with a cap of 223, the first 77 are dropped.
        const std::size_t keep = std::min(prompt.size(), half);
        tokens.insert(tokens.end(), prompt.end() - std::ptrdiff_t(keep), prompt.end());
    }
    initial.startIndex = tokens.size();
    tokens.push_back(v.startOfTranscript());
    if (v.isMultilingual()) {
        // A code the vocabulary lacks falls back to English. The fallback is looked up even when
        // it is not needed, so a multilingual vocabulary must contain "en".
        tokens.push_back(v.languageToken(language).value_or(*v.languageToken("en")));
        tokens.push_back(options.task == platform::RecognitionTask::translate ? v.translate()
                                                                              : v.transcribe());
    }
    if (options.withoutTimestamps) {
        tokens.push_back(v.noTimestamps());
    }
    initial.prefixStart = tokens.size();
    if (options.prefixTokens) {
        std::size_t kept = 0;
        for (const int token : *options.prefixTokens) {
            // Unlike the prompt, the prefix keeps its first tokens when it is too long, and
            // special tokens such as timestamps are let through.
            if (token >= 0 && token < v.size() && kept < half) {
                tokens.push_back(token);
                ++kept;
            }
        }
    }
    return initial;
}

// Needs at least one finite logit; decodeWindow checks that before it calls. Greedy choice takes
// the first of equal maxima and leaves the random generator untouched.
int Transcriber::sampleToken(std::span<const float> logits, float temperature, int topK) {
    const auto best = std::max_element(logits.begin(), logits.end());
    if (temperature <= 0 || topK == 1) {
        return int(best - logits.begin());
    }
    std::vector<int> candidates;
    for (std::size_t i = 0; i < logits.size(); ++i) {
        // Tokens ruled out with an infinite logit must not enter the draw.
        if (std::isfinite(logits[i])) {
            candidates.push_back(int(i));
        }
    }
    const std::size_t keep =
        topK > 0 ? std::min(candidates.size(), std::size_t(topK)) : candidates.size();
    std::partial_sort(
        candidates.begin(), candidates.begin() + std::ptrdiff_t(keep), candidates.end(),
        [&](int a, int b) { return logits[std::size_t(a)] > logits[std::size_t(b)]; });
    candidates.resize(keep);
    std::vector<double> weights;
    for (const int token : candidates) {
        // Subtracting the best logit makes the largest weight exactly 1, so exp cannot overflow at
        // low temperatures. At temperature 0.5 a token one logit below the best gets exp(-2),
        // about 0.14.
        weights.push_back(std::exp((double(logits[std::size_t(token)]) - *best) / temperature));
    }
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    return candidates[pick(random_)];
}

WindowDecoding Transcriber::decodeWindow(const InitialTokens& initial,
                                         const RecognitionOptions& options, float temperature,
                                         bool reusePrefill) {
    const Vocabulary& v = model_.vocabulary();
    const std::size_t vocabulary = std::size_t(v.size());
    const std::size_t forced = initial.tokens.size();
    const std::size_t room = std::size_t(model_.textContext()) - forced;
    // At least one token is asked for, but no more than the text context has left after the forced
    // tokens.
    const std::size_t limit = std::min(std::size_t(std::max(options.sampleLength, 1)), room);
    decoder_.reserve(forced + limit);
    // Only the number of cached tokens is checked here, not which ones they are. A caller that
    // sets reusePrefill must pass the same initial tokens and must not have encoded another window
    // in between.
    if (!reusePrefill || decoder_.length() < forced || prefillLogits_.empty()) {
        decoder_.truncate(0);
        // Two rows of logits are needed: the one after the start token gives the no-speech
        // probability, the one after the last forced token predicts the first decoded token. For
        // an English-only model with timestamps and no prefix, both are the same position.
        const std::size_t rows[2] = {initial.startIndex, forced - 1};
        prefillLogits_.resize(2 * vocabulary);
        decoder_.forward(stages_.prefill, initial.tokens, rows, prefillLogits_.data());
    }
    // On a retry this drops the tokens the previous attempt added and keeps the forced ones.
    decoder_.truncate(forced);

    WindowDecoding result;
    result.temperature = temperature;
    const std::span<const float> startLogits(prefillLogits_.data(), vocabulary);
    result.noSpeechProb = std::exp(startLogits[std::size_t(v.noSpeech())] - logSumExp(startLogits));

    const LogitFilter filter(v, options);
    // Works on a copy, because the filter and the later steps overwrite logits_ while a retry
    // still needs the prefill rows as they were.
    logits_.assign(prefillLogits_.begin() + std::ptrdiff_t(vocabulary), prefillLogits_.end());
    double logprobSum = 0;
    std::size_t scored = 0;
    const Kernels& kernels = *stages_.decoder.kernels;
    for (std::size_t step = 0; step < limit; ++step) {
        filter.apply(logits_, result.tokens);
        // log(sum(exp(logits))), vectorised: this runs over the whole vocabulary every step.
        float normaliser = kernels.maximum(logits_.data(), vocabulary);
        if (std::isfinite(normaliser)) {
            // The exponentials go through a scratch copy so that logits_ stays intact for sampling
            // and for the log probability. Taking out the maximum first avoids overflow: for two
            // logits of 2 the sum is 2, and 2 + log(2) gives 2.69.
            exponentials_.assign(logits_.begin(), logits_.end());
            normaliser +=
                std::log(kernels.expShifted(exponentials_.data(), vocabulary, normaliser));
        }
        // If the filter leaves no finite logit there is nothing to sample, so the window ends here
        // with a log probability of 0 for this step.
        const int token = std::isfinite(normaliser)
                              ? sampleToken(logits_, temperature, options.topK)
                              : v.endOfText();
        // The log probability ignores the temperature, so attempts at different temperatures can
        // be held against the same thresholds.
        const float logprob =
            std::isfinite(normaliser) ? logits_[std::size_t(token)] - normaliser : 0.0f;
        // Counted before the checks that end the loop, so the average includes the end token, or
        // the timestamp that ran past the audio, even though neither is stored as sampled.
        logprobSum += logprob;
        ++scored;
        if (step == 0) {
            result.firstTokenLogprob = logprob;
        }
        if (token == v.endOfText()) {
            break;
        }
        if (v.isTimestamp(token) &&
            (token - v.timestampBegin()) * kFramesPerTimestamp >= encodedFrames_) {
            // The audio of the window ends here, and whatever follows would be invented. A
            // closing timestamp ends its segment at the end of the audio; an opening one
            // would start a segment without audio and is left out.
            if (!result.tokens.empty() && !v.isTimestamp(result.tokens.back())) {
                // Rounds up to a whole timestamp: 501 frames give (501 + 1) / 2 = 251, or 5.02 s.
                // A sampled timestamp further out, say 300, is pulled back to this one.
                result.tokens.push_back(v.timestampBegin() +
                                        (encodedFrames_ + kFramesPerTimestamp - 1) /
                                            kFramesPerTimestamp);
            }
            break;
        }
        result.tokens.push_back(token);
        // The last token allowed is not fed back, since nobody would read the logits it produces.
        if (step + 1 < limit) {
            const std::size_t row = 0;
            decoder_.forward(stages_.decoder, std::span(&token, 1), std::span(&row, 1),
                             logits_.data());
        }
    }
    result.avgLogprob = scored ? float(logprobSum / double(scored)) : 0.0f;
    result.compressionRatio = compressionRatio(v.decodeBytes(result.tokens, false));
    return result;
}

WindowDecoding Transcriber::decodeWithFallback(const InitialTokens& initial,
                                               const RecognitionOptions& options) {
    WindowDecoding result;
    // A negative count still gives one attempt. Starting at 0 with an increment of 0.2 and a count
    // of 5, the temperatures run 0, 0.2, 0.4, 0.6, 0.8 and 1.0.
    const int attempts = 1 + std::max(0, options.temperatureFallbackCount);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const float temperature =
            options.temperature + float(attempt) * options.temperatureIncrementOnFallback;
        // The first attempt must not reuse the prefill, because the decoder may still hold the
        // forced tokens of the window before.
        result =
            decodeWindow(initial, options, temperature, attempt > 0 && options.usePrefillCache);
        bool needsFallback = false;
        // Text that compresses very well is mostly repetition, a sign that the decoder got stuck
        // in a loop.
        if (options.compressionRatioThreshold &&
            result.compressionRatio > *options.compressionRatioThreshold) {
            needsFallback = true;
        }
        if (options.logProbThreshold && result.avgLogprob < *options.logProbThreshold) {
            needsFallback = true;
        }
        if (options.firstTokenLogProbThreshold &&
            result.firstTokenLogprob < *options.firstTokenLogProbThreshold) {
            needsFallback = true;
        }
        // Silence is not worth another attempt.
        if (options.noSpeechThreshold && options.logProbThreshold &&
            result.noSpeechProb > *options.noSpeechThreshold &&
            result.avgLogprob < *options.logProbThreshold) {
            needsFallback = false;
        }
        // The silence check has to come last, because it overrules the three tests above. When the
        // attempts run out, the last one is returned even if it missed the thresholds.
        if (!needsFallback) {
            break;
        }
    }
    return result;
}

// Expects the spans in stream order. With clips at 10-12 s and 30-35 s joined, the spans cover 0-2
// s and 2-7 s of the stream: 2.5 s maps to 30.5 s, while 2.0 s maps to 30 s as a start and to 12 s
// as an end. A time past the stream falls to the last span and is clamped to its end.
double Transcriber::Piece::originalSeconds(double seconds, bool isEnd) const {
    const double sample = seconds * Model::kSampleRate;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        const double end = double(span.stream + span.length);
        // A time on the seam between two spans starts the later one or ends the earlier one.
        if (sample < end || (isEnd && sample <= end) || i + 1 == spans.size()) {
            const double within =
                std::clamp(sample - double(span.stream), 0.0, double(span.length));
            return (double(span.original) + within) / Model::kSampleRate;
        }
    }
    return 0.0;
}

void Transcriber::appendSegments(const Piece& piece, const WindowDecoding& decoding,
                                 const std::vector<int>& tokens, int seek, int windowFrames,
                                 const RecognitionOptions& options, RecognitionResult& result,
                                 std::string& pending, int& advance) const {
    const Vocabulary& v = model_.vocabulary();
    const double windowStart = double(seek) / kFramesPerSecond;
    auto timeOf = [&](int timestamp) {
        return windowStart + double(timestamp - v.timestampBegin()) * kTimestampSeconds;
    };
    auto add = [&](std::span<const int> segmentTokens, double start, double end) {
        RecognizedSegment segment;
        segment.id = int(result.segments.size());
        // Reported in frames of the caller's audio, not of the joined stream.
        segment.seek =
            int(std::lround(piece.originalSeconds(windowStart, false) * kFramesPerSecond));
        segment.start = float(piece.originalSeconds(start, false));
        segment.end = float(piece.originalSeconds(end, true));
        segment.tokens.assign(segmentTokens.begin(), segmentTokens.end());
        // A character whose bytes continue in the next segment waits for them.
        const std::string bytes =
            pending + v.decodeBytes(segmentTokens, !options.skipSpecialTokens);
        const std::size_t complete = completeUtf8Length(bytes);
        // The caller owns pending and passes it in for each window, so a character can also be
        // completed across a window boundary.
        pending = bytes.substr(complete);
        segment.text = toValidUtf8(std::string_view(bytes).substr(0, complete));
        segment.temperature = decoding.temperature;
        segment.avgLogprob = decoding.avgLogprob;
        segment.compressionRatio = decoding.compressionRatio;
        segment.noSpeechProb = decoding.noSpeechProb;
        result.text += segment.text;
        result.segments.push_back(std::move(segment));
    };

    // Segments lie between pairs of timestamps: cut where a closing timestamp meets the next
    // opening one.
    std::vector<std::size_t> cuts;
    if (!options.withoutTimestamps) {
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            if (v.isTimestamp(tokens[i - 1]) && v.isTimestamp(tokens[i])) {
                // The cut is the index of the opening timestamp, so a slice that ends there has
                // the closing one as its last token. Writing Tn for timestamp n, the tokens T0 a b
                // T100 T100 c T200 give a cut at 4.
                cuts.push_back(i);
            }
        }
    }
    // The whole window counts as used unless the last complete segment below says otherwise.
    advance = windowFrames;
    if (cuts.empty()) {
        // One segment for the window, ending at its last timestamp if it names one.
        double end = windowStart + double(windowFrames) / kFramesPerSecond;
        for (std::size_t i = tokens.size(); !options.withoutTimestamps && i-- > 0;) {
            if (v.isTimestamp(tokens[i])) {
                // A zero timestamp can only be an opening one, so it says nothing about the end
                // and the window's own end stands.
                if (tokens[i] != v.timestampBegin()) {
                    end = timeOf(tokens[i]);
                }
                break;
            }
        }
        if (!tokens.empty()) {
            add(tokens, windowStart, end);
        }
        return;
    }
    const std::size_t n = tokens.size();
    const bool singleTimestampEnding =
        n >= 2 && v.isTimestamp(tokens[n - 1]) && !v.isTimestamp(tokens[n - 2]);
    // Closes the final segment. In the example above the cuts become 4 and 7, which gives segments
    // of 0-2 s and 2-4 s from the window start.
    if (singleTimestampEnding) {
        cuts.push_back(n);
    }
    std::size_t last = 0;
    for (const std::size_t cut : cuts) {
        const std::span<const int> slice(tokens.data() + last, cut - last);
        // Text before the first timestamp starts with the window. The last token of a slice is a
        // timestamp by the way the cuts are chosen.
        add(slice, v.isTimestamp(slice.front()) ? timeOf(slice.front()) : windowStart,
            timeOf(slice.back()));
        last = cut;
    }
    // Unless the window ended on a lone timestamp, continue after the last complete segment:
    // the speech after it may have been cut off.
    if (!singleTimestampEnding) {
        const int frames = (tokens[last - 1] - v.timestampBegin()) * kFramesPerTimestamp;
        // A zero advance would decode the same window forever, so the full window stands in that
        // case. For T0 a T150 T150 b the advance is 300 frames, and b is left for the next window
        // to decode again.
        if (frames > 0) {
            advance = std::min(frames, windowFrames);
        }
    }
}

RecognitionResult Transcriber::transcribePiece(const Piece& piece,
                                               const RecognitionOptions& options) {
    const Vocabulary& v = model_.vocabulary();
    const bool verbose = options.verbose;
    RecognitionResult result;
    std::optional<std::string> language;
    if (!v.isMultilingual()) {
        language = "en";
    } else if (!options.detectLanguage && options.usePrefillPrompt &&
               !isAutomatic(options.language) && v.languageToken(*options.language)) {
        // A requested code that the vocabulary does not know leaves language unset, so it is
        // detected from the first window instead.
        language = *options.language;
    }

    const auto melStart = std::chrono::steady_clock::now();
    const MelSpectrogram mel = melSpectrogram(piece.audio);
    if (verbose) {
        std::fprintf(stderr, "WhisperRecognizer: mel of %zu samples in %.1f ms\n",
                     piece.audio.size(), millisecondsSince(melStart));
    }
    const int windowClipFrames = int(std::lround(options.windowClipTime * kFramesPerSecond));
    std::string pending;  // bytes of a character that a segment boundary split
    for (int seek = 0; seek < mel.contentFrames();) {
        if (options.maxWindowSeek && seek > *options.maxWindowSeek) {
            break;
        }
        const int windowFrames = std::min(kWindow, mel.contentFrames() - seek);
        // A short remainder at the end is skipped, but the first window is decoded however short
        // it is.
        if (seek > 0 && windowFrames < windowClipFrames) {
            break;
        }

        const auto encodeStart = std::chrono::steady_clock::now();
        encodeWindow(mel, seek, windowFrames);
        const double encodeMs = millisecondsSince(encodeStart);
        // Detected once, from the first window of the piece, and kept for the rest. It has to come
        // after encodeWindow, whose output it reads, and before the tokens that name the language
        // are built.
        if (!language) {
            auto detection = detectEncodedLanguage();
            language = detection.language;
            result.languageProbs = std::move(detection.languageProbs);
        }

        const InitialTokens initial = initialTokens(*language, options);
        const auto decodeStart = std::chrono::steady_clock::now();
        const WindowDecoding decoding = decodeWithFallback(initial, options);
        if (verbose) {
            std::fprintf(stderr,
                         "WhisperRecognizer: window at frame %d: encoder %.1f ms, %zu tokens in "
                         "%.1f ms at temperature %.1f\n",
                         seek, encodeMs, decoding.tokens.size(), millisecondsSince(decodeStart),
                         double(decoding.temperature));
        }

        // A high no-speech probability is overruled when the decoded tokens are likely enough. A
        // silent window adds no segment and is skipped in full.
        const bool silent =
            options.noSpeechThreshold && decoding.noSpeechProb > *options.noSpeechThreshold &&
            !(options.logProbThreshold && decoding.avgLogprob > *options.logProbThreshold);
        int advance = windowFrames;
        if (!silent) {
            // The window's tokens: the forced prefix, then what was decoded.
            std::vector<int> tokens(initial.tokens.begin() + std::ptrdiff_t(initial.prefixStart),
                                    initial.tokens.end());
            tokens.insert(tokens.end(), decoding.tokens.begin(), decoding.tokens.end());
            appendSegments(piece, decoding, tokens, seek, windowFrames, options, result, pending,
                           advance);
        }
        seek += advance;
    }
    // The character was never completed, so its bytes are repaired as they stand and added both to
    // the text and to the last segment, which keeps the two in step.
    if (!pending.empty()) {
        const std::string tail = toValidUtf8(pending);
        result.text += tail;
        if (!result.segments.empty()) {
            result.segments.back().text += tail;
        }
    }
    if (language) {
        result.language = *language;
    } else if (!isAutomatic(options.language)) {
        result.language = *options.language;
    }
    return result;
}

std::vector<RecognitionResult> Transcriber::transcribe(
    std::span<const float> audio, const RecognitionOptions& options,
    const platform::EnergyVoiceDetector* voiceDetector) {
    // Reseeding makes sampling above temperature 0 repeat its choices when the same call is made
    // again.
    random_.seed(0);
    std::vector<RecognitionResult> results;
    if (!options.clipTimestamps.empty()) {
        // The clips are joined into one stream, recognised at once, and the times of the
        // segments are mapped back onto the audio.
        Piece piece;
        const auto& clips = options.clipTimestamps;
        for (std::size_t i = 0; i < clips.size(); i += 2) {
            // The values are pairs of start and end seconds. A last start without an end runs to
            // the end of the audio, since sample() clamps the huge value: 5, 8, 20 means 5-8 s and
            // 20 s to the end.
            const double to = i + 1 < clips.size() ? double(clips[i + 1]) : 1e12;
            if (!std::isfinite(clips[i]) || std::isnan(to)) {
                continue;
            }
            const auto sample = [&](double seconds) {
                return std::size_t(
                    std::clamp(seconds * Model::kSampleRate, 0.0, double(audio.size())));
            };
            const std::size_t first = sample(clips[i]);
            const std::size_t last = sample(to);
            if (first < last) {
                piece.spans.push_back({piece.joined.size(), first, last - first});
                piece.joined.insert(piece.joined.end(), audio.begin() + std::ptrdiff_t(first),
                                    audio.begin() + std::ptrdiff_t(last));
            }
        }
        if (piece.spans.empty()) {
            // originalSeconds needs a span to map to, and the caller still gets one result when no
            // clip holds any audio.
            piece.spans.push_back({0, 0, 0});
        }
        // Set only after the last insert: the span points into the vector's storage, which moves
        // when the vector grows.
        piece.audio = piece.joined;
        results.push_back(transcribePiece(piece, options));
        return results;
    }
    if (options.chunkingStrategy == platform::ChunkingStrategy::vad &&
        audio.size() > kMaxPieceSamples) {
        const platform::EnergyVoiceDetector fallback;
        for (const auto& [start, end] :
             voicedPieces(audio, voiceDetector ? *voiceDetector : fallback)) {
            Piece piece;
            piece.audio = audio.subspan(start, end - start);
            // A single span shifts the times of this piece by its start. Each piece gives its own
            // result, with its own language detection.
            piece.spans.push_back({0, start, end - start});
            results.push_back(transcribePiece(piece, options));
        }
        return results;
    }
    Piece piece;
    piece.audio = audio;
    piece.spans.push_back({0, 0, audio.size()});
    results.push_back(transcribePiece(piece, options));
    return results;
}

platform::LanguageDetection Transcriber::detectLanguage(std::span<const float> audio) {
    if (!model_.vocabulary().isMultilingual()) {
        return {"en", {{"en", 1.0f}}};
    }
    if (audio.empty()) {
        return {};
    }
    const MelSpectrogram mel = melSpectrogram(audio);
    // Only the first window is looked at, however long the audio is.
    encodeWindow(mel, 0, std::min(kWindow, mel.contentFrames()));
    return detectEncodedLanguage();
}

}  // namespace dovren::whisper
