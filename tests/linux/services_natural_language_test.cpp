/*
 * Pins down what NaturalLanguageAnalyzer returns for fixed texts: word and sentence tokens, the
 * dominant language, word classes and names. The analyzer answers with ranges into its input, so
 * texts and tagsOf cut those ranges out of the same string and the expectations can be written as
 * plain words. Language and name cases are tables run through parameterised tests, and their
 * PrintTo overloads keep the printed parameters short.
 */
#include <gtest/gtest.h>

#include "linux/NaturalLanguageAnalyzer.h"

namespace dovren::desktop {
namespace {

using platform::LexicalClass;
using platform::NameType;
using platform::TokenUnit;

// The ranges must come from this very text, since they hold positions and no characters. The
// pieces are copied, so the result does not depend on the text afterwards.
std::vector<std::string> texts(const std::string& text,
                               const std::vector<core::TextRange>& ranges) {
    std::vector<std::string> result;
    for (const auto& range : ranges) {
        result.emplace_back(range.of(text));
    }
    return result;
}

// A template so that word classes and name types share it. It returns a list of pairs and not a
// map, because order matters and a word may occur twice with different tags.
template <class Tag>
std::vector<std::pair<std::string, Tag>> tagsOf(
    const std::string& text, const std::vector<platform::TaggedToken<Tag>>& tagged) {
    std::vector<std::pair<std::string, Tag>> result;
    for (const auto& token : tagged) {
        result.emplace_back(std::string(token.range.of(text)), token.tag);
    }
    return result;
}

TEST(NaturalLanguageTokens, WordsSkipPunctuationAndKeepContractions) {
    NaturalLanguageAnalyzer analyzer;
    // The comma, the dash and the final full stop yield no token, but the apostrophe in "don't"
    // and the point in "3.5" stay inside theirs. The Hindi words must not be split at their vowel
    // signs.
    const std::string text = "Hello, world! I don't know — it costs 3.5 dollars. नमस्ते दोस्त";
    EXPECT_EQ(texts(text, analyzer.tokens(text, TokenUnit::word)),
              (std::vector<std::string>{"Hello", "world", "I", "don't", "know", "it", "costs",
                                        "3.5", "dollars", "नमस्ते", "दोस्त"}));
}

TEST(NaturalLanguageTokens, SentencesCoverTheTextAndKnowAbbreviations) {
    NaturalLanguageAnalyzer analyzer;
    // Each sentence keeps the space after it, so the pieces joined together give the input again.
    // The full stop in "Mr." ends nothing, and "Yes" counts although no punctuation closes it.
    const std::string text = "Mr. Smith arrived. Did he call? Yes";
    EXPECT_EQ(texts(text, analyzer.tokens(text, TokenUnit::sentence)),
              (std::vector<std::string>{"Mr. Smith arrived. ", "Did he call? ", "Yes"}));
    // Empty input gives no sentence at all, not one empty sentence.
    EXPECT_TRUE(analyzer.tokens("", TokenUnit::sentence).empty());
}

// An empty language means that the analyzer must decline to answer.
struct LanguageCase {
    std::string text;
    std::optional<std::string> language;
};

// Test names show the expected answer and the text's length (the texts are not all ASCII).
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.language.value_or("none") << "_" << c.text.size() << "_bytes";
}

class NaturalLanguageDominantLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(NaturalLanguageDominantLanguage, Recognises) {
    NaturalLanguageAnalyzer analyzer;
    EXPECT_EQ(analyzer.dominantLanguage(GetParam().text), GetParam().language) << GetParam().text;
}

// Script alone does not settle many of these. The Latin ones differ only in words and accents, and
// one is Hindi in Latin letters. Russian and Ukrainian share Cyrillic, Arabic and Urdu share a
// script but not all letters, and Japanese is told from Chinese by its kana. Hindi with an English
// word in it stays Hindi. No answer is expected for empty text, for digits and punctuation, or for
// two bare names without any ordinary word.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalLanguageDominantLanguage,
    testing::Values(LanguageCase{"Can you send me the report by tomorrow?", "en"},
                    LanguageCase{"hello world", "en"},
                    LanguageCase{"Je ne sais pas si elle est dans la maison avec nous.", "fr"},
                    LanguageCase{"Ich weiß nicht, ob sie mit uns nach Hause kommt.", "de"},
                    LanguageCase{"No sé si ella está en la casa con nosotros.", "es"},
                    LanguageCase{"Non so se lei è nella casa con noi.", "it"},
                    LanguageCase{"Não sei se ela está em casa com a gente.", "pt"},
                    LanguageCase{"Ik weet niet of zij met ons naar huis komt.", "nl"},
                    LanguageCase{"main abhi office ja raha hoon, tum kya kar rahe ho", "hi"},
                    LanguageCase{"मैं अभी ऑफिस जा रहा हूँ", "hi"}, LanguageCase{"मैं meeting में हूँ", "hi"},
                    LanguageCase{"Привет, как дела?", "ru"},
                    LanguageCase{"Привіт, як справи? Їжак", "uk"},
                    LanguageCase{"مرحبا كيف حالك", "ar"}, LanguageCase{"آپ کیسے ہیں؟", "ur"},
                    LanguageCase{"今日は天気がいいですね", "ja"},
                    LanguageCase{"今天天气很好", "zh"}, LanguageCase{"안녕하세요", "ko"},
                    LanguageCase{"Γεια σου κόσμε", "el"}, LanguageCase{"שלום עולם", "he"},
                    LanguageCase{"வணக்கம்", "ta"}, LanguageCase{"", std::nullopt},
                    LanguageCase{"12345 !!! 3.14", std::nullopt},
                    LanguageCase{"Kubernetes Grafana", std::nullopt}));

TEST(NaturalLanguageLexicalClasses, TagsEveryWordInOrder) {
    NaturalLanguageAnalyzer analyzer;
    // "to" occurs twice on purpose: before the verb "go" it is a particle, before "the big
    // station" a preposition. Punctuation gets no entry, while "42" counts as a word.
    const std::string text =
        "She quickly wanted to go to the big station and said 42 happy words, wow!";
    EXPECT_EQ(tagsOf(text, analyzer.lexicalClasses(text)),
              (std::vector<std::pair<std::string, LexicalClass>>{
                  {"She", LexicalClass::pronoun},
                  {"quickly", LexicalClass::adverb},
                  {"wanted", LexicalClass::verb},
                  {"to", LexicalClass::particle},
                  {"go", LexicalClass::verb},
                  {"to", LexicalClass::preposition},
                  {"the", LexicalClass::determiner},
                  {"big", LexicalClass::adjective},
                  {"station", LexicalClass::noun},
                  {"and", LexicalClass::conjunction},
                  {"said", LexicalClass::verb},
                  {"42", LexicalClass::number},
                  {"happy", LexicalClass::adjective},
                  {"words", LexicalClass::noun},
                  {"wow", LexicalClass::interjection},
              }));
}

TEST(NaturalLanguageLexicalClasses, InflectionsSuffixesAndOtherScripts) {
    NaturalLanguageAnalyzer analyzer;
    // Cutting off -ed or -ing is not enough for the first three: it leaves "stopp", "mak" and
    // "tri" instead of stop, make and try. A number written out gets the same class as digits, and
    // the Hindi word is tagged otherWord rather than left out.
    const std::string text = "stopped making tried dangerous happiness twenty दोस्त";
    EXPECT_EQ(tagsOf(text, analyzer.lexicalClasses(text)),
              (std::vector<std::pair<std::string, LexicalClass>>{
                  {"stopped", LexicalClass::verb},
                  {"making", LexicalClass::verb},
                  {"tried", LexicalClass::verb},
                  {"dangerous", LexicalClass::adjective},
                  {"happiness", LexicalClass::noun},
                  {"twenty", LexicalClass::number},
                  {"दोस्त", LexicalClass::otherWord},
              }));
}

struct NameCase {
    std::string text;
    std::vector<std::pair<std::string, NameType>> names;  // only the words tagged as names
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.names.size() << "_names_in_" << c.text.size() << "_bytes";
}

class NaturalLanguageNames : public testing::TestWithParam<NameCase> {};

TEST_P(NaturalLanguageNames, TagsNames) {
    NaturalLanguageAnalyzer analyzer;
    const auto& text = GetParam().text;
    const auto tagged = analyzer.nameTypes(text);
    // Every word must have an entry, named or not. This is checked before the loop drops the
    // otherWord entries, after which a missing word would go unnoticed.
    EXPECT_EQ(tagged.size(), analyzer.tokens(text, TokenUnit::word).size());
    std::vector<std::pair<std::string, NameType>> names;
    for (const auto& [word, type] : tagsOf(text, tagged)) {
        if (type != NameType::otherWord) {
            names.emplace_back(word, type);
        }
    }
    EXPECT_EQ(names, GetParam().names) << text;
}

// Several cases come in pairs. "new" belongs to a place only directly before "york": not in "a new
// year in york", and not across the comma in "new, york". Inside the bank's name, "of" and the
// country take the organization tag. Lower-case "will" and "turkey" are ordinary words, but a
// capital in mid-sentence makes them names; the capital that opens "Will you come?" proves
// nothing. The title "dr" marks the next word as a person without being tagged itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalLanguageNames,
    testing::Values(NameCase{"i met john in london yesterday",
                             {{"john", NameType::personalName}, {"london", NameType::placeName}}},
                    NameCase{"she works at google and lives in new york",
                             {{"google", NameType::organizationName},
                              {"new", NameType::placeName},
                              {"york", NameType::placeName}}},
                    NameCase{"a new year in york", {{"york", NameType::placeName}}},
                    NameCase{"the bank of america called",
                             {{"bank", NameType::organizationName},
                              {"of", NameType::organizationName},
                              {"america", NameType::organizationName}}},
                    NameCase{"i will eat an apple in turkey", {}},
                    NameCase{"I asked Will about the Apple event in Turkey",
                             {{"Will", NameType::personalName},
                              {"Apple", NameType::organizationName},
                              {"Turkey", NameType::placeName}}},
                    NameCase{"Will you come?", {}},
                    NameCase{"call dr smith today", {{"smith", NameType::personalName}}},
                    NameCase{"I saw Sarah Connor and rahul",
                             {{"Sarah", NameType::personalName},
                              {"Connor", NameType::personalName},
                              {"rahul", NameType::personalName}}},
                    NameCase{"new, york", {{"york", NameType::placeName}}}, NameCase{"", {}}));

}  // namespace
}  // namespace dovren::desktop
