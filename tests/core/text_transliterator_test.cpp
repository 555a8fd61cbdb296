/*
 * Checks the conversion of other scripts to Latin letters and the removal of diacritics, on UTF-8
 * strings and in place on ICU strings. The two steps can be chained, the second working on the
 * output of the first. The last test calls the conversion from several threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/TextTransliterator.h"
#include "core/TextUnicode.h"

namespace dovren::core {
namespace {

struct TransliterationCase {
    TransliterationKind kind;
    const char* text;
    const char* expected;
};

class Transliterations : public testing::TestWithParam<TransliterationCase> {};

TEST_P(Transliterations, ProduceLatinText) {
    const auto& c = GetParam();
    // Stops the row here if the transliterator can't be had, so that this isn't reported as a
    // wrong result.
    ASSERT_TRUE(isTransliteratorAvailable(c.kind));
    EXPECT_EQ(transliterate(c.text, c.kind), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Transliterations,
    testing::Values(
        TransliterationCase{TransliterationKind::anyToLatin, "नमस्ते", "namastē"},
        TransliterationCase{TransliterationKind::anyToLatin, "Привет", "Privet"},
        TransliterationCase{TransliterationKind::anyToLatin, "안녕하세요", "annyeonghaseyo"},
        TransliterationCase{TransliterationKind::anyToLatin, "hello", "hello"},
        TransliterationCase{TransliterationKind::stripDiacritics, "namastē", "namaste"},
        TransliterationCase{TransliterationKind::stripDiacritics, "Crème Brûlée", "Creme Brulee"},
        TransliterationCase{TransliterationKind::hanToLatin, "中文", "zhōng wén"},
        TransliterationCase{TransliterationKind::kanaToLatin, "ひらがな", "hiragana"},
        TransliterationCase{TransliterationKind::anyToLatin, "", ""}));

// The in-place form changes one UTF-16 string twice, so the order of the calls matters: marks are
// stripped from the Latin text. The apostrophe in the result is not a diacritic and stays.
TEST(Transliteration, DevanagariToPlainLatinAndInPlace) {
    EXPECT_EQ(stripDiacritics(toLatin("नमस्ते")), "namaste");
    icu::UnicodeString text = toUnicode("धन्यवाद");
    transliterateInPlace(text, TransliterationKind::anyToLatin);
    transliterateInPlace(text, TransliterationKind::stripDiacritics);
    EXPECT_EQ(toUtf8(text), "dhan'yavada");
}

TEST(Transliteration, IsSafeFromSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread can write to its own
    // element without a lock.
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the
        // reference to the counters holds because the threads are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                // A mismatch adds 1, so the counter ends as the number of wrong rounds out of 100.
                failures[t] += toLatin("नमस्ते दुनिया") != "namastē duniyā";
            }
        });
    }
    // All threads must have ended before the counters are read.
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
}

}  // namespace
}  // namespace dovren::core
