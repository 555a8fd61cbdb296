/*
 * Analyses text with Unicode script data, the tokenizer and the fixed word tables of the lexicon.
 * Language detection sorts letters by script, then either maps the winning script to a language
 * or, for Latin, scores words and letters. Word classes and names both start from the word tokens,
 * normalise them to the lexicon's spelling and return one tag per word in text order. The class
 * holds no state; the rules live in the helper functions, which nameTypes and lexicalClasses
 * share.
 */
#include "linux/NaturalLanguageAnalyzer.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <map>

#include "core/TextCase.h"
#include "core/TextTokenizer.h"
#include "core/TextUnicode.h"
#include "linux/NaturalLanguageLexicon.h"

namespace dovren::desktop {

using platform::LexicalClass;
using platform::NameType;

namespace {

UScriptCode scriptOf(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const auto script = uscript_getScript(UChar32(c), &status);
    // An ICU failure becomes the invalid code, which dominantLanguage leaves out of its count.
    return U_SUCCESS(status) ? script : USCRIPT_INVALID_CODE;
}

bool anyOf(const std::u32string& text, std::u32string_view letters) {
    return std::ranges::any_of(text, [&](char32_t c) { return letters.find(c) != letters.npos; });
}

// The language of the non-Latin script that most letters are written in, when one language
// dominates that script.
std::optional<std::string> languageOfScript(UScriptCode script, const std::u32string& letters) {
    switch (script) {
        case USCRIPT_DEVANAGARI:
            return "hi";
        case USCRIPT_BENGALI:
            return "bn";
        case USCRIPT_GURMUKHI:
            return "pa";
        case USCRIPT_GUJARATI:
            return "gu";
        case USCRIPT_ORIYA:
            return "or";
        case USCRIPT_TAMIL:
            return "ta";
        case USCRIPT_TELUGU:
            return "te";
        case USCRIPT_KANNADA:
            return "kn";
        case USCRIPT_MALAYALAM:
            return "ml";
        case USCRIPT_SINHALA:
            return "si";
        case USCRIPT_THAI:
            return "th";
        case USCRIPT_LAO:
            return "lo";
        case USCRIPT_KHMER:
            return "km";
        case USCRIPT_MYANMAR:
            return "my";
        case USCRIPT_TIBETAN:
            return "bo";
        case USCRIPT_GEORGIAN:
            return "ka";
        case USCRIPT_ARMENIAN:
            return "hy";
        case USCRIPT_HEBREW:
            return "he";
        case USCRIPT_GREEK:
            return "el";
        case USCRIPT_ETHIOPIC:
            return "am";
        case USCRIPT_HANGUL:
            return "ko";
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
            return "ja";
        // Han letters arrive here only when the text has no kana, since dominantLanguage has by
        // then moved them under Hiragana otherwise.
        case USCRIPT_HAN:
            return "zh";
        case USCRIPT_CYRILLIC:
            // One Ukrainian letter is enough to decide; Cyrillic without any of them counts as
            // Russian.
            return anyOf(letters, U"іїєґІЇЄҐ") ? "uk" : "ru";
        case USCRIPT_ARABIC:
            // The Urdu letters must be tested before the Persian ones, because Urdu also uses the
            // letters of the second set and would otherwise come out as "fa".
            if (anyOf(letters, U"ےںٹڈڑھ")) {
                return "ur";
            }
            return anyOf(letters, U"پچژگ") ? "fa" : "ar";
        default:
            return std::nullopt;
    }
}

// Scores each language with one point per common word and one per distinctive letter. "für" gives
// German 2 (the word and its "ü") and Turkish 1 (the letter alone), so the result is "de".
std::optional<std::string> latinLanguage(const std::string& text, const std::u32string& letters) {
    const auto& languages = lexicon::latinCommonWords();
    // Index i here and in the language list mean the same language, which is how the winner is
    // turned back into its code at the end.
    std::vector<int> scores(languages.size(), 0);
    for (const auto& token : core::wordTokens(text)) {
        const auto word = core::toLower(token.text);
        for (std::size_t i = 0; i < languages.size(); ++i) {
            if (std::ranges::find(languages[i].words, word) != languages[i].words.end()) {
                ++scores[i];
            }
        }
    }
    const auto& distinctive = lexicon::distinctiveLetters();
    for (char32_t c : letters) {
        // The table holds lower-case letters only, so a capital must be lowered to be found. Each
        // occurrence counts, so a letter used three times gives three points.
        auto found = distinctive.find(char32_t(u_tolower(UChar32(c))));
        if (found == distinctive.end()) {
            continue;
        }
        for (auto code : found->second) {
            for (std::size_t i = 0; i < languages.size(); ++i) {
                scores[i] += languages[i].languageCode == code ? 1 : 0;
            }
        }
    }
    // Other ties also go to the earlier entry: "la" alone scores 1 for French, Spanish and
    // Italian, and French is listed first.
    const auto best = std::ranges::max_element(scores);  // the first of equals: English
    if (*best == 0) {
        return std::nullopt;
    }
    return std::string(languages[std::size_t(best - scores.begin())].languageCode);
}

bool isCapitalized(std::string_view word) {
    return u_isupper(core::firstCodePoint(word));
}

// Plain and typographic apostrophes and hyphens may stand between letters, so "don't" passes. A
// digit or other sign rejects the word, and so does having no letter at all.
bool isLatinWord(std::string_view word) {
    bool hasLetter = false;
    for (char32_t c : core::toCodePoints(word)) {
        if (u_isalpha(UChar32(c))) {
            if (scriptOf(c) != USCRIPT_LATIN) {
                return false;
            }
            hasLetter = true;
        } else if (c != U'\'' && c != U'’' && c != U'-') {
            return false;
        }
    }
    return hasLetter;
}

// "3,000.5" is a numeral, "3rd" is not, and a lone "," fails for want of a digit. Number words
// such as "seven" get their class from the lexicon instead.
bool isNumeral(std::string_view word) {
    bool hasDigit = false;
    for (char32_t c : core::toCodePoints(word)) {
        if (u_isdigit(UChar32(c))) {
            hasDigit = true;
        } else if (c != U'.' && c != U',') {
            return false;
        }
    }
    return hasDigit;
}

// The lower-cased word with typographic apostrophes made plain.
std::string normalizedWord(std::string_view word) {
    auto lower = core::toLower(word);
    std::string plain;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        // The typographic apostrophe takes three bytes in UTF-8: this step skips two and the
        // loop's own increment the third. The lexicon spells words with the plain one, so "don’t"
        // would not be found without this.
        if (lower.compare(i, 3, "’") == 0) {
            plain += '\'';
            i += 2;
        } else {
            plain += lower[i];
        }
    }
    return plain;
}

// Strips one regular ending and asks whether a listed verb is left, trying the bare stem, the stem
// with "e" and the stem without its doubled last letter: "making" gives "mak" and then "make",
// "running" gives "runn" and then "run".
bool isInflectedVerb(const std::string& word) {
    auto isBase = [](const std::string& base) {
        return base.size() >= 2 && lexicon::isEnglishVerbBase(base);
    };
    auto withoutSuffix = [&](std::string_view suffix) -> std::optional<std::string> {
        // Leaves at least two letters of stem, so "king" is not read as "k" plus "ing".
        if (word.size() > suffix.size() + 1 && word.ends_with(suffix)) {
            return word.substr(0, word.size() - suffix.size());
        }
        return std::nullopt;
    };
    auto undoubled = [](const std::string& stem) {
        const auto n = stem.size();
        return n >= 2 && stem[n - 1] == stem[n - 2] ? stem.substr(0, n - 1) : stem;
    };
    if (auto stem = withoutSuffix("ing")) {
        return isBase(*stem) || isBase(*stem + "e") || isBase(undoubled(*stem));
    }
    // "ied" and "ies" must come before "ed", "es" and "s", or "tried" would be cut to "tri" and
    // never restored to "try".
    if (auto stem = withoutSuffix("ied")) {
        return isBase(*stem + "y");
    }
    if (auto stem = withoutSuffix("ies")) {
        return isBase(*stem + "y");
    }
    if (auto stem = withoutSuffix("ed")) {
        return isBase(*stem) || isBase(*stem + "e") || isBase(undoubled(*stem));
    }
    // Unlike the branches above, a miss here goes on to plain "s": "goes" is settled as "go", but
    // "makes" gives "mak" here and needs the next test to reach "make".
    if (auto stem = withoutSuffix("es"); stem && isBase(*stem)) {
        return true;
    }
    if (auto stem = withoutSuffix("s")) {
        return isBase(*stem);
    }
    return false;
}

std::optional<LexicalClass> classBySuffix(const std::string& word) {
    static const std::array<std::string_view, 12> adverbExceptions = {
        "family", "reply", "apply", "supply", "july", "italy",
        "fly",    "ally",  "early", "only",   "holy", "ugly"};
    static const std::array<std::string_view, 8> adjectiveLy = {
        "friendly", "lovely", "lonely", "likely", "silly", "daily", "weekly", "monthly"};
    auto endsWithAny = [&](std::initializer_list<std::string_view> suffixes) {
        return std::ranges::any_of(suffixes, [&](std::string_view suffix) {
            // Asks for at least three letters before the suffix, so "station" is a noun by "tion"
            // and "dish" is not taken for an adjective in "ish".
            return word.size() > suffix.size() + 2 && word.ends_with(suffix);
        });
    };
    // The exceptions are not adverbs and go on to the other suffixes; "family" matches none of
    // them and ends as a noun in classOfWord.
    if (word.ends_with("ly") &&
        std::ranges::find(adverbExceptions, word) == adverbExceptions.end()) {
        return std::ranges::find(adjectiveLy, word) != adjectiveLy.end() ? LexicalClass::adjective
                                                                         : LexicalClass::adverb;
    }
    if (endsWithAny(
            {"tion", "sion", "ment", "ness", "ity", "ship", "ance", "ence", "ism", "ist"})) {
        return LexicalClass::noun;
    }
    if (endsWithAny({"ous", "ful", "able", "ible", "ive", "less", "ical", "ish"})) {
        return LexicalClass::adjective;
    }
    return std::nullopt;
}

// Expects a word from normalizedWord. The order sets the priority: "open" is in both the table and
// the verb list and comes out as an adjective, and "finish" is found as a verb before its "ish"
// could make it one.
LexicalClass classOfWord(const std::string& word) {
    const auto& table = lexicon::englishWordClasses();
    if (auto found = table.find(word); found != table.end()) {
        return found->second;
    }
    if (lexicon::isEnglishVerbBase(word) || isInflectedVerb(word)) {
        return LexicalClass::verb;
    }
    return classBySuffix(word).value_or(LexicalClass::noun);
}

// Whether only white space separates two tokens.
bool onlySpaceBetween(const std::string& text, const core::TextRange& left,
                      const core::TextRange& right) {
    // Touching or overlapping ranges have no space between them. Line breaks and punctuation fail
    // the loop below, so a name of several words can't run across a comma or onto another line.
    if (right.begin <= left.end) {
        return false;
    }
    for (std::size_t i = left.end; i < right.begin; ++i) {
        if (text[i] != ' ' && text[i] != '\t') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<core::TextRange> NaturalLanguageAnalyzer::tokens(const std::string& text,
                                                             platform::TokenUnit unit) const {
    const auto found =
        unit == platform::TokenUnit::word ? core::wordTokens(text) : core::sentenceTokens(text);
    std::vector<core::TextRange> ranges;
    ranges.reserve(found.size());
    for (const auto& token : found) {
        ranges.push_back(token.range);
    }
    return ranges;
}

std::optional<std::string> NaturalLanguageAnalyzer::dominantLanguage(
    const std::string& text) const {
    // Letters and the vowel signs of Indic scripts (marks) count; digits, punctuation and
    // symbols belong to no language.
    std::map<UScriptCode, std::u32string> lettersByScript;
    for (char32_t c : core::toCodePoints(text)) {
        const auto script = scriptOf(c);
        // Dropped before counting, so a long number or a run of punctuation can't outvote the
        // letters.
        if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED &&
            script != USCRIPT_INVALID_CODE && script != USCRIPT_UNKNOWN) {
            lettersByScript[script] += c;
        }
    }
    // Japanese writes Han and kana together: kana anywhere makes the Han letters Japanese.
    if (lettersByScript.contains(USCRIPT_HIRAGANA) || lettersByScript.contains(USCRIPT_KATAKANA)) {
        // The lookups create whichever entries are missing, and the reference stays valid because
        // std::map does not move its elements. With 2 kana, 5 Han and 6 Latin letters, the merged
        // entry has 7 and wins.
        auto& kana = lettersByScript[USCRIPT_HIRAGANA];
        kana += lettersByScript[USCRIPT_KATAKANA] + lettersByScript[USCRIPT_HAN];
        lettersByScript.erase(USCRIPT_KATAKANA);
        lettersByScript.erase(USCRIPT_HAN);
    }
    // On equal counts the first entry in map order wins, which is the script with the lower ICU
    // code.
    const auto most = std::ranges::max_element(
        lettersByScript, {}, [](const auto& entry) { return entry.second.size(); });
    if (most == lettersByScript.end()) {
        return std::nullopt;
    }
    if (most->first == USCRIPT_LATIN) {
        return latinLanguage(text, most->second);
    }
    return languageOfScript(most->first, most->second);
}

std::vector<platform::TaggedToken<LexicalClass>> NaturalLanguageAnalyzer::lexicalClasses(
    const std::string& text) const {
    const auto words = core::wordTokens(text);
    std::vector<platform::TaggedToken<LexicalClass>> tagged;
    tagged.reserve(words.size());
    for (const auto& token : words) {
        LexicalClass lexicalClass = LexicalClass::otherWord;
        // Words that are neither numerals nor wholly Latin keep otherWord, so the English tables
        // are not asked about them.
        if (isNumeral(token.text)) {
            lexicalClass = LexicalClass::number;
        } else if (isLatinWord(token.text)) {
            lexicalClass = classOfWord(normalizedWord(token.text));
        }
        tagged.push_back({token.range, lexicalClass});
    }
    // "to" is a particle before a verb ("to go") and a preposition elsewhere ("to the shop").
    for (std::size_t i = 0; i < tagged.size(); ++i) {
        if (tagged[i].tag == LexicalClass::particle) {
            const bool beforeVerb =
                i + 1 < tagged.size() && tagged[i + 1].tag == LexicalClass::verb;
            tagged[i].tag = beforeVerb ? LexicalClass::particle : LexicalClass::preposition;
        }
    }
    return tagged;
}

// Walks the words once, trying at each position a lexicon name first, then a word after a title,
// then a surname after a personal name. The later two rules read the word before, so the walk has
// to go from left to right.
std::vector<platform::TaggedToken<NameType>> NaturalLanguageAnalyzer::nameTypes(
    const std::string& text) const {
    constexpr std::size_t kLongestName = 4;  // words
    const auto words = core::wordTokens(text);
    std::vector<bool> startsSentence(words.size(), false);
    {
        std::size_t w = 0;
        for (const auto& sentence : core::sentenceTokens(text)) {
            // Words and sentences are walked together, with w never moving back. The second test
            // leaves a sentence without words unmarked instead of marking the first word of the
            // next one.
            while (w < words.size() && words[w].range.begin < sentence.range.begin) {
                ++w;
            }
            if (w < words.size() && words[w].range.begin < sentence.range.end) {
                startsSentence[w] = true;
            }
        }
    }
    std::vector<std::string> lower;
    lower.reserve(words.size());
    for (const auto& token : words) {
        lower.push_back(normalizedWord(token.text));
    }

    std::vector<platform::TaggedToken<NameType>> tagged;
    tagged.reserve(words.size());
    for (const auto& token : words) {
        tagged.push_back({token.range, NameType::otherWord});
    }

    const auto& names = lexicon::names();
    std::size_t i = 0;
    while (i < words.size()) {
        std::size_t step = 1;  // words looked at
        std::string phrase;
        std::vector<std::pair<std::size_t, NameType>> candidates;
        // Grows the phrase by one word at a time, up to kLongestName. The longest names in the
        // lexicon have three words; one of more than four would never be found unless the limit
        // were raised.
        for (std::size_t n = 1; n <= kLongestName && i + n <= words.size(); ++n) {
            if (n > 1) {
                if (!onlySpaceBetween(text, words[i + n - 2].range, words[i + n - 1].range)) {
                    break;
                }
                phrase += ' ';
            }
            phrase += lower[i + n - 1];
            auto found = names.find(phrase);
            if (found == names.end()) {
                // Goes on instead of stopping, because the start of a name need not be a name:
                // "new" is not in the lexicon but "new york" is.
                continue;
            }
            // "ask Will" yields a name, while "ask will" and a sentence opening with "Will" do
            // not. For a phrase, the first word alone is tested.
            const bool plainWord =
                found->second.ambiguous && (!isCapitalized(words[i].text) || startsSentence[i]);
            if (!plainWord) {
                candidates.emplace_back(n, found->second.type);
            }
        }
        if (!candidates.empty()) {
            // Candidates were added in order of length, so the last is the longest: "mexico city"
            // gives lengths 1 and 2, and both words are tagged as one place.
            const auto [length, type] = candidates.back();  // the longest name wins
            for (std::size_t k = i; k < i + length; ++k) {
                tagged[k].tag = type;
            }
            // Jumps past the whole name, so its later words are not looked up again on their own.
            step = length;
        } else if (i > 0 && lexicon::isPersonalTitle(lower[i - 1]) && isLatinWord(words[i].text) &&
                   classOfWord(lower[i]) == LexicalClass::noun &&
                   onlySpaceBetween(text, words[i - 1].range, words[i].range) &&
                   (lexicon::isAbbreviatedTitle(lower[i - 1]) || isCapitalized(words[i].text))) {
            // "Dr smith", "Doctor Jones"; not "professor of philosophy", "the doctor says", "I
            // miss you" or "the doctor sleep".
            tagged[i].tag = NameType::personalName;
        } else if (i > 0 && tagged[i - 1].tag == NameType::personalName &&
                   isCapitalized(words[i].text) && isLatinWord(words[i].text) &&
                   !lexicon::englishWordClasses().contains(lower[i]) &&
                   onlySpaceBetween(text, words[i - 1].range, words[i].range)) {
            // The new tag serves the next word in turn, so "Anna Berg Holm" is tagged throughout.
            // A word from the class table ends the chain: in "Anna Said" the second word stays
            // untagged.
            tagged[i].tag = NameType::personalName;
        }
        i += step;
    }
    return tagged;
}

}  // namespace dovren::desktop
