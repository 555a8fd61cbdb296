// The decoding rules without a network: special token ids of each vocabulary layout, token
// text, the token filters of each step, the UTF-8 assembly of split characters and the
// compression ratio that detects loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "whisper/CompressionRatio.h"
#include "whisper/LogitFilter.h"
#include "whisper/Vocabulary.h"

namespace dovren::whisper {
namespace {

// Byte tokens, then a few words; the rest of the ordinary range is left empty.
const std::vector<std::string>& tokenStore() {
    // A token's id is its index here: byte b has id b and the three added texts have 256 to 258.
    // The Vocabulary is built from views into these strings, so they are static and must stay
    // unchanged.
    static const std::vector<std::string> store = [] {
        std::vector<std::string> tokens;
        for (int b = 0; b < 256; ++b) {
            // The count and character form keeps byte 0 as a token one byte long; a C string would
            // end there.
            tokens.emplace_back(1, char(b));
        }
        tokens.push_back(" hello");
        tokens.push_back("\xe0\xa4");          // first bytes of न
        tokens.push_back("\xa8\xe0\xa4\xae");  // its last byte, then म
        return tokens;
    }();
    return store;
}

// Only 259 texts exist whatever the size, so the tests must not expect text for ordinary ids from
// 259 up.
Vocabulary vocabulary(int size) {
    return Vocabulary(size,
                      std::vector<std::string_view>(tokenStore().begin(), tokenStore().end()));
}

TEST(VocabularyTest, SpecialTokensFollowTheSize) {
    struct Layout {
        int size;
        bool multilingual;
        int languages, eot, sot, translate, transcribe, noSpeech, noTimestamps, timestampBegin;
    };
    // With 99 languages, translate is 50258 + 1 + 99 = 50358; the hundredth language moves it and
    // all later ids up by one. The English-only layout reports no languages but still leaves 99
    // ids free: 50257 + 1 + 99 = 50357.
    for (const Layout l :
         {Layout{51864, false, 0, 50256, 50257, 50357, 50358, 50361, 50362, 50363},
          Layout{51865, true, 99, 50257, 50258, 50358, 50359, 50362, 50363, 50364},
          Layout{51866, true, 100, 50257, 50258, 50359, 50360, 50363, 50364, 50365}}) {
        SCOPED_TRACE(l.size);
        const Vocabulary v = vocabulary(l.size);
        EXPECT_EQ(v.isMultilingual(), l.multilingual);
        EXPECT_EQ(v.languageCount(), l.languages);
        EXPECT_EQ(v.endOfText(), l.eot);
        EXPECT_EQ(v.startOfTranscript(), l.sot);
        EXPECT_EQ(v.translate(), l.translate);
        EXPECT_EQ(v.transcribe(), l.transcribe);
        EXPECT_EQ(v.noSpeech(), l.noSpeech);
        EXPECT_EQ(v.noTimestamps(), l.noTimestamps);
        EXPECT_EQ(v.timestampBegin(), l.timestampBegin);
        // 1501 timestamps, 0.00 s to 30.00 s.
        EXPECT_EQ(l.size - l.timestampBegin, 1501);
    }
    // The direct neighbours of the smallest and the largest known size.
    EXPECT_FALSE(Vocabulary::knownSize(51863));
    EXPECT_FALSE(Vocabulary::knownSize(51867));
}

TEST(VocabularyTest, LanguagesAndTexts) {
    const Vocabulary v = vocabulary(51866);
    EXPECT_EQ(v.languageToken("en"), 50259);
    // Codes are matched without regard to case, and "hi" has language index 17.
    EXPECT_EQ(v.languageToken("HI"), 50259 + 17);
    // "yue" is the last of the 100 languages, with index 99. In the layout with 99 languages this
    // same id, 50358, is translate.
    EXPECT_EQ(v.languageToken("yue"), 50258 + 100);
    EXPECT_EQ(v.languageToken("xx"), std::nullopt);
    EXPECT_EQ(v.languageCode(50259 + 17), "hi");
    EXPECT_EQ(v.specialText(v.timestampBegin()), "<|0.00|>");
    // One timestamp step is 0.02 s, so 61 steps are 1.22 s; the last id is 1500 steps, or 30.00 s.
    EXPECT_EQ(v.specialText(v.timestampBegin() + 61), "<|1.22|>");
    EXPECT_EQ(v.specialText(v.size() - 1), "<|30.00|>");
    EXPECT_EQ(v.specialText(50259), "<|en|>");
    EXPECT_EQ(v.specialText(v.endOfText()), "<|endoftext|>");
    EXPECT_EQ(v.tokenOf(" hello"), 256);

    // 'x' serves directly as a token id because the byte tokens come first. The flag of
    // decodeBytes decides whether the two timestamps are printed or left out.
    const std::vector<int> tokens = {v.timestampBegin(), 256, 'x', v.timestampBegin() + 50};
    EXPECT_EQ(v.decodeBytes(tokens, false), " hellox");
    EXPECT_EQ(v.decodeBytes(tokens, true), "<|0.00|> hellox<|1.00|>");

    // The English-only layout has no language tokens.
    const Vocabulary english = vocabulary(51864);
    EXPECT_EQ(english.languageToken("en"), std::nullopt);
    EXPECT_FALSE(english.isLanguage(50258));
}

TEST(Utf8Test, CharactersSplitAcrossTokensComeOutWhole) {
    const Vocabulary v = vocabulary(51865);
    // Two bytes of a three-byte character: nothing can be output yet, so the complete length is 0.
    const std::string first = v.decodeBytes(std::vector<int>{257}, false);
    EXPECT_EQ(completeUtf8Length(first), 0u);
    const std::string both = first + v.decodeBytes(std::vector<int>{258}, false);
    EXPECT_EQ(both, "नम");
    EXPECT_EQ(completeUtf8Length(both), both.size());

    struct Case {
        std::string bytes;
        std::size_t complete;
    };
    // Only an unfinished character at the end is held back: "x" with three of four bytes gives 1.
    // The stray \x80 in "a\x80" counts as complete, since no later byte could make it valid.
    for (const Case& c :
         {Case{"", 0}, Case{"abc", 3}, Case{"ab\xc3", 2}, Case{"\xc3\xa9", 2},
          Case{"x\xf0\x9f\x91", 1}, Case{"\xf0\x9f\x91\x8b", 4}, Case{"a\x80", 2}}) {
        EXPECT_EQ(completeUtf8Length(c.bytes), c.complete) << c.bytes;
    }
    // A byte that can never be valid becomes U+FFFD, which is three bytes in UTF-8; valid text
    // passes through unchanged.
    EXPECT_EQ(toValidUtf8("ok\xff!"), "ok\xEF\xBF\xBD!");
    EXPECT_EQ(toValidUtf8("नमस्ते"), "नमस्ते");
}

TEST(CompressionRatioTest, LoopsCompressWell) {
    // Empty text has the defined ratio 0, which keeps it below any threshold for loops.
    EXPECT_EQ(compressionRatio(""), 0.0f);
    std::string loop;
    for (int i = 0; i < 40; ++i) {
        loop += " thank you";
    }
    // 400 characters of one repeated phrase, against a sentence of 44 with hardly any repetition.
    EXPECT_GT(compressionRatio(loop), 2.4f);
    EXPECT_LT(compressionRatio("The quick brown fox jumps over the lazy dog."), 1.5f);
}

// The filter forbids a token by setting its logit to this value, so the tests can compare for
// equality.
constexpr float kForbidden = -std::numeric_limits<float>::infinity();

// Timestamps are written relative to the first one, which keeps the cases free of layout ids: -1
// is 0.00 s, -51 is 1.00 s and -1501 is 30.00 s. An empty maxInitialTimestamp sets no limit.
struct FilterCase {
    const char* label;
    std::vector<int> sampled;  // timestamps as -1 - index, text as themselves
    bool withoutTimestamps;
    std::optional<float> maxInitialTimestamp;
    std::vector<int> allowed;  // same encoding; the end token as -100000
    std::vector<int> forbidden;
};

class LogitFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LogitFilterTest, ForbidsWhatTheRulesForbid) {
    const FilterCase& c = GetParam();
    const Vocabulary v = vocabulary(51865);
    auto token = [&](int encoded) {
        // Has to come before the sign test, or the negative end marker would be taken for a
        // timestamp.
        if (encoded == -100000) {
            return v.endOfText();
        }
        return encoded < 0 ? v.timestampBegin() + (-1 - encoded) : encoded;
    };
    platform::RecognitionOptions options;
    options.withoutTimestamps = c.withoutTimestamps;
    options.maxInitialTimestamp = c.maxInitialTimestamp;
    // 77 is an ordinary token that is checked below; -3 and 999999 index no logit at all, and the
    // filter has to cope with them.
    options.suppressTokens = std::vector<int>{77, -3, 999999};
    const LogitFilter filter(v, options);

    // Text is likelier than any single timestamp and than all of them together.
    std::vector<float> logits(std::size_t(v.size()), 10.0f);
    // 1501 timestamps at 0 weigh together as much as one logit of ln 1501, about 7.3. That is
    // below the 10 of a text token, so the rule on timestamp mass does not interfere with the
    // cases.
    for (int t = v.timestampBegin(); t < v.size(); ++t) {
        logits[std::size_t(t)] = 0.0f;
    }
    std::vector<int> sampled;
    for (const int s : c.sampled) {
        sampled.push_back(token(s));
    }
    filter.apply(logits, sampled);

    // Checked in every case, whatever was sampled. The offsets 1 and 99 are the first and the last
    // language token of this layout.
    for (const int t : {v.startOfTranscript(), v.startOfPrev(), v.startOfLm(), v.translate(),
                        v.transcribe(), v.noSpeech(), v.noTimestamps(), v.startOfTranscript() + 1,
                        v.startOfTranscript() + 99, 77}) {
        EXPECT_EQ(logits[std::size_t(t)], kForbidden) << "special " << t;
    }
    for (const int a : c.allowed) {
        EXPECT_NE(logits[std::size_t(token(a))], kForbidden) << "allowed " << a;
    }
    for (const int f : c.forbidden) {
        EXPECT_EQ(logits[std::size_t(token(f))], kForbidden) << "forbidden " << f;
    }
}

// Has to equal the value that token() maps to the end token.
const int kEnd = -100000;
const int kBlank = ' ';

// In ClosingTimestampAfterText the tokens are 0.10 s, 'a' and 0.18 s: a lone closing timestamp
// forbids text, and only the end or a timestamp from 0.18 s on may follow. Once 0.18 s is repeated
// the pair is closed and text is allowed again. In LatestFirstTimestamp a limit of 1.0 s still
// allows -51 (1.00 s) but not -52 (1.02 s).
INSTANTIATE_TEST_SUITE_P(
    Rules, LogitFilterTest,
    ::testing::Values(
        FilterCase{
            "FirstStepWithoutTimestamps", {}, true, {}, {'a', 256}, {kBlank, kEnd, -1, -1501}},
        FilterCase{"LaterStepWithoutTimestamps", {'a'}, true, {}, {kBlank, kEnd, 'b'}, {-1, -30}},
        FilterCase{
            "WindowOpensWithATimestamp", {}, false, {}, {-1, -700, -1501}, {'a', kEnd, kBlank}},
        FilterCase{"LatestFirstTimestamp", {}, false, 1.0f, {-1, -51}, {-52, -1501, 'a'}},
        FilterCase{"TextAfterAnOpeningTimestamp", {-6}, false, {}, {'a', kEnd}, {-6, -7, -100}},
        FilterCase{"SegmentsHaveALength", {-6, 'a'}, false, {}, {'b', -7, -300, kEnd}, {-1, -6}},
        FilterCase{"ClosingTimestampAfterText",
                   {-6, 'a', -10},
                   false,
                   {},
                   {-10, -11, kEnd},
                   {'a', 256, -9}},
        FilterCase{
            "TextAfterAClosedPair", {-6, 'a', -10, -10}, false, {}, {'a', kEnd}, {-10, -11, -1}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.label); });

TEST(LogitFilterLayoutTest, NoSpecialTokenButTheTimestampsInAnyLayout) {
    // English-only models have no languages, but their language ids are still outputs.
    for (const int size : {51864, 51865, 51866}) {
        for (const bool withoutTimestamps : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (withoutTimestamps ? " plain" : " timed"));
            const Vocabulary v = vocabulary(size);
            platform::RecognitionOptions options;
            options.withoutTimestamps = withoutTimestamps;
            const LogitFilter filter(v, options);
            for (const std::vector<int>& sampled :
                 {std::vector<int>{}, std::vector<int>{v.timestampBegin(), 'a'}}) {
                std::vector<float> logits(std::size_t(v.size()), 10.0f);
                // Low enough that the timestamps together do not outweigh the text; otherwise 'b'
                // would be forbidden below.
                std::fill(logits.begin() + v.timestampBegin(), logits.end(), 0.0f);
                filter.apply(logits, sampled);
                // Relies on the special ids being contiguous; the range also covers the language
                // ids.
                for (int t = v.startOfTranscript(); t <= v.noTimestamps(); ++t) {
                    EXPECT_EQ(logits[std::size_t(t)], kForbidden) << t;
                }
                // Guards against a filter that forbids everything. A window with timestamps has to
                // open with one; in the other combinations text may follow.
                const int next = sampled.empty() && !withoutTimestamps ? v.timestampBegin() : 'b';
                EXPECT_NE(logits[std::size_t(next)], kForbidden);
            }
        }
    }
}

TEST(LogitFilterTimestampMassTest, LikelyTimestampsWinOverText) {
    const Vocabulary v = vocabulary(51865);
    platform::RecognitionOptions options;
    options.withoutTimestamps = false;
    const LogitFilter filter(v, options);
    // No single timestamp beats the text, but all of them together do.
    std::vector<float> logits(std::size_t(v.size()), 10.0f);
    // Together they weigh about 5 + 7.3 = 12.3, more than the 10 of the likeliest text token. The
    // comparison is with a single text token: the sum over all the text would be far larger.
    for (int t = v.timestampBegin(); t < v.size(); ++t) {
        logits[std::size_t(t)] = 5.0f;
    }
    const std::vector<int> sampled = {v.timestampBegin() + 5, 'a'};
    filter.apply(logits, sampled);
    EXPECT_EQ(logits['b'], kForbidden);
    EXPECT_EQ(logits[std::size_t(v.endOfText())], kForbidden);
    // The allowed timestamps keep their logits; the filter only removes the alternatives. Index 9
    // lies after the opening index 5, so it is a possible end of the segment.
    EXPECT_EQ(logits[std::size_t(v.timestampBegin() + 9)], 5.0f);
}

}  // namespace
}  // namespace dovren::whisper
