// The recogniser end to end through its factory, on small random-weight models: odd inputs
// (empty, silence, very short, 30 s and longer), the decoding options the speech engine sets,
// language detection, clips, chunking, fallback, split characters and concurrent callers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "WhisperFixtures.h"
#include "whisper/Languages.h"
#include "whisper/Recognizer.h"

namespace dovren::whisper {
namespace {

using platform::RecognitionOptions;
using platform::RecognitionResult;
using ::testing::HasSubstr;

// Encoder and decoder get the same compute units, so a test that asks for another path moves both.
// The voice detector is there for the test that chunks long audio.
std::shared_ptr<platform::WhisperRecognizer> create(
    const testing::ModelSpec& spec,
    platform::ComputeUnits units = platform::ComputeUnits::cpuAndNeuralEngine) {
    platform::RecognizerConfig config;
    config.model = "test-" + spec.name();
    config.computeOptions.audioEncoderCompute = units;
    config.computeOptions.textDecoderCompute = units;
    config.voiceActivityDetector = platform::EnergyVoiceDetector();
    config.threadCount = 2;
    return RecognizerFactory().create(config, testing::model(spec));
}

// Built on first use and shared by the tests, so whatever a test needs must go into the options of
// its own call. The concurrency test depends on its callers sharing this one instance.
platform::WhisperRecognizer& english() {
    static const auto recognizer = create({"en", 80, "f16"});
    return *recognizer;
}

// Quantized weights, so these tests also run the recogniser on a storage type other than the half
// precision of english().
platform::WhisperRecognizer& multilingual() {
    static const auto recognizer = create({"multi", 80, "q8_0"});
    return *recognizer;
}

// Quick options: greedy, no fallback, a few tokens; windows open within their first second
// (random weights would otherwise open them anywhere, past the end of a short clip).
RecognitionOptions quick(int tokens = 12) {
    RecognitionOptions options;
    options.maxInitialTimestamp = 1.0f;
    // Zero fallbacks leave one attempt, at temperature 0, whatever the quality thresholds say.
    options.temperatureFallbackCount = 0;
    options.sampleLength = tokens;
    options.skipSpecialTokens = true;
    return options;
}

// Joined without a separator, because the text tokens carry their own leading space, as " hello"
// does.
std::string joinedSegments(const RecognitionResult& result) {
    std::string text;
    for (const auto& segment : result.segments) {
        text += segment.text;
    }
    return text;
}

TEST(RecognizerTest, EmptyAudioGivesOneEmptyResult) {
    const auto results = english().transcribe({}, quick());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "");
    EXPECT_TRUE(results[0].segments.empty());
    EXPECT_EQ(results[0].language, "en");

    RecognitionOptions hindi = quick();
    hindi.language = "hi";
    EXPECT_EQ(multilingual().transcribe({}, hindi)[0].language, "hi");
    // With no language asked for and no sound to detect one from, the language stays empty. The
    // English-only model above still reports "en", and a requested language is handed back.
    EXPECT_EQ(multilingual().transcribe({}, quick())[0].language, "");
}

TEST(RecognizerTest, SilenceAndVeryShortInputAreRecognised) {
    const std::vector<float> silence(32000, 0.0f);
    const auto quiet = english().transcribe(silence, quick());
    ASSERT_EQ(quiet.size(), 1u);
    // Random weights may make any number of segments of silence, even none, so just the order of
    // their times is checked.
    for (const auto& segment : quiet[0].segments) {
        EXPECT_LE(segment.start, segment.end);
    }

    // A fifth of a second is padded to a whole window, not dropped. (Without timestamps: with
    // them, decoding ends where the clip does, after a few tokens.)
    RecognitionOptions plain = quick(8);
    plain.withoutTimestamps = true;
    const auto blip = english().transcribe(testing::speechLike(0.2, 5), plain);
    ASSERT_EQ(blip.size(), 1u);
    ASSERT_EQ(blip[0].segments.size(), 1u);
    EXPECT_FALSE(blip[0].text.empty());
    // Exactly the token limit: decoding ran until the limit stopped it, although the sound lasts
    // just 0.2 s.
    EXPECT_EQ(blip[0].segments[0].tokens.size(), 8u);
}

TEST(RecognizerTest, ThirtySecondsWithTimestampsMakeOrderedSegments) {
    RecognitionOptions options = quick(224);
    options.withoutTimestamps = false;
    const auto results = english().transcribe(testing::speechLike(30.0, 2), options);
    ASSERT_EQ(results.size(), 1u);
    const RecognitionResult& r = results[0];
    ASSERT_FALSE(r.segments.empty());
    EXPECT_EQ(r.text, joinedSegments(r));
    // Starts below the first possible seek, 0. From then on a segment's window may equal the one
    // before but not lie earlier.
    int seek = -1;
    for (std::size_t i = 0; i < r.segments.size(); ++i) {
        const auto& s = r.segments[i];
        EXPECT_EQ(s.id, int(i));
        EXPECT_GE(s.seek, seek);
        seek = s.seek;
        // Seek counts hundredths of a second while start and end are in seconds, so a segment from
        // the window at 1200 must lie between 12 and 42 s. The small margin absorbs float
        // rounding.
        EXPECT_GE(s.start, float(s.seek) / 100.0f - 1e-4f);
        EXPECT_LE(s.start, s.end);
        EXPECT_LE(s.end, float(s.seek) / 100.0f + 30.0f + 1e-4f);
        EXPECT_EQ(s.temperature, 0.0f);
        EXPECT_TRUE(std::isfinite(s.avgLogprob));
        EXPECT_GE(s.noSpeechProb, 0.0f);
        EXPECT_LE(s.noSpeechProb, 1.0f);
    }
    // Thirty seconds are 3000 frames, so no window may open where the audio ends.
    EXPECT_LT(seek, 3000);
}

TEST(RecognizerTest, LongAudioMovesThroughWindows) {
    RecognitionOptions options = quick(6);
    options.withoutTimestamps = true;
    const auto audio = testing::speechLike(45.0, 4);
    std::vector<int> seeks;
    const auto results = english().transcribe(audio, options);
    for (const auto& s : results[0].segments) {
        seeks.push_back(s.seek);
    }
    // Without timestamps a window does not say where its speech stopped, so the next one starts a
    // full 30 s later: 45 s of audio is decoded at 0 and 3000.
    EXPECT_EQ(seeks, (std::vector<int>{0, 3000}));

    // The window at 0 is within this bound and the one at 3000 beyond it, so one segment is left.
    options.maxWindowSeek = 100;
    EXPECT_EQ(english().transcribe(audio, options)[0].segments.size(), 1u);

    // A last window shorter than the clip time is left out, unless the time is 0.
    options.maxWindowSeek.reset();
    // The first window leaves 0.5 s. That is less than a clip time of 1 s, so the rest is dropped;
    // with a clip time of 0 it gets a window and a segment of its own.
    const auto barelyLonger = testing::speechLike(30.5, 4);
    options.windowClipTime = 1.0f;
    EXPECT_EQ(english().transcribe(barelyLonger, options)[0].segments.size(), 1u);
    options.windowClipTime = 0.0f;
    EXPECT_EQ(english().transcribe(barelyLonger, options)[0].segments.size(), 2u);
}

TEST(RecognizerTest, DecodesOnlyTheClipsJoined) {
    // Two clips are recognised as one 2.5 s stream in one window; the times refer to the
    // whole audio.
    const auto audio = testing::speechLike(10.0, 6);
    RecognitionOptions options = quick(6);
    options.withoutTimestamps = true;
    options.clipTimestamps = {1.0f, 2.5f, 6.0f, 7.0f};
    const auto joined = english().transcribe(audio, options)[0];
    ASSERT_EQ(joined.segments.size(), 1u);
    // The joined stream starts at 0, but its seek and times are mapped back to the whole audio: 0
    // becomes 1.0 s, or frame 100, and the end at 2.5 s becomes 7.0 s. The one segment therefore
    // spans the gap between the clips.
    EXPECT_EQ(joined.segments[0].seek, 100);
    EXPECT_FLOAT_EQ(joined.segments[0].start, 1.0f);
    EXPECT_FLOAT_EQ(joined.segments[0].end, 7.0f);

    // The same as recognising the joined audio itself.
    std::vector<float> stream(audio.begin() + 16000, audio.begin() + 40000);
    stream.insert(stream.end(), audio.begin() + 96000, audio.begin() + 112000);
    options.clipTimestamps.clear();
    EXPECT_EQ(english().transcribe(stream, options)[0].segments[0].tokens,
              joined.segments[0].tokens);

    // With timestamps, every segment falls inside a clip.
    options.withoutTimestamps = false;
    options.sampleLength = 40;
    options.clipTimestamps = {1.0f, 2.5f, 6.0f, 7.0f};
    const auto timed = english().transcribe(audio, options);
    ASSERT_FALSE(timed[0].segments.empty());
    for (const auto& s : timed[0].segments) {
        // The point 1.5 s into the stream is both the end of the first clip and the start of the
        // second, so either 2.5 or 6.0 is accepted for it; a time between them is not.
        for (const float t : {s.start, s.end}) {
            EXPECT_TRUE((t >= 1.0f && t <= 2.5f) || (t >= 6.0f && t <= 7.0f)) << t;
        }
    }

    // An unpaired start runs to the end; clips outside the audio or not numbers are ignored.
    options.withoutTimestamps = true;
    // Read in pairs: 20 to 25 s lies past the 10 s of audio, NAN to 3 s is not a range, and the 8
    // left over runs to the end at 10 s.
    options.clipTimestamps = {20.0f, 25.0f, NAN, 3.0f, 8.0f};
    const auto tail = english().transcribe(audio, options)[0];
    ASSERT_EQ(tail.segments.size(), 1u);
    EXPECT_EQ(tail.segments[0].seek, 800);
    EXPECT_FLOAT_EQ(tail.segments[0].start, 8.0f);
    EXPECT_FLOAT_EQ(tail.segments[0].end, 10.0f);
}

TEST(RecognizerTest, TheSpeechEnginesOptionsWork) {
    // The options of an intermediate pass over voiced clips, and of a final pass.
    RecognitionOptions options;
    options.language = "en";
    options.temperatureFallbackCount = 0;
    options.sampleLength = 224;
    options.topK = 5;
    options.skipSpecialTokens = true;
    options.windowClipTime = 0;
    options.compressionRatioThreshold = 2.8f;
    options.logProbThreshold = -1.5f;
    options.firstTokenLogProbThreshold = -2.0f;
    options.noSpeechThreshold = 0.6f;
    options.clipTimestamps = {0.2f, 1.4f, 2.0f, 3.1f};
    const auto audio = testing::speechLike(4.0, 8);
    const auto intermediate = multilingual().transcribe(audio, options);
    ASSERT_EQ(intermediate.size(), 1u);
    EXPECT_EQ(intermediate[0].language, "en");
    // Special tokens are written as <|...|>, so their opening characters must not turn up in the
    // text.
    EXPECT_EQ(intermediate[0].text.find("<|"), std::string::npos);

    options.temperatureFallbackCount = 3;
    options.clipTimestamps.clear();
    const auto final = multilingual().transcribe(audio, options);
    ASSERT_EQ(final.size(), 1u);
    for (const auto& s : final[0].segments) {
        // Three fallbacks in steps of 0.2 reach 0.6 at most. An earlier attempt may already have
        // been accepted, hence an upper bound and not an equality.
        EXPECT_LE(s.temperature, 0.6f + 1e-6f);
    }

    // The language-detection call: one token, language found.
    RecognitionOptions detection;
    detection.detectLanguage = true;
    detection.usePrefillPrompt = false;
    detection.sampleLength = 1;
    detection.temperatureFallbackCount = 5;
    detection.compressionRatioThreshold = 2.4f;
    detection.logProbThreshold = -1.0f;
    detection.firstTokenLogProbThreshold = -1.5f;
    const auto detected = multilingual().transcribe(testing::speechLike(6.0, 8), detection);
    ASSERT_EQ(detected.size(), 1u);
    // Random weights can favour any language, so the test asks for a known code and not for a
    // particular one.
    EXPECT_TRUE(languageIndex(detected[0].language).has_value());
}

TEST(RecognizerTest, FallsBackToHigherTemperatures) {
    RecognitionOptions options = quick(10);
    options.withoutTimestamps = true;
    options.temperatureFallbackCount = 2;
    options.temperatureIncrementOnFallback = 0.2f;
    // No text can pass this, so every attempt is made.
    options.compressionRatioThreshold = 0.0f;
    const auto result = english().transcribe(testing::speechLike(3.0, 9), options)[0];
    ASSERT_EQ(result.segments.size(), 1u);
    // Two fallbacks make three attempts, at 0, 0.2 and 0.4. When all are rejected the last one is
    // still kept, so its temperature is reported.
    EXPECT_NEAR(result.segments[0].temperature, 0.4f, 1e-6f);

    // Sampling is repeatable.
    const auto again = english().transcribe(testing::speechLike(3.0, 9), options)[0];
    // Above temperature 0 the tokens are drawn at random, so equal tokens mean that the draws
    // start from the same state in each call, whatever ran before.
    EXPECT_EQ(again.segments[0].tokens, result.segments[0].tokens);
}

TEST(RecognizerTest, DetectsTheLanguage) {
    const auto audio = testing::speechLike(6.0, 10);
    const auto detection = multilingual().detectLanguage(audio);
    ASSERT_TRUE(languageIndex(detection.language).has_value());
    ASSERT_EQ(detection.languageProbs.size(), 99u);
    float total = 0;
    for (const auto& [code, p] : detection.languageProbs) {
        total += p;
        // The reported language must be the most probable one. Looking it up with at() throws if
        // it is absent from the map, which fails the test.
        EXPECT_LE(p, detection.languageProbs.at(detection.language));
    }
    // The probabilities are shared out among the languages alone; the other tokens of the
    // vocabulary take no part in the sum.
    EXPECT_NEAR(total, 1.0f, 1e-4f);

    // Transcription without a language finds the same one.
    const auto result = multilingual().transcribe(audio, quick())[0];
    EXPECT_EQ(result.language, detection.language);
    EXPECT_EQ(result.languageProbs.size(), 99u);

    // An English-only model has just one possible answer.
    EXPECT_EQ(english().detectLanguage(audio).language, "en");
    EXPECT_TRUE(multilingual().isMultilingual());
    EXPECT_FALSE(english().isMultilingual());
}

TEST(RecognizerTest, CharactersSplitAcrossTokensComeOutWhole) {
    // Tokens 300 to 303 of the fixture vocabulary spell नमस्ते in pieces that cut through
    // its characters.
    for (const bool timestamps : {false, true}) {
        RecognitionOptions options = quick(4);
        options.withoutTimestamps = !timestamps;
        options.language = "hi";
        // Each character of the word takes three bytes in UTF-8, so a piece can end inside one.
        // The bytes of neighbouring tokens have to be joined before they are read as text, both
        // for the whole result and for a segment. Decoding may go on after the prefix, so only the
        // beginning is compared.
        options.prefixTokens = std::vector<int>{300, 301, 302, 303};
        const auto result = multilingual().transcribe(testing::speechLike(2.0, 11), options)[0];
        EXPECT_THAT(result.text, ::testing::StartsWith("नमस्ते")) << timestamps;
        ASSERT_FALSE(result.segments.empty());
        EXPECT_THAT(result.segments[0].text, ::testing::StartsWith("नमस्ते"));
    }
}

TEST(RecognizerTest, SpecialTokensAppearWhenAsked) {
    RecognitionOptions options = quick(12);
    options.withoutTimestamps = false;
    options.skipSpecialTokens = false;
    options.maxInitialTimestamp = 1.0f;
    const auto result = english().transcribe(testing::speechLike(3.0, 12), options)[0];
    // The text must open with a timestamp and not with the start token of the prompt. The limit of
    // 1.0 s set above lies within the pattern, which accepts 0.00 to 1.99.
    EXPECT_THAT(result.text, ::testing::MatchesRegex("^<\\|[01]\\.[0-9][0-9]\\|>.*"));
}

// An English-only model whose decoder always likes the special tokens best (start, language
// slots, task, context, no-speech), then " hello", then the timestamps, <|1.00|> above the
// others; the end token least.
platform::WhisperRecognizer& fixedLogits() {
    // The scores do not depend on the sound, so the outcome follows from the decoding rules alone.
    // Each entry gives a token or a range its score. Timestamps step by 0.02 s from 50363, so
    // 50413 is 50 steps on, at 1.00 s, and 51863 is 30 s.
    static const auto recognizer = [] {
        testing::ModelSpec spec{"en", 80, "f16"};
        spec.logits = "50257-50362:20,256:10,50363-51863:5,50413:6";
        return create(spec);
    }();
    return *recognizer;
}

// One clip and the exact output expected for it. Without a maxInitialTimestamp the first timestamp
// is not limited, and start and end are not looked at when no segments are expected.
struct ClipCase {
    const char* label;
    double seconds;
    bool withoutTimestamps;
    std::optional<float> maxInitialTimestamp;
    int hellos;  // the text: this many " hello"
    std::size_t segments;
    float start, end;  // of the first and the last segment
};

class FixedLogitsTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(FixedLogitsTest, OnlyTextAndTimestampsAndNothingPastTheEnd) {
    const ClipCase& c = GetParam();
    // Without timestamps nothing but the limit ends the decoding, so 8 tokens give 8 words. With
    // them the limit must not interfere: the longest case needs 50 segments of three tokens, 150
    // in all, which is below 224.
    RecognitionOptions options = quick(c.withoutTimestamps ? 8 : 224);
    options.withoutTimestamps = c.withoutTimestamps;
    options.maxInitialTimestamp = c.maxInitialTimestamp;
    const auto result = fixedLogits().transcribe(testing::speechLike(c.seconds, 17), options)[0];

    std::string hellos;
    for (int i = 0; i < c.hellos; ++i) {
        hellos += " hello";
    }
    EXPECT_EQ(result.text, hellos);
    ASSERT_EQ(result.segments.size(), c.segments);
    for (const auto& segment : result.segments) {
        for (const int token : segment.tokens) {
            // The special tokens score highest, so one of them would show up here at once if it
            // were not suppressed.
            EXPECT_TRUE(token == 256 || token >= 50363) << token;
        }
    }
    // An empty list has no first or last segment to read.
    if (c.segments > 0) {
        EXPECT_FLOAT_EQ(result.segments.front().start, c.start);
        EXPECT_FLOAT_EQ(result.segments.back().end, c.end);
    }
}

// Segments of 0.02 s fill the second from 1.00 to 2.00, which makes 50. In the third case the
// limit of 0.5 s rules out <|1.00|> as the opening; the timestamps still allowed score the same
// and the earliest wins. The label becomes part of the test's name, so it must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Clips, FixedLogitsTest,
    ::testing::Values(
        // <|1.00|> hello <|1.02|><|1.02|> hello ... <|2.00|>, then the audio is used up.
        ClipCase{"TimestampsStopAtTheEnd", 2.0, false, {}, 50, 50, 1.0f, 2.0f},
        // The first timestamp, <|1.00|>, would open a segment after the audio.
        ClipCase{"OpeningTimestampPastTheEnd", 0.5, false, {}, 0, 0, 0, 0},
        // <|0.00|> hello <|1.00|>: the segment ends with the audio instead.
        ClipCase{"ClosingTimestampPastTheEnd", 0.49, false, 0.5f, 1, 1, 0.0f, 0.49f},
        ClipCase{"WithoutTimestamps", 0.5, true, {}, 8, 1, 0.0f, 0.5f}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.label); });

TEST(RecognizerTest, LongAudioIsChunkedAtSilences) {
    // Speech with a pause every 20 s.
    auto audio = testing::speechLike(65.0, 13);
    for (const double pause : {20.0, 40.0, 60.0}) {
        // Sample indices at 16000 a second: the first pause covers 320000 up to 336000.
        for (std::size_t i = std::size_t(pause * 16000); i < std::size_t((pause + 1) * 16000);
             ++i) {
            audio[i] = 0.0f;
        }
    }
    RecognitionOptions options = quick(4);
    options.withoutTimestamps = true;
    options.chunkingStrategy = platform::ChunkingStrategy::vad;
    const auto results = english().transcribe(audio, options);
    // Three chunks, not four: from 40 s on, 25 s remain, which fit into one window, so the pause
    // at 60 s is not needed as a cut. The tolerance lets a cut fall about a tenth of a second from
    // the pause's edge.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_NEAR(results[0].segments.at(0).end, 20.0f, 0.11f);
    EXPECT_NEAR(results[1].segments.at(0).start, 20.0f, 0.11f);
    EXPECT_NEAR(results[2].segments.at(0).start, 40.0f, 0.11f);
    EXPECT_NEAR(results[2].segments.back().end, 65.0f, 0.01f);
}

TEST(RecognizerTest, ConcurrentCallersAreServedInTurn) {
    const auto audio = testing::speechLike(3.0, 14);
    // Worked out before any thread starts, as the result of a caller that has the recogniser to
    // itself.
    const auto expected = english().transcribe(audio, quick())[0].segments.at(0).tokens;
    std::vector<std::vector<int>> seen(3);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // just its own element of a vector sized beforehand, so the results need no lock; they are
        // read after the joins.
        callers.emplace_back(
            [&, i] { seen[i] = english().transcribe(audio, quick())[0].segments.at(0).tokens; });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    for (const auto& tokens : seen) {
        EXPECT_EQ(tokens, expected);
    }
}

TEST(RecognizerTest, ThePortablePathAgreesWithTheOptimisedOne) {
    const auto portable = create({"en", 80, "f16"}, platform::ComputeUnits::cpuAndGPU);
    const auto single = create({"en", 80, "f16"}, platform::ComputeUnits::cpuOnly);
    const auto audio = testing::speechLike(3.0, 15);
    // Tokens are compared and not probabilities, since different kernels may round differently in
    // the last digits. At temperature 0 such differences should not change which token scores
    // highest.
    const auto expected = english().transcribe(audio, quick(16))[0].segments.at(0).tokens;
    EXPECT_EQ(portable->transcribe(audio, quick(16))[0].segments.at(0).tokens, expected);
    EXPECT_EQ(single->transcribe(audio, quick(16))[0].segments.at(0).tokens, expected);
}

TEST(RecognizerTest, TheCpuAndGpuChoiceIsAnotherPathWhereOptimisedKernelsExist) {
    // Where no faster kernels exist both functions return the same object, and the factory must
    // then report no alternative. The test thus holds on any processor.
    const bool optimised = &fastestKernels() != &portableKernels();
    EXPECT_EQ(RecognizerFactory().hasAlternateComputePath(), optimised);
    // No thread pool is needed, as the path is inspected and not run.
    EXPECT_EQ(computePath(platform::ComputeUnits::cpuAndGPU, nullptr).kernels, &portableKernels());
}

TEST(RecognizerTest, WeightsThatAreNotNumbersDoNotCrash) {
    // The token embedding (the decoder's input and output) overwritten with NaN halves
    // (0xFFFF): the file still reads, and recognition ends without text instead of crashing.
    std::string bytes = testing::readText(testing::model({"en", 80, "f16"}));
    const std::string name = "decoder.token_embedding.weight";
    // The tensor's data starts right after its name. The length is 51864 tokens by 64 values by 2
    // bytes, 6638592 bytes; a larger count would run into the next record and damage the file's
    // structure, which has to stay readable.
    const std::size_t data = bytes.find(name) + name.size();
    std::fill_n(bytes.begin() + std::ptrdiff_t(data), 51864 * 64 * 2, char(0xFF));
    // Deletes the file even when an assertion leaves the test early. It is declared before the
    // recogniser and so destroyed after it, which keeps the file in place for as long as the
    // recogniser exists.
    struct RemovedAtEnd {
        std::filesystem::path path;
        ~RemovedAtEnd() { std::filesystem::remove(path); }
    } file{std::filesystem::temp_directory_path() /
           ("dovren-nan-model-" + std::to_string(::getpid()) + ".bin")};
    {
        // The inner scope closes the stream, so all bytes are written out before the factory reads
        // the file.
        std::ofstream out(file.path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    platform::RecognizerConfig config;
    config.threadCount = 2;
    const auto recognizer = RecognizerFactory().create(config, file.path);
    RecognitionOptions options = quick(8);
    options.withoutTimestamps = false;
    const auto results = recognizer->transcribe(testing::speechLike(2.0, 16), options);
    ASSERT_EQ(results.size(), 1u);
    // Comparisons with NaN are false, so no token can win by its score. The call must still return
    // its one result, with no text in it.
    EXPECT_EQ(results[0].text, "");
}

TEST(RecognizerTest, LazyLoadingReportsTheFailureOnUse) {
    platform::RecognizerConfig config;
    config.load = false;
    config.logLevel = platform::RecognizerLogLevel::none;
    // Creation must succeed although the path does not exist: with loading deferred, the file is
    // first needed by the transcription below, and its error reaches that caller with the file's
    // name.
    const auto recognizer = RecognizerFactory().create(config, "/nonexistent/ggml-base.bin");
    EXPECT_EQ(recognizer->config().load, false);
    try {
        recognizer->transcribe(testing::speechLike(1.0, 1), quick());
        FAIL() << "recognised without a model";
    } catch (const platform::SpeechRecognizerError& error) {
        EXPECT_THAT(error.what(), HasSubstr("ggml-base.bin"));
    }
}

}  // namespace
}  // namespace dovren::whisper
