#include "pipeline/SmartTextEnhancer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "pipeline/CourseCorrectionWords.h"
#include "pipeline/FillerRemover.h"
#include "pipeline/GrammarEngine.h"

namespace dovren {

namespace {

using WordSet = std::unordered_set<std::string_view>;

const WordSet& sentenceStarters() {
    static const WordSet words = {
        "i",      "you",    "we",           "they",    "he",           "she",         "it",
        "the",    "this",   "that",         "there",   "but",          "however",     "although",
        "though", "while",  "when",         "if",      "unless",       "so",          "therefore",
        "thus",   "hence",  "consequently", "also",    "additionally", "furthermore", "moreover",
        "first",  "second", "third",        "finally", "lastly",       "next",        "then",
        "let",    "let's",  "please",       "maybe",   "perhaps",      "what",        "why",
        "how",    "where",  "who",          "which",   "my",           "our",         "your",
        "his",    "her",    "their",
    };
    return words;
}

const WordSet& thoughtEnders() {
    static const WordSet words = {"right",  "okay", "yes",      "no",     "yeah",
                                  "sure",   "fine", "good",     "great",  "thanks",
                                  "please", "done", "finished", "agreed", "alright"};
    return words;
}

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

const WordSet& questionWords() {
    static const WordSet words = {"what", "when",  "where", "why", "how",
                                  "who",  "which", "whose", "whom"};
    return words;
}

const WordSet& properNouns() {
    static const WordSet words = {
        "monday",    "tuesday",      "wednesday",  "thursday",  "friday",   "saturday", "sunday",
        "january",   "february",     "march",      "april",     "may",      "june",     "july",
        "august",    "september",    "october",    "november",  "december", "google",   "apple",
        "microsoft", "amazon",       "facebook",   "meta",      "twitter",  "iphone",   "ipad",
        "macbook",   "imac",         "airpods",    "android",   "windows",  "linux",    "macos",
        "ios",       "javascript",   "typescript", "python",    "swift",    "kotlin",   "java",
        "rust",      "golang",       "react",      "angular",   "vue",      "node",     "express",
        "django",    "flask",        "english",    "spanish",   "french",   "german",   "chinese",
        "japanese",  "american",     "british",    "european",  "asian",    "african",  "christmas",
        "easter",    "thanksgiving", "halloween",  "valentine",
    };
    return words;
}

// The sentence-boundary step's own lists.
constexpr auto kContrastWords =
    std::to_array<std::string_view>({"but", "however", "although", "so", "therefore"});
constexpr auto kSubjectPronouns = std::to_array<std::string_view>({"i", "you", "we"});
constexpr auto kJoiningWords = std::to_array<std::string_view>(
    {"and", "or", "but", "that", "if", "when", "while", "because", "so"});
constexpr auto kQuestionOpeners =
    std::to_array<std::string_view>({"what", "why", "how", "where", "who", "when"});

// The comma step's phrases and words.
constexpr auto kIntroductoryPhrases = std::to_array<std::string_view>({
    "in my opinion",     "in fact",          "for example",  "for instance",
    "on the other hand", "on the contrary",  "in addition",  "as a result",
    "in other words",    "in conclusion",    "first of all", "last but not least",
    "by the way",        "to be honest",     "to be fair",   "to be clear",
    "in general",        "in particular",    "in summary",   "at first",
    "at last",           "at the same time", "after all",    "above all",
    "all in all",
});
constexpr auto kCoordinatingWords = std::to_array<std::string_view>({"but", "yet", "so"});

bool isOneOf(std::string_view word, const auto& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool isSentenceEnd(char c) {
    return c == '.' || c == '!' || c == '?';
}

bool endsWithSentenceEnd(std::string_view text) {
    return !text.empty() && isSentenceEnd(text.back());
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

// The question patterns confident enough to decide.
const core::Regex& anyQuestionPattern() {
    static const core::Regex regex = [] {
        std::vector<const core::Regex*> confident;
        for (const auto& pattern : SmartTextEnhancer::compiledQuestionPatterns()) {
            if (pattern.confidence >= SmartTextEnhancer::questionConfidence) {
                confident.push_back(&pattern.regex);
            }
        }
        return anyOf(confident);
    }();
    return regex;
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

std::string punctuateSentence(std::string_view piece) {
    auto sentence = core::trimSpacesAndTabs(piece);
    if (sentence.empty()) {
        return std::string(piece);
    }
    // The recogniser's own question and exclamation marks stand.
    if (sentence.back() == '?' || sentence.back() == '!') {
        return std::string(sentence);
    }
    if (sentence.back() == '.') {
        sentence.remove_suffix(1);
    }
    const std::string lowered = core::toLower(sentence);
    const auto words = core::splitOn(lowered, " ", false);
    if (words.empty()) {
        return std::string(piece);
    }
    char mark = '.';
    if (anyQuestionPattern().contains(lowered) ||
        questionWords().contains(wordKey(words.front()))) {
        mark = '?';
    } else if (SmartTextEnhancer::isExclamation(sentence, words)) {
        mark = '!';
    }
    return std::string(sentence) + mark;
}

std::unique_ptr<SmartTextEnhancer>& sharedInstance() {
    static std::unique_ptr<SmartTextEnhancer> instance;
    return instance;
}

}  // namespace

SmartTextEnhancer::SmartTextEnhancer(FillerRemover& fillerRemover, GrammarEngine& grammarEngine)
    : fillerRemover_(fillerRemover), grammarEngine_(grammarEngine) {}

SmartTextEnhancer& SmartTextEnhancer::shared() {
    auto& instance = sharedInstance();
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
        sharedInstance() = std::make_unique<SmartTextEnhancer>(fillerRemover, grammarEngine);
    });
    return *sharedInstance();
}

core::Task<std::string> SmartTextEnhancer::enhance(std::string text, bool skipPreProcessed) const {
    if (text.empty()) {
        co_return text;
    }
    if (config_.removeFillers && !skipPreProcessed) {
        text = fillerRemover_.removeFillers(text);
    }
    if (config_.fixGrammar && !skipPreProcessed) {
        text = co_await grammarEngine_.correctGrammar(std::move(text));
    }
    text = detectSentenceBoundaries(text);
    if (config_.addPunctuation) {
        text = addSmartPunctuation(text);
    }
    if (config_.addCommas) {
        text = addSmartCommas(text);
    }
    if (config_.fixCapitalization) {
        text = fixCapitalization(text);
    }
    co_return finalCleanup(text);
}

std::string SmartTextEnhancer::detectSentenceBoundaries(std::string_view text) {
    const auto words = core::splitOn(text, " ", false);
    if (words.size() < 4) {
        return std::string(text);
    }
    // Where the recogniser has already ended sentences, its marks stand and none is guessed.
    if (std::any_of(words.begin(), words.end(),
                    [](const std::string& word) { return endsWithSentenceEnd(word); })) {
        return core::join(words, " ");
    }
    std::vector<std::string> sentences;
    std::vector<std::string> current;
    for (std::size_t i = 0; i < words.size(); ++i) {
        current.push_back(words[i]);
        const std::size_t n = current.size();
        // Every closed sentence has three words or more, and the last two words of the text
        // always stay in the final sentence.
        if (n < 3 || i + 3 > words.size()) {
            continue;
        }
        const std::string key = wordKey(words[i]);
        const std::string next = wordKey(words[i + 1]);
        const bool breakHere =
            (n >= 4 && isOneOf(next, kContrastWords)) ||
            (thoughtEnders().contains(key) && sentenceStarters().contains(next)) ||
            (n >= 5 && isOneOf(next, kSubjectPronouns) && !isOneOf(key, kJoiningWords)) ||
            (n >= 4 && isOneOf(next, kQuestionOpeners));
        if (breakHere) {
            std::string sentence = core::join(current, " ");
            if (!endsWithSentenceEnd(sentence)) {
                sentence.push_back('.');
            }
            sentences.push_back(std::move(sentence));
            current.clear();
        }
    }
    if (!current.empty()) {
        sentences.push_back(core::join(current, " "));
    }
    return core::join(sentences, " ");
}

std::string SmartTextEnhancer::addSmartPunctuation(std::string_view text) {
    std::vector<std::string> sentences;
    for (const auto piece : splitSentences(text)) {
        sentences.push_back(punctuateSentence(piece));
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
    if (pipeline::mentionsWord(folded, "which")) {
        changed = compiledWhichCommaRegex().applyInPlace(unicode) || changed;
    }
    return changed ? core::toUtf8(unicode) : std::string(text);
}

std::string SmartTextEnhancer::fixCapitalization(std::string_view text) {
    auto pieces = core::splitOn(text, " ", true);
    bool capitalizeNext = true;
    for (auto& piece : pieces) {
        if (piece.empty()) {
            continue;  // the flag carries on to the next piece
        }
        if (capitalizeNext && core::startsWithLetter(piece)) {
            piece = core::capitalizeFirst(piece);
        }
        const std::string lowered = core::toLower(piece);
        if (lowered == "i" || lowered.starts_with("i'")) {
            piece[0] = 'I';
        }
        if (properNouns().contains(wordKey(piece))) {
            const auto name = core::trimPunctuation(piece);
            const auto before = static_cast<std::size_t>(name.data() - piece.data());
            piece = piece.substr(0, before) + core::capitalizeWords(name) +
                    piece.substr(before + name.size());
        }
        capitalizeNext = endsWithSentenceEnd(piece);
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
    if (!result.empty() && !endsWithSentenceEnd(result)) {
        result.push_back('.');
    }
    return result;
}

const std::vector<SmartTextEnhancer::QuestionPattern>&
SmartTextEnhancer::compiledQuestionPatterns() {
    static const auto patterns = [] {
        const std::pair<const char*, float> rows[] = {
            {R"(\bwhat (is|are|was|were|do|does|did|would|could|should|will)\b)", 0.95f},
            {R"(\bwhen (is|are|was|were|do|does|did|would|could|should|will)\b)", 0.95f},
            {R"(\bwhere (is|are|was|were|do|does|did|would|could|should|will)\b)", 0.95f},
            {R"(\bwhy (is|are|was|were|do|does|did|would|could|should|will)\b)", 0.95f},
            {R"(\bhow (is|are|was|were|do|does|did|would|could|should|will|can|many|much|long|far|often)\b)",
             0.95f},
            {R"(\bwho (is|are|was|were|would|could|should|will)\b)", 0.95f},
            {R"(\bwhich (is|are|was|were|one|do|does)\b)", 0.9f},
            {R"(\b(can|could|would|should|will|shall|may|might) (you|I|we|they|he|she|it)\b)",
             0.9f},
            {R"(\b(is|are|was|were) (this|that|it|there|he|she)\b(?!.*\bthat\b))", 0.8f},
            {R"(\b(do|does|did) (you|I|we|they|he|she|it)\b)", 0.85f},
            {R"(\b(have|has|had) (you|I|we|they|he|she|it)\b(?!.*\balready\b))", 0.8f},
            {R"(\bisn't (it|that|this|he|she)\b)", 0.9f},
            {R"(\baren't (you|we|they)\b)", 0.9f},
            {R"(\bwasn't (it|that|this|he|she)\b)", 0.9f},
            {R"(\bweren't (you|we|they)\b)", 0.9f},
            {R"(\bdon't you\b)", 0.85f},
            {R"(\bdoesn't (it|he|she|that)\b)", 0.85f},
            {R"(\bdidn't (you|I|we|they|he|she|it)\b)", 0.85f},
            {R"(\bwouldn't (you|it)\b)", 0.85f},
            {R"(\bcouldn't (you|I|we)\b)", 0.85f},
            {R"(\bshouldn't (you|I|we)\b)", 0.85f},
            {R"(\bright\b$)", 0.7f},
            {R"(\bokay\b$)", 0.6f},
            {R"(\byes\b$)", 0.5f},
        };
        std::vector<QuestionPattern> compiled;
        for (const auto& [pattern, confidence] : rows) {
            core::Regex regex(pattern, core::RegexFlags::caseInsensitive);
            if (regex.isValid()) {
                compiled.push_back({std::move(regex), confidence});
            }
        }
        return compiled;
    }();
    return patterns;
}

const std::vector<core::Regex>& SmartTextEnhancer::compiledExclamatoryPatterns() {
    static const auto patterns = [] {
        const char* rows[] = {
            R"(\bwow\b)",         R"(\bamazing\b)",   R"(\bincredible\b)", R"(\bfantastic\b)",
            R"(\bwonderful\b)",   R"(\bbrilliant\b)", R"(\bperfect\b)",    R"(\bexcellent\b)",
            R"(\bawesome\b)",     R"(\bgreat job\b)", R"(\bwell done\b)",  R"(\bcongratulations\b)",
            R"(\bcongrats\b)",    R"(\boh my\b)",     R"(\boh no\b)",      R"(\bno way\b)",
            R"(\byes\b(?!.*\?))", R"(\bfinally\b)",   R"(\bat last\b)",
        };
        std::vector<core::Regex> compiled;
        for (const char* pattern : rows) {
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
            rules.push_back({"(?i)^(" + core::escapePattern(phrase) + R"()\s+(?!,))", "$1, "});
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
                                 R"()\s+(I|you|we|they|he|she|it|the|this|that|there)\b)",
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
            "fortunately",  "honestly",  "frankly",      "personally",  "actually",
            "basically",    "first",     "second",       "third",       "finally",
            "lastly",       "yes",       "no",           "well",        "okay",
            "ok",           "sure",      "right",
        };
        std::string alternation;
        for (const char* word : words) {
            alternation += (alternation.empty() ? "" : "|") + core::escapePattern(word);
        }
        return core::RegexTable(std::vector<core::RegexRule>{
            {R"((?i)(^|[.!?]\s+)()" + alternation + R"()\s+(?!,))", "$1$2, "}});
    }();
    return table;
}

const core::RegexTable& SmartTextEnhancer::compiledWhichCommaRegex() {
    static const core::RegexTable table(
        std::vector<core::RegexRule>{{R"((?i)([a-z])\s+(which)\s+)", "$1, $2 "}});
    return table;
}

}  // namespace dovren
