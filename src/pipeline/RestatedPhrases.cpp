#include "pipeline/RestatedPhrases.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/SpokenCorrections.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"
#include "core/WordLists.h"
#include "pipeline/CourseCorrectionWords.h"

namespace dovren::pipeline {

namespace {

constexpr auto kSubjects = std::to_array<std::string_view>(
    {"he", "i", "it", "she", "that", "there", "they", "this", "we", "you"});
constexpr auto kDeterminers =
    std::to_array<std::string_view>({"a", "an", "her", "his", "my", "our", "that", "the", "their",
                                     "these", "this", "those", "your"});
constexpr auto kPrepositions =
    std::to_array<std::string_view>({"at", "by", "for", "from", "in", "on", "to", "with"});
// Words before a verb in its base form.
constexpr auto kVerbLeads =
    std::to_array<std::string_view>({"can", "could", "i'll", "let's", "might", "must", "please",
                                     "shall", "should", "to", "we'll", "will", "would", "you'll"});
// Words that follow a verb without replacing it: adverbs, degrees, times and answers.
constexpr auto kNoVerbs = std::to_array<std::string_view>(
    {"again",  "alone",    "away",    "back",   "home",      "out",       "together", "all",
     "also",   "always",   "anyway",  "better", "both",      "certainly", "even",     "fine",
     "first",  "here",     "instead", "just",   "later",     "less",      "maybe",    "more",
     "much",   "never",    "no",      "not",    "now",       "ok",        "okay",     "often",
     "pretty", "probably", "quite",   "rather", "really",    "right",     "so",       "soon",
     "still",  "sure",     "then",    "there",  "though",    "today",     "tomorrow", "tonight",
     "too",    "very",     "well",    "yes",    "yesterday", "definitely"});
// Verbs that "to" brings in where a phrase of place would stand ("to the gym actually to work
// out").
constexpr auto kCommonVerbs = std::to_array<std::string_view>(
    {"be", "buy", "call", "check", "do", "find", "get", "go", "have", "help", "make", "meet",
     "pick", "see", "take", "talk", "work"});

struct Word {
    core::TextRange range;
    std::string key;
    // A comma, colon or semicolon ends the clause after it.
    bool endsClause = false;
};

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// The words of text[begin, end); marks standing alone are no words.
std::vector<Word> wordsOf(std::string_view text, std::size_t begin, std::size_t end) {
    std::vector<Word> words;
    std::size_t i = begin;
    while (i < end) {
        while (i < end && isSpaceOrTab(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < end && !isSpaceOrTab(text[i])) {
            ++i;
        }
        const auto written = text.substr(start, i - start);
        if (i > start && !core::trimPunctuation(written).empty()) {
            const char last = written.back();
            words.push_back({{start, i},
                             core::toLower(core::trimPunctuation(written)),
                             last == ',' || last == ';' || last == ':'});
        }
    }
    return words;
}

bool endsSentence(std::string_view word) {
    const char last = word.back();
    return last == '.' || last == '!' || last == '?' || word.find('\n') != std::string_view::npos;
}

// Whether a word can be what a speaker replaces: no function word, time, number or adverb.
bool isContentWord(const Word& word) {
    return !word.key.empty() && !isFunctionWord(word.key) && !core::isOneOf(word.key, kNoVerbs) &&
           !word.key.ends_with("ly") &&
           core::spokenItemKind(word.key) == core::SpokenItemKind::none;
}

// Words after which a clause begins: "I think | it was blue".
constexpr auto kClauseLeads = std::to_array<std::string_view>(
    {"and", "because", "but", "guess", "said", "so", "that", "think", "thought"});

// A clause for a clause: the same subject and verb open both ("it was blue | it was green").
std::optional<std::size_t> restatedClause(const std::vector<Word>& before,
                                          const std::vector<Word>& after) {
    if (after.size() < 3 || !core::isOneOf(after[0].key, kSubjects)) {
        return std::nullopt;
    }
    for (std::size_t i = before.size(); i-- > 0;) {
        const bool opensClause =
            i == 0 || before[i - 1].endsClause || core::isOneOf(before[i - 1].key, kClauseLeads);
        if (before.size() - i >= 3 && before[i].key == after[0].key &&
            before[i + 1].key == after[1].key && opensClause) {
            return before[i].range.begin;
        }
    }
    return std::nullopt;
}

// A noun phrase or a phrase of place that ends the clause, for one with the same determiner or
// preposition at most four words before the marker ("the pasta | the pizza", "to marketing |
// to sales").
std::optional<std::size_t> restatedPhrase(const std::vector<Word>& before,
                                          const std::vector<Word>& after) {
    const std::size_t n = before.size();
    if (after.size() < 2 || after.size() > 4 || !isContentWord(after.back()) ||
        std::any_of(after.begin(), after.end() - 1,
                    [](const Word& word) { return word.endsClause; })) {
        return std::nullopt;
    }
    const bool nounPhrase = core::isOneOf(after[0].key, kDeterminers) && after.size() <= 3;
    const bool placePhrase = core::isOneOf(after[0].key, kPrepositions) &&
                             !(after[0].key == "to" && core::isOneOf(after[1].key, kCommonVerbs));
    if ((!nounPhrase && !placePhrase) || n < 2 || !isContentWord(before[n - 1]) ||
        before[n - 1].key == after.back().key) {
        return std::nullopt;
    }
    for (std::size_t back = 2; back <= 4 && back <= n; ++back) {
        const Word& lead = before[n - back];
        if (lead.endsClause) {
            break;
        }
        if (lead.key == after[0].key) {
            return lead.range.begin;
        }
    }
    return std::nullopt;
}

// Words after which "to" brings in a noun, not a verb ("subject to contract", "next to the
// door").
constexpr auto kNounLeads =
    std::to_array<std::string_view>({"according", "close", "compared", "due", "next", "owing",
                                     "prior", "similar", "subject", "thanks", "up"});

// A verb for a verb after a modal or "to" ("can meet | talk").
std::optional<std::size_t> restatedVerb(const std::vector<Word>& before,
                                        const std::vector<Word>& after) {
    const std::size_t n = before.size();
    if (n < 2 || !core::isOneOf(before[n - 2].key, kVerbLeads) || before[n - 2].endsClause ||
        !isContentWord(before[n - 1]) || !isContentWord(after[0]) ||
        before[n - 1].key == after[0].key) {
        return std::nullopt;
    }
    const bool nounAfterTo =
        before[n - 2].key == "to" && n >= 3 && core::isOneOf(before[n - 3].key, kNounLeads);
    if (nounAfterTo) {
        return std::nullopt;
    }
    return before[n - 1].range.begin;
}

}  // namespace

std::optional<std::string> replaceRestatedPhrase(std::string_view text, core::TextRange marker,
                                                 bool verbs) {
    // The sentence before the marker and the clause after it.
    std::size_t sentenceBegin = marker.begin;
    while (sentenceBegin > 0 && !(isSpaceOrTab(text[sentenceBegin - 1]) && sentenceBegin >= 2 &&
                                  endsSentence(text.substr(sentenceBegin - 2, 1)))) {
        if (text[sentenceBegin - 1] == '\n') {
            break;
        }
        --sentenceBegin;
    }
    auto before = wordsOf(text, sentenceBegin, marker.begin);
    std::size_t clauseEnd = marker.end;
    while (clauseEnd < text.size() && text[clauseEnd] != '\n' &&
           !((text[clauseEnd] == '.' || text[clauseEnd] == '!' || text[clauseEnd] == '?') &&
             (clauseEnd + 1 == text.size() || isSpaceOrTab(text[clauseEnd + 1])))) {
        ++clauseEnd;
    }
    auto after = wordsOf(text, marker.end, clauseEnd);
    // A marker that a comma sets off only after it ("I mean, it's fine") opens its sentence.
    if (before.empty() || after.empty()) {
        return std::nullopt;
    }
    auto from = restatedClause(before, after);
    if (!from) {
        from = restatedPhrase(before, after);
    }
    if (!from && verbs) {
        from = restatedVerb(before, after);
    }
    if (!from) {
        return std::nullopt;
    }
    std::string result(text.substr(0, *from));
    result += text.substr(after.front().range.begin);
    return result;
}

}  // namespace dovren::pipeline
