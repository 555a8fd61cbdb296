/*
 * Checks how text that mixes Latin with other scripts is cut into runs of one script, romanised,
 * joined and corrected. segmentByScript makes the runs and marks those that need romanising,
 * smartMerge joins the parts, and the secondary language picks the spelling corrections. Tests of
 * the static steps call them directly, while the fixture's tests go through process and so also
 * touch the log and the cache of the processor they share with the helper.
 */
#include <gtest/gtest.h>

#include "core/TextTransliterator.h"
#include "core/TextUnicode.h"
#include "pipeline/CodeSwitchProcessor.h"

namespace dovren {
namespace {

using Script = CodeSwitchProcessor::Script;

class CodeSwitchProcessorTest : public testing::Test {
  protected:
    // The secondary language comes before the primary here, the reverse of processor.process, so
    // process("Manana", "es") sets the secondary language and leaves the primary at "en".
    std::string process(const std::string& text, const std::string& secondary = "hi",
                        const std::string& primary = "en") {
        return processor.process(text, primary, secondary).result();
    }

    // GoogleTest builds a new fixture object for each test, so a test starts with its own
    // processor and cacheSize() counts from 0.
    CodeSwitchProcessor processor;
};

TEST(CodeSwitchTablesTest, HinglishTableCompilesInFull) {
    EXPECT_EQ(CodeSwitchProcessor::hinglishCorrections().failedCount(), 0u);
    // failedCount catches a pattern that no longer compiles, compiledCount a row gained or lost,
    // so adding a correction means changing the 8.
    EXPECT_EQ(CodeSwitchProcessor::hinglishCorrections().compiledCount(), 8u);
}

TEST_F(CodeSwitchProcessorTest, FreshProcessorHasAnEmptyCacheBoundedAt2000) {
    EXPECT_EQ(processor.cacheSize(), 0u);
    EXPECT_EQ(CodeSwitchProcessor::maxCacheSize, 2000u);
}

TEST_F(CodeSwitchProcessorTest, EmptyTextComesBackWithoutALogLine) {
    // The capture must be closed by GetCapturedStderr, since GoogleTest allows one stderr capture
    // at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(process(""), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(CodeSwitchProcessorTest, SystemLogCarriesSizesNotTheTranscript) {
    testing::internal::CaptureStderr();
    process("my secret plan नमस्ते");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("CodeSwitchProcessor: Processed in "), std::string::npos) << log;
    // The count is neither bytes nor code points: "my secret plan " gives 15, and the six code
    // points of the Devanagari word count as 3 perceived characters, 15 + 3 = 18.
    EXPECT_NE(log.find("18 characters -> "), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_EQ(log.find("नमस्ते"), std::string::npos) << log;
}

TEST_F(CodeSwitchProcessorTest, LatinTextIsOnlyTidied) {
    EXPECT_EQ(process("Hello   there , friend !", "en"), "Hello there, friend!");
    // Blanks and punctuation do not open a run of their own, so the whole text stays one segment.
    EXPECT_EQ(CodeSwitchProcessor::segmentByScript("Hello   there , friend !").size(), 1u);
}

TEST_F(CodeSwitchProcessorTest, RunsOfOneScriptAreTransliteratedAndJoined) {
    const auto segments = CodeSwitchProcessor::segmentByScript("hello नमस्ते");
    ASSERT_EQ(segments.size(), 2u);
    // The blank between two scripts belongs to the run before it.
    EXPECT_EQ(segments[0].text, "hello ");
    EXPECT_EQ(segments[0].script, Script::latin);
    EXPECT_FALSE(segments[0].needsRomanization);
    EXPECT_EQ(segments[1].text, "नमस्ते");
    EXPECT_EQ(segments[1].script, Script::devanagari);
    EXPECT_TRUE(segments[1].needsRomanization);

    // With "en" the expected text is built from the same core helpers, so this line does not fix a
    // spelling; the "hi" line below does.
    const std::string latin = core::stripDiacritics(core::toLatin("नमस्ते"));
    EXPECT_EQ(process("hello नमस्ते", "en"), "hello " + latin);
    EXPECT_EQ(process("hello नमस्ते", "hi"), "hello namaste");
}

TEST_F(CodeSwitchProcessorTest, DigitsAndSymbolsCountAsLatin) {
    const auto segments = CodeSwitchProcessor::segmentByScript("मेरे पास 5 किताबें");
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].script, Script::devanagari);
    // The digit splits the Devanagari text in two, while the blank between the first two words
    // does not.
    EXPECT_EQ(segments[1].text, "5 ");
    EXPECT_EQ(segments[1].script, Script::latin);
    EXPECT_EQ(segments[2].script, Script::devanagari);
}

TEST_F(CodeSwitchProcessorTest, LeadingBlanksBeforeAForeignWordAreDropped) {
    const auto segments = CodeSwitchProcessor::segmentByScript("  नमस्ते");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].text, "नमस्ते");
}

TEST(CodeSwitchScriptTest, ScriptOfCodePoints) {
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'न'), Script::devanagari);
    // This code point lies in the Devanagari Extended block, apart from the main one.
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(0xA8E0), Script::devanagari);
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'中'), Script::cjk);
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'ひ'), Script::japanese);
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'한'), Script::korean);
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'س'), Script::arabic);
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'Ж'), Script::cyrillic);
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'é'), Script::latin);
    EXPECT_EQ(CodeSwitchProcessor::scriptOf(U'7'), Script::latin);
    EXPECT_EQ(CodeSwitchProcessor::scriptFromString("Devanagari"), Script::devanagari);
    // Names match with their exact letter case, and an unknown name gives nullopt.
    EXPECT_EQ(CodeSwitchProcessor::scriptFromString("devanagari"), std::nullopt);
    EXPECT_EQ(CodeSwitchProcessor::toString(Script::other), "Other");
}

TEST_F(CodeSwitchProcessorTest, HinglishCorrectionsWithSecondaryHindi) {
    EXPECT_EQ(process("Bahut accha karana hai"), "Bahut accha karna hai");
    EXPECT_EQ(process("Accha, Namaste ji"), "Accha, Namaste ji");
    EXPECT_EQ(process("khaanaa aur jaana"), "khana aur jana");
    // The danda becomes a full stop where the next word touches it; in the next case a blank
    // follows and it stays.
    EXPECT_EQ(process("accha।theek"), "accha.theek");
    EXPECT_EQ(process("accha। theek"), "accha। theek");
    EXPECT_EQ(process("Bahut accha karana hai", "en"), "Bahut accha karana hai");
}

TEST_F(CodeSwitchProcessorTest, SpanishCorrectionsWithSecondarySpanish) {
    // The replacement brings its own letter case, so the capital M is lost.
    EXPECT_EQ(process("Manana", "es"), "mañana");
    EXPECT_EQ(process("Senor", "es"), "señor");
    EXPECT_EQ(process("hablo espanol", "es"), "hablo español");
}

TEST_F(CodeSwitchProcessorTest, PrimaryLanguageHasNoEffect) {
    for (const char* text : {"Bahut accha karana hai", "hello नमस्ते दोस्त"}) {
        EXPECT_EQ(process(text, "hi", "hi"), process(text, "hi", "en"));
    }
}

TEST_F(CodeSwitchProcessorTest, CacheStopsGrowingAtItsLimit) {
    // "क" followed by the number in Devanagari digits: one distinct Devanagari run per number.
    auto devanagariNumber = [](int n) {
        std::string text = "क";
        for (char digit : std::to_string(n)) {
            // U+0966 is the Devanagari zero, so 42 gives U+096A U+0968. ASCII digits would count
            // as Latin and leave the same one-letter run for each number.
            text += core::codePointToUtf8(0x0966 + (digit - '0'));
        }
        return text;
    };
    for (int i = 0; i < 2000; ++i) {
        process(devanagariNumber(i));
    }
    EXPECT_EQ(processor.cacheSize(), 2000u);
    // 123456 lies outside 0 to 1999, so this run is new to a full cache. It must still be
    // processed, with the same result both times.
    const std::string fresh = devanagariNumber(123456);
    const std::string first = process(fresh);
    EXPECT_EQ(process(fresh), first);
    EXPECT_EQ(processor.cacheSize(), 2000u);
    processor.clearCache();
    EXPECT_EQ(processor.cacheSize(), 0u);
}

TEST(CodeSwitchMergeTest, SmartMergeTrimsAndDropsEmptyParts) {
    EXPECT_EQ(CodeSwitchProcessor::smartMerge({" hello ", "\t", "namaste  ", ""}), "hello namaste");
}

}  // namespace
}  // namespace dovren
