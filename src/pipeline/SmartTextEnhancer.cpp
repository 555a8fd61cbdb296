#include "pipeline/SmartTextEnhancer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "pipeline/Abbreviations.h"
#include "pipeline/CourseCorrectionWords.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"
#include "pipeline/NamesThatAreWords.h"
#include "pipeline/SentenceBoundaries.h"
#include "pipeline/SentenceWords.h"

namespace dovren {

namespace {

using WordSet = std::unordered_set<std::string_view>;

const WordSet& exclamatoryWords() {
    static const WordSet words = {
        "sure",        "okay",       "ok",
        "great",       "wow",        "yes",
        "no",          "yeah",       "yep",
        "nope",        "nice",       "cool",
        "awesome",     "perfect",    "excellent",
        "amazing",     "fantastic",  "wonderful",
        "incredible",  "brilliant",  "superb",
        "outstanding", "alright",    "right",
        "exactly",     "absolutely", "definitely",
        "certainly",   "fine",       "good",
        "done",        "agreed",     "thanks",
        "please",      "hello",      "hi",
        "hey",         "bye",        "goodbye",
        "welcome",     "sorry",      "oops",
        "wait",        "stop",       "go",
        "come",        "look",       "listen",
        "watch",       "careful",    "congratulations",
        "congrats",    "cheers",     "bravo",
        "hurray",      "yay",
    };
    return words;
}

// Names that are no common word in lower case, each as it is written. Names that are ("apple",
// "windows", "rust", "python") are written as names where the words around them show it.
const std::unordered_map<std::string_view, std::string_view>& properNouns() {
    static const std::unordered_map<std::string_view, std::string_view> names = {
        {"monday", "Monday"},
        {"tuesday", "Tuesday"},
        {"wednesday", "Wednesday"},
        {"thursday", "Thursday"},
        {"friday", "Friday"},
        {"saturday", "Saturday"},
        {"sunday", "Sunday"},
        {"january", "January"},
        {"february", "February"},
        {"april", "April"},
        {"june", "June"},
        {"july", "July"},
        {"september", "September"},
        {"october", "October"},
        {"november", "November"},
        {"december", "December"},
        {"google", "Google"},
        {"microsoft", "Microsoft"},
        {"amazon", "Amazon"},
        {"twitter", "Twitter"},
        {"vue", "Vue"},
        {"facebook", "Facebook"},
        {"iphone", "iPhone"},
        {"ipad", "iPad"},
        {"macbook", "MacBook"},
        {"imac", "iMac"},
        {"airpods", "AirPods"},
        {"linux", "Linux"},
        {"macos", "macOS"},
        {"ios", "iOS"},
        {"javascript", "JavaScript"},
        {"typescript", "TypeScript"},
        {"kotlin", "Kotlin"},
        {"golang", "Golang"},
        {"django", "Django"},
        {"english", "English"},
        {"spanish", "Spanish"},
        {"french", "French"},
        {"german", "German"},
        {"chinese", "Chinese"},
        {"japanese", "Japanese"},
        {"american", "American"},
        {"british", "British"},
        {"european", "European"},
        {"asian", "Asian"},
        {"african", "African"},
        {"christmas", "Christmas"},
        {"easter", "Easter"},
        {"thanksgiving", "Thanksgiving"},
        {"halloween", "Halloween"},
    };
    return names;
}

// Months that are also common words ("you may", "we march", "an august body"): names only in a
// date ("in May", "on March 3rd", "May 5, 2024").
const WordSet& monthsThatAreWords() {
    static const WordSet words = {"may", "march", "august"};
    return words;
}

const WordSet& wordsBeforeAMonth() {
    static const WordSet words = {
        "in",   "on",     "of",    "since",   "until",      "till",   "by",
        "from", "during", "early", "late",    "mid",        "last",   "next",
        "this", "every",  "each",  "through", "throughout", "before", "after",
    };
    return words;
}

// A day of the month or a year as it follows a month: "3rd", "21st", "2024", or "5" with a mark
// after it or at the end of the text ("May 5, 2024", "on May 5.").
bool isDayOrYear(std::string_view piece, bool endsText) {
    const std::string_view word = core::trimPunctuation(piece);
    std::size_t digits = 0;
    while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits])) != 0) {
        ++digits;
    }
    const std::string_view suffix = word.substr(digits);
    if (digits == 4 && suffix.empty()) {
        return true;
    }
    if (digits < 1 || digits > 2) {
        return false;
    }
    if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th") {
        return true;
    }
    return suffix.empty() && (endsText || word.size() < piece.size());
}

// The comma step's phrases and words.
using pipeline::sentence::kIntroductoryPhrases;
// Not "yet" ("not yet the time") and not "so that".
constexpr auto kCoordinatingWords = std::to_array<std::string_view>({"but", "so"});
// Introductory phrases that may also go on into the clause ("After all the trouble", "In
// addition to the report", "At first glance"), and the words that show that they do.
constexpr auto kPhrasesThatGoOn = std::to_array<std::string_view>({
    "after all",
    "at first",
    "at last",
    "in general",
    "in particular",
    "above all",
    "in addition",
    "as a result",
    "at the same time",
    "in summary",
    "in conclusion",
    "all in all",
});
constexpr std::string_view kPhraseGoesOn =
    R"((?!(?:of|to|for|with|from|the|a|an|this|that|these|those|my|your|his|her|its|our|)"
    R"(their|some|any|every|each|other|else|glance|sight|terms|cases|respects)\b))";

bool isSentenceEnd(char c) {
    return c == '.' || c == '!' || c == '?';
}

bool endsWithSentenceEnd(std::string_view text) {
    return !text.empty() && isSentenceEnd(text.back());
}

// A text that ends with a colon or a semicolon ("see page 4:") goes on after it: it gets no
// end mark.
bool endsOpen(std::string_view text) {
    return !text.empty() && (text.back() == ':' || text.back() == ';');
}

// The word lower-cased with punctuation trimmed from both ends.
std::string wordKey(std::string_view word) {
    return core::toLower(core::trimPunctuation(word));
}

// The sentences of the text: each piece ends after ".", "?" or "!" followed by a blank (the
// blank itself separates the pieces and belongs to none).
std::vector<std::string_view> splitSentences(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (isSentenceEnd(text[i]) && text[i + 1] == ' ') {
            pieces.push_back(text.substr(start, i + 1 - start));
            start = i + 2;
            ++i;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// One expression that matches where any of the patterns matches, so that a sentence is scanned
// once rather than once per pattern.
core::Regex anyOf(const std::vector<const core::Regex*>& patterns) {
    std::string alternation;
    for (const auto* pattern : patterns) {
        alternation += (alternation.empty() ? "(?:" : "|(?:") + pattern->source() + ")";
    }
    return core::Regex(alternation, core::RegexFlags::caseInsensitive);
}

const core::Regex& anyExclamatoryPattern() {
    static const core::Regex regex = [] {
        std::vector<const core::Regex*> all;
        for (const auto& pattern : SmartTextEnhancer::compiledExclamatoryPatterns()) {
            all.push_back(&pattern);
        }
        return anyOf(all);
    }();
    return regex;
}

// `rejudged`: an end mark the sentence has is the clean-up's own and is chosen again.
std::string punctuateSentence(std::string_view piece, bool rejudged) {
    auto sentence = core::trimSpacesAndTabs(piece);
    // A quoted sentence that ends inside its closing quote has its end mark.
    if (sentence.empty() || endsOpen(sentence) ||
        (!endsWithSentenceEnd(sentence) &&
         endsWithSentenceEnd(core::trimTrailingClosingQuotes(sentence)))) {
        return std::string(piece);
    }
    if (endsWithSentenceEnd(sentence)) {
        if (!rejudged) {
            return std::string(sentence);
        }
        sentence.remove_suffix(1);
    }
    const auto words = core::splitOn(core::toLower(sentence), " ", false);
    if (words.empty()) {
        return std::string(piece);
    }
    char mark = '.';
    if (pipeline::lastSentenceAsksQuestion(sentence)) {
        mark = '?';
    } else if (SmartTextEnhancer::isExclamation(sentence, words)) {
        mark = '!';
    }
    return std::string(sentence) + mark;
}

std::unique_ptr<SmartTextEnhancer>& sharedSmartTextEnhancer() {
    static std::unique_ptr<SmartTextEnhancer> instance;
    return instance;
}

// A time said before a clause whose subject is "no one" or "nobody" ends there: "we arrived at
// 3, no one was there". A full stop after "pm" already ends the sentence.
const core::RegexTable& timeBeforeClauseRegex() {
    static const core::RegexTable table(
        std::vector<core::RegexRule>{
            {R"(\b((?:at|by|around|after|before|until|till)\s+(?:\d{1,2}(?::\d{2})?)"
             R"((?:\s?(?:[ap]\.m\.|[ap]m))?|(?:one|two|three|four|five|six|seven|eight|nine|ten|)"
             R"(eleven|twelve|noon|midnight)(?:\s+o'clock)?))\s+(?=(?:no one|nobody)\s+\p{L}))",
             "$1, "}},
        core::RegexFlags::caseInsensitive);
    return table;
}

}  // namespace

SmartTextEnhancer::SmartTextEnhancer(FillerRemover& fillerRemover, GrammarEngine& grammarEngine)
    : fillerRemover_(fillerRemover), grammarEngine_(grammarEngine) {}

SmartTextEnhancer& SmartTextEnhancer::shared() {
    auto& instance = sharedSmartTextEnhancer();
    if (!instance) {
        throw std::logic_error(
            "SmartTextEnhancer::shared() used before SmartTextEnhancer::makeShared()");
    }
    return *instance;
}

SmartTextEnhancer& SmartTextEnhancer::makeShared(FillerRemover& fillerRemover,
                                                 GrammarEngine& grammarEngine) {
    static std::once_flag once;
    std::call_once(once, [&] {
        sharedSmartTextEnhancer() =
            std::make_unique<SmartTextEnhancer>(fillerRemover, grammarEngine);
    });
    return *sharedSmartTextEnhancer();
}

core::Task<std::string> SmartTextEnhancer::enhance(
    std::string text, bool skipPreProcessed,
    std::optional<pipeline::RecognisedMarks> recognised) const {
    if (text.empty()) {
        co_return text;
    }
    const auto marks = recognised.value_or(pipeline::RecognisedMarks::of(text));
    if (config_.removeFillers && !skipPreProcessed) {
        text = fillerRemover_.removeFillers(text);
    }
    if (config_.fixGrammar && !skipPreProcessed) {
        text = co_await grammarEngine_.correctGrammar(std::move(text));
    }
    text = pipeline::markSentenceBoundaries(text);
    if (config_.addPunctuation) {
        text = addSmartPunctuation(text, marks);
    }
    // Commas are guessed only where the recogniser set no marks of its own.
    if (config_.addCommas && !marks.any) {
        text = addSmartCommas(text);
    }
    if (config_.fixCapitalization) {
        text = fixCapitalization(text);
    }
    co_return finalCleanup(text);
}

std::string SmartTextEnhancer::addSmartPunctuation(std::string_view text,
                                                   const pipeline::RecognisedMarks& recognised) {
    std::vector<std::string> sentences;
    const auto pieces = splitSentences(text);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        sentences.push_back(
            punctuateSentence(pieces[i], recognised.cleanupEnded(i, pieces.size())));
    }
    return core::join(sentences, " ");
}

bool SmartTextEnhancer::isExclamation(std::string_view sentence,
                                      const std::vector<std::string>& words) {
    if ((words.size() == 1 || words.size() == 2) &&
        exclamatoryWords().contains(wordKey(words.front()))) {
        return true;
    }
    return anyExclamatoryPattern().contains(core::toLower(sentence));
}

std::string SmartTextEnhancer::addSmartCommas(std::string_view text) {
    // A table runs only when the text holds one of its words.
    const std::string folded = core::foldCase(text);
    const auto mentionsAny = [&folded](const auto& words) {
        return std::any_of(words.begin(), words.end(), [&folded](std::string_view word) {
            return pipeline::mentionsWord(folded, word);
        });
    };
    icu::UnicodeString unicode = core::toUnicode(text);
    bool changed = false;
    if (mentionsAny(kIntroductoryPhrases)) {
        changed = compiledIntroductoryPhraseRegexes().applyInPlace(unicode);
    }
    if (mentionsAny(kCoordinatingWords)) {
        changed = compiledCoordinatingRegexes().applyInPlace(unicode) || changed;
    }
    changed = compiledTransitionalRegexes().applyInPlace(unicode) || changed;
    if (pipeline::mentionsWord(folded, "no one") || pipeline::mentionsWord(folded, "nobody")) {
        changed = timeBeforeClauseRegex().applyInPlace(unicode) || changed;
    }
    return changed ? core::toUtf8(unicode) : std::string(text);
}

std::string SmartTextEnhancer::fixCapitalization(std::string_view text) {
    auto pieces = core::splitOn(text, " ", true);
    // The words without the empty pieces, for the names that their neighbours show.
    std::vector<std::string> keys;
    std::vector<bool> separated;
    for (const auto& piece : pieces) {
        if (!piece.empty()) {
            keys.push_back(wordKey(piece));
            separated.push_back(piece.back() == ',');
        }
    }
    std::vector<bool> named;
    bool capitalizeNext = true;
    std::string previousKey;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        auto& piece = pieces[i];
        if (piece.empty()) {
            continue;  // the flag carries on to the next piece
        }
        const std::string key = wordKey(piece);
        const std::size_t word = named.size();
        const auto nameShown = pipeline::nameInContext(keys, separated, named, word);
        std::size_t next = i + 1;
        while (next < pieces.size() && pieces[next].empty()) {
            ++next;
        }
        const bool isDateMonth =
            monthsThatAreWords().contains(key) &&
            (wordsBeforeAMonth().contains(previousKey) ||
             (next < pieces.size() && isDayOrYear(pieces[next], next + 1 == pieces.size())));
        previousKey = key;
        const bool capitalizedHere =
            capitalizeNext && core::startsWithLetter(piece) && !core::startsWithUppercase(piece);
        if (capitalizeNext && core::startsWithLetter(piece)) {
            piece = core::capitalizeFirst(piece);
        }
        const std::string lowered = core::toLower(piece);
        if (lowered == "i" || lowered.starts_with("i'")) {
            piece[0] = 'I';
        }
        // A name the recogniser wrote with capitals ("iPhone", "IOS") keeps them.
        const auto name = core::trimPunctuation(piece);
        const auto known = properNouns().find(key);
        if ((known != properNouns().end() || isDateMonth || nameShown) &&
            core::isAllLowercase(name)) {
            const auto before = static_cast<std::size_t>(name.data() - piece.data());
            const std::string written = known != properNouns().end() ? std::string(known->second)
                                        : nameShown                  ? std::string(*nameShown)
                                                                     : core::capitalizeFirst(name);
            piece = piece.substr(0, before) + written + piece.substr(before + name.size());
        }
        named.push_back(known != properNouns().end() || nameShown.has_value() ||
                        (pipeline::isNameThatIsAWord(key) && core::startsWithUppercase(name) &&
                         !capitalizedHere));
        // The full stop of "e.g." or "U.S." ends no sentence.
        capitalizeNext = endsWithSentenceEnd(piece) &&
                         !(piece.back() == '.' && pipeline::endsWithAbbreviation(std::string_view(
                                                      piece.data(), piece.size() - 1)));
    }
    return core::join(pieces, " ");
}

std::string SmartTextEnhancer::finalCleanup(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
        {" .", "."}, {" ,", ","}, {" !", "!"}, {" ?", "?"}, {"  ", " "}, {"..", "."},
        {"!!", "!"}, {"??", "?"}, {".!", "!"}, {".?", "?"}, {"!.", "!"}, {"?.", "?"},
    };
    std::string cleaned(text);
    for (const auto& [from, to] : kReplacements) {
        cleaned = core::replaceAll(cleaned, from, to);
    }
    std::string result(core::trimSpacesAndTabs(cleaned));
    if (!result.empty() && !endsWithSentenceEnd(core::trimTrailingClosingQuotes(result)) &&
        !endsOpen(result)) {
        result.push_back('.');
    }
    return result;
}

const std::vector<core::Regex>& SmartTextEnhancer::compiledExclamatoryPatterns() {
    static const auto patterns = [] {
        // An adjective after a determiner names a kind ("the perfect tense", "a brilliant
        // student"): it exclaims only where it stands as the judgement. The look-behinds come
        // after the word, so that they run only where it stands.
        const auto judged = [](std::string_view word) {
            const std::string written(word);
            return R"(\b)" + written +
                   R"(\b(?<!\b(?:the|a|an|this|that|its|my|your|our|their|his|her)\s)" + written +
                   ")";
        };
        const std::string rows[] = {
            R"(\bwow\b)",
            judged("amazing"),
            judged("incredible"),
            judged("fantastic"),
            judged("wonderful"),
            judged("brilliant"),
            judged("perfect"),
            judged("excellent"),
            judged("awesome"),
            R"(\bgreat job\b)",
            R"(\bwell done\b)",
            R"(\bcongratulations\b)",
            R"(\bcongrats\b)",
            R"(\boh my\b)",
            R"(\boh no\b)",
            R"(\bno way\b)",
            R"(\byes\b(?<!\b(?:and|but|or)\syes)(?!.*\?))",
            R"(\bfinally\b)",
            R"(\bat last\b)",
        };
        std::vector<core::Regex> compiled;
        for (const auto& pattern : rows) {
            core::Regex regex(pattern, core::RegexFlags::caseInsensitive);
            if (regex.isValid()) {
                compiled.push_back(std::move(regex));
            }
        }
        return compiled;
    }();
    return patterns;
}

const core::RegexTable& SmartTextEnhancer::compiledIntroductoryPhraseRegexes() {
    static const core::RegexTable table = [] {
        std::vector<core::RegexRule> rules;
        for (const auto phrase : kIntroductoryPhrases) {
            const bool mayGoOn = std::find(kPhrasesThatGoOn.begin(), kPhrasesThatGoOn.end(),
                                           phrase) != kPhrasesThatGoOn.end();
            rules.push_back({"(?i)^(" + core::escapePattern(phrase) + R"()\s+(?!,))" +
                                 std::string(mayGoOn ? kPhraseGoesOn : ""),
                             "$1, "});
        }
        return core::RegexTable(rules);
    }();
    return table;
}

const core::RegexTable& SmartTextEnhancer::compiledCoordinatingRegexes() {
    static const core::RegexTable table = [] {
        std::vector<core::RegexRule> rules;
        for (const auto word : kCoordinatingWords) {
            rules.push_back({std::string(R"((?i)([a-z])\s+()") + std::string(word) +
                                 R"()\s+(I|you|we|they|he|she|it|the|this|there)\b)",
                             "$1, $2 $3"});
        }
        return core::RegexTable(rules);
    }();
    return table;
}

const core::RegexTable& SmartTextEnhancer::compiledTransitionalRegexes() {
    // One expression for all the words: each needs its word directly at a sentence start, so
    // one pass gives what a pass per word would.
    static const core::RegexTable table = [] {
        const char* words[] = {
            "however",      "therefore", "furthermore",  "moreover",    "consequently",
            "additionally", "meanwhile", "nevertheless", "nonetheless", "otherwise",
            "indeed",       "certainly", "obviously",    "clearly",     "unfortunately",
            "fortunately",  "honestly",  "frankly",      "personally",  "first",
            "second",       "third",     "finally",      "lastly",      "yes",
            "no",           "okay",      "ok",           "sure",
        };
        std::string alternation;
        for (const char* word : words) {
            alternation += (alternation.empty() ? "" : "|") + core::escapePattern(word);
        }
        // Only before the subject of a clause: "No one came" stays. "Actually", "basically",
        // "well" and "right" get no comma: with one, the final filler step would take them for
        // fillers set off by the speaker ("Well done", "Actually the meeting is on Thursday").
        // "However you decide" says "in whatever way" and gets none either.
        return core::RegexTable(std::vector<core::RegexRule>{
            {R"((?i)(^|[.!?]\s+)()" + alternation +
                 R"()(?!(?<=however)\s+(?:i|you|we|they|he|she)\s+(?:choose|decide|feel|like|)"
                 R"(look|please|prefer|want|wish)\b))"
                 R"(\s+(?=(?:i|you|we|they|he|she|it|there|this|that|these|those|the|a|an|my|)"
                 R"(our|your|his|her|their|let's)\b))",
             "$1$2, "}});
    }();
    return table;
}

}  // namespace dovren
