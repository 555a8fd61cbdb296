#include "pipeline/SentenceBoundaries.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/TextCase.h"
#include "core/TextRange.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"

namespace dovren::pipeline {

namespace {

constexpr auto kQuestionWords = std::to_array<std::string_view>(
    {"how", "what", "when", "where", "which", "who", "whom", "whose", "why"});

// A question word with "is" or "are" run into it.
constexpr auto kQuestionContractions = std::to_array<std::string_view>(
    {"how's", "what's", "what're", "when's", "where's", "where're", "who's", "who're", "why's"});

// Auxiliaries that ask a question before any subject ("is the meeting", "can this wait").
constexpr auto kAskingAuxiliaries = std::to_array<std::string_view>(
    {"are",  "aren't",  "can",  "can't", "could",  "couldn't",  "did", "didn't",
     "does", "doesn't", "is",   "isn't", "should", "shouldn't", "was", "wasn't",
     "were", "weren't", "will", "won't", "would",  "wouldn't"});

// Auxiliaries that ask a question only before a pronoun: "do the dishes", "have a look" and "may
// the best team win" are no questions.
constexpr auto kPronounAuxiliaries =
    std::to_array<std::string_view>({"am", "do", "don't", "had", "hadn't", "has", "hasn't", "have",
                                     "haven't", "may", "might", "must", "shall"});

constexpr auto kPronounSubjects =
    std::to_array<std::string_view>({"anybody", "anyone", "everybody", "everyone", "he", "i", "it",
                                     "she", "somebody", "someone", "there", "they", "we", "you"});

constexpr auto kNounPhraseOpeners =
    std::to_array<std::string_view>({"all", "any", "her", "his", "its", "my", "our", "that", "the",
                                     "their", "these", "this", "those", "your"});

// Subjects that open a new clause: "we will", "they can".
constexpr auto kClauseSubjects =
    std::to_array<std::string_view>({"he", "i", "she", "they", "we", "you"});

constexpr auto kSubjectContractions = std::to_array<std::string_view>(
    {"he'll", "he's", "i'd", "i'll", "i'm", "i've", "she'll", "she's", "they'll", "they're",
     "they've", "we'll", "we're", "we've", "you'll", "you're", "you've"});

// Auxiliaries that open a question in the middle of a run of words ("the report | can you").
constexpr auto kQuestionOpeningAuxiliaries = std::to_array<std::string_view>(
    {"can", "could", "did", "do", "does", "should", "shall", "will", "would"});

// Words after which a subject continues the sentence: conjunctions, relative and question words,
// and verbs and adjectives that take a clause ("I think we", "I'm sure you").
constexpr auto kClauseIntroducers = std::to_array<std::string_view>(
    {"after",   "afraid",   "although", "and",     "as",       "because", "before",  "believe",
     "bet",     "but",      "even",     "feel",    "felt",     "glad",    "guess",   "heard",
     "hope",    "how",      "if",       "just",    "knew",     "know",    "knows",   "like",
     "mean",    "meant",    "noticed",  "now",     "once",     "or",      "realise", "realised",
     "realize", "realized", "said",     "saw",     "say",      "says",    "see",     "seem",
     "seems",   "since",    "so",       "sorry",   "suppose",  "sure",    "tell",    "than",
     "that",    "then",     "think",    "thought", "though",   "till",    "told",    "unless",
     "until",   "what",     "whatever", "when",    "whenever", "where",   "whereas", "wherever",
     "whether", "which",    "while",    "who",     "whoever",  "whom",    "whose",   "why",
     "wish",    "wonder"});

// Verbs whose object a clause follows: "I told him | we are late" is one sentence.
constexpr auto kTellingVerbs = std::to_array<std::string_view>(
    {"assure", "assured", "promise", "promised", "remind", "reminded", "show", "showed", "tell",
     "telling", "tells", "told", "warn", "warned"});

// Words that open a clause that the main clause follows: "when I get home | I will call".
constexpr auto kSubordinators = std::to_array<std::string_view>(
    {"after", "although", "as", "because", "before", "if", "once", "since", "though", "unless",
     "until", "when", "whenever", "whereas", "while"});

// Words that close a thought when a new subject follows: "sounds good | we can start".
constexpr auto kClosingWords = std::to_array<std::string_view>(
    {"alright", "fine", "good", "great", "ok", "okay", "perfect", "thanks", "yeah", "yes"});

constexpr auto kSentenceAdverbs = std::to_array<std::string_view>({"however", "therefore"});

// Words that a clause without "that" often completes: "there's no way we can", "is there
// anything we can do". Words of time ("day", "week", "time") end sentences as often ("have a
// nice day | we will") and are left out.
constexpr auto kClauseHeads = std::to_array<std::string_view>(
    {"all",        "anybody", "anyone",    "anything", "chance",      "everybody",  "everyone",
     "everything", "fact",    "feeling",   "hope",     "idea",        "impression", "moment",
     "nobody",     "nothing", "one",       "place",    "possibility", "reason",     "sign",
     "somebody",   "someone", "something", "thing",    "things",      "way"});

bool isOneOf(std::string_view word, const auto& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// A finite auxiliary or modal verb: after a subject, it makes the subject open a clause.
bool isAuxiliary(std::string_view word) {
    return isOneOf(word, kAskingAuxiliaries) || isOneOf(word, kPronounAuxiliaries);
}

// The word lower-cased, with the punctuation around it trimmed and a typographic apostrophe
// written as "'".
std::string key(std::string_view word) {
    return core::replaceAll(core::foldCase(core::trimPunctuation(word)), "\xE2\x80\x99", "'");
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<core::TextRange> wordRanges(std::string_view text) {
    std::vector<core::TextRange> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        if (i > begin) {
            words.push_back({begin, i});
        }
    }
    return words;
}

// Whether the sentence of words [first, end) opens as a question.
bool questionFrom(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    const auto word = [&](std::size_t i) {
        return first + i < end ? std::string_view(words[first + i]) : std::string_view();
    };
    const auto opening = word(0);
    if (isOneOf(opening, kQuestionContractions)) {
        return true;
    }
    if (isOneOf(opening, kQuestionWords)) {
        const auto next = word(1);
        if (next.empty() || next == "about" || (opening == "why" && next == "not") ||
            (opening == "how" && next == "come") || (opening == "what" && next == "if")) {
            return true;
        }
        // "what time is it", "how many people are coming"; "when I get home" is a clause.
        for (std::size_t i = 1; i <= 3 && !word(i).empty(); ++i) {
            if (isOneOf(word(i), kPronounSubjects)) {
                return false;
            }
            if (isAuxiliary(word(i))) {
                return !(opening == "which" && word(i + 1) == "why");
            }
        }
        return false;
    }
    const auto subject = word(1);
    if (isOneOf(opening, kAskingAuxiliaries)) {
        return isOneOf(subject, kPronounSubjects) || isOneOf(subject, kNounPhraseOpeners);
    }
    return isOneOf(opening, kPronounAuxiliaries) && isOneOf(subject, kPronounSubjects);
}

// A question word whose auxiliary comes before the subject: "what time should we", "where did
// you". Inside a run of words, "who", "whose" and "which" more often open a relative clause
// ("a man who was there", "which is why").
bool asksWithInversion(const std::vector<std::string>& words, std::size_t first) {
    static constexpr auto kAskingWords =
        std::to_array<std::string_view>({"how", "what", "when", "where", "why"});
    if (!isOneOf(words[first], kAskingWords)) {
        return false;
    }
    for (std::size_t i = first + 1; i + 1 < words.size() && i <= first + 3; ++i) {
        if (isOneOf(words[i], kPronounSubjects)) {
            return false;
        }
        if (isAuxiliary(words[i])) {
            return isOneOf(words[i + 1], kPronounSubjects) ||
                   isOneOf(words[i + 1], kNounPhraseOpeners);
        }
    }
    return false;
}

// Whether words [begin, end) hold a subject or a finite verb, as a sentence does, or close a
// thought ("thanks for the update").
bool holdsClause(const std::vector<std::string>& words, std::size_t begin, std::size_t end) {
    return std::any_of(words.begin() + std::ptrdiff_t(begin), words.begin() + std::ptrdiff_t(end),
                       [](const std::string& word) {
                           return isAuxiliary(word) || word == "it" ||
                                  isOneOf(word, kClauseSubjects) ||
                                  isOneOf(word, kSubjectContractions) ||
                                  isOneOf(word, kClosingWords);
                       });
}

// Whether a new sentence starts at word `next` of the text, the current one starting at word
// `begin`. When in doubt it does not: a missing full stop costs less than a wrong one.
bool startsSentence(const std::vector<std::string>& words, std::size_t begin, std::size_t next) {
    const auto word = [&](std::size_t i) {
        return i < words.size() ? std::string_view(words[i]) : std::string_view();
    };
    const auto last = word(next - 1);
    const auto first = word(next);
    if (next - begin < 3 || next + 1 >= words.size() || isOneOf(last, kClauseIntroducers) ||
        isOneOf(last, kClauseHeads) || isAuxiliary(last)) {
        return false;
    }
    if (isOneOf(last, kClosingWords) && isOneOf(first, kClauseSubjects)) {
        return true;
    }
    // A subject and verb after words that hold no clause yet complete them: "to be honest | I
    // don't know", "one of the best films | I have seen".
    const bool opensClause = holdsClause(words, begin, next) &&
                             !isOneOf(word(begin), kSubordinators) &&
                             !isOneOf(word(next - 2), kTellingVerbs) &&
                             (isOneOf(first, kSubjectContractions) ||
                              (isOneOf(first, kClauseSubjects) && isAuxiliary(word(next + 1))));
    // "how much money | do you need" is one question.
    const bool asks =
        (isOneOf(first, kQuestionOpeningAuxiliaries) && isOneOf(word(next + 1), kClauseSubjects) &&
         !isOneOf(word(begin), kQuestionWords)) ||
        asksWithInversion(words, next);
    const bool turns =
        isOneOf(first, kSentenceAdverbs) && isOneOf(word(next + 1), kPronounSubjects);
    return opensClause || asks || turns;
}

}  // namespace

bool opensQuestion(std::string_view sentence) {
    std::vector<std::string> words;
    for (const auto& range : wordRanges(sentence)) {
        words.push_back(key(range.of(sentence)));
        if (words.size() == 5) {
            break;
        }
    }
    return !words.empty() && questionFrom(words, 0, words.size());
}

bool lastSentenceOpensQuestion(std::string_view text) {
    for (std::size_t i = text.size(); i > 0; --i) {
        const char c = text[i - 1];
        const bool endsSentence =
            c == '\n' || c == '\r' ||
            (isBlank(c) && i > 1 &&
             std::string_view(".!?").find(text[i - 2]) != std::string_view::npos);
        if (endsSentence) {
            return opensQuestion(text.substr(i));
        }
    }
    return opensQuestion(text);
}

std::string markSentenceBoundaries(std::string_view text) {
    const auto ranges = wordRanges(text);
    const bool punctuated = std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
        const char last = text[range.end - 1];
        return last == '.' || last == '!' || last == '?';
    });
    if (ranges.size() < 4 || punctuated || text.find_first_of("\r\n") != std::string_view::npos) {
        return std::string(text);
    }
    std::vector<std::string> words;
    for (const auto& range : ranges) {
        words.push_back(key(range.of(text)));
    }
    std::vector<core::TextEdit> edits;
    std::size_t sentenceBegin = 0;
    for (std::size_t next = 1; next < words.size(); ++next) {
        if (!startsSentence(words, sentenceBegin, next)) {
            continue;
        }
        // A comma, colon or semicolon that ends the sentence gives way to the mark.
        core::TextRange end{ranges[next - 1].end, ranges[next - 1].end};
        if (std::string_view(",;:").find(text[end.begin - 1]) != std::string_view::npos) {
            --end.begin;
        }
        edits.push_back({end, questionFrom(words, sentenceBegin, next) ? "?" : "."});
        sentenceBegin = next;
    }
    return core::applyEdits(text, std::move(edits));
}

}  // namespace dovren::pipeline
