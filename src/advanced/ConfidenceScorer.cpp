/*
 * Scores transcribed text with simple heuristics and suggests replacements for single words. A
 * segment is cut into trimmed, lower-cased words whose signs are weighed as shares of the word
 * count, while words scored singly get flat adjustments instead. Suggestions combine a fixed
 * homophone table with context vocabulary that lies within a small edit distance. The tables hold
 * lower-case text, so callers lower-case a word before looking it up. The configuration is the
 * only mutable state; both scoring operations copy it once under the lock, so a concurrent
 * configure cannot mix two settings within one score.
 */
#include "advanced/ConfidenceScorer.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextEditDistance.h"
#include "core/TextGraphemes.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"

namespace dovren {

namespace {

using WordSet = std::unordered_set<std::string_view>;

// The views point at string literals, which live as long as the program. Matching is exact: "dont"
// is listed without its apostrophe and "you're" with it, so the other spellings of these two do
// not match.
const WordSet& uncertainPatterns() {
    static const WordSet words = {
        "a",       "an",      "the",     "to",     "too",    "two",      "for",     "four",
        "there",   "their",   "they're", "your",   "you're", "its",      "it's",    "than",
        "then",    "are",     "our",     "right",  "write",  "rite",     "wright",  "here",
        "hear",    "hare",    "where",   "wear",   "ware",   "which",    "witch",   "weather",
        "whether", "through", "threw",   "thru",   "new",    "knew",     "gnu",     "no",
        "know",    "by",      "buy",     "bye",    "see",    "sea",      "be",      "bee",
        "so",      "sew",     "sow",     "dont",   "wont",   "cant",     "isnt",    "wasnt",
        "werent",  "arent",   "hasnt",   "havent", "hadnt",  "shouldnt", "couldnt", "wouldnt",
        "didnt",   "doesnt",  "gonna",   "wanna",  "gotta",  "kinda",    "sorta",   "coulda",
        "shoulda", "woulda",  "musta"};
    return words;
}

// Consulted when single words are scored, not when a whole segment is. A word that is also in the
// context's vocabulary earns the vocabulary boost twice.
const WordSet& highConfidenceIndicators() {
    static const WordSet words = {
        "algorithm",     "database",       "interface",     "framework",  "implementation",
        "configuration", "authentication", "authorization", "repository", "dependency"};
    return words;
}

using HomophoneGroup = std::vector<std::string_view>;

// The array size has to follow the number of groups: too many initialisers do not compile, and too
// few leave empty groups at the end. A lookup stops at the first group holding the word, so a word
// placed in two groups would only ever yield the earlier one.
const std::array<HomophoneGroup, 35>& homophoneGroups() {
    static const std::array<HomophoneGroup, 35> groups = {{
        {"to", "too", "two"},
        {"there", "their", "they're"},
        {"your", "you're"},
        {"its", "it's"},
        {"right", "write", "rite"},
        {"here", "hear"},
        {"where", "wear", "ware"},
        {"which", "witch"},
        {"weather", "whether"},
        {"through", "threw"},
        {"new", "knew"},
        {"no", "know"},
        {"by", "buy", "bye"},
        {"see", "sea"},
        {"be", "bee"},
        {"so", "sew", "sow"},
        {"than", "then"},
        {"are", "our"},
        {"for", "four", "fore"},
        {"one", "won"},
        {"sense", "cents", "scents"},
        {"would", "wood"},
        {"wait", "weight"},
        {"week", "weak"},
        {"piece", "peace"},
        {"break", "brake"},
        {"great", "grate"},
        {"ate", "eight"},
        {"bare", "bear"},
        {"read", "red"},
        {"led", "lead"},
        {"seem", "seam"},
        {"some", "sum"},
        {"son", "sun"},
        {"way", "weigh"},
    }};
    return groups;
}

// The pieces of the text between white space (blanks and tabs; a line break does not split),
// with punctuation trimmed from both ends, empty ones dropped.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        const std::string_view word = core::trimPunctuation(text.substr(start, end - start));
        if (!word.empty()) {
            words.emplace_back(word);
        }
    };
    // Advances by whole code points, so that a white space character of several bytes is
    // recognised and none of its bytes end up in a word.
    for (std::size_t offset = 0; offset < text.size();) {
        const auto codePoint = core::codePointAt(text, offset);
        if (core::isWhitespace(codePoint.value)) {
            take(offset);
            start = offset + codePoint.size;
        }
        offset += codePoint.size;
    }
    // No white space follows the last piece, so the loop never takes it. For empty text this takes
    // an empty piece, which is dropped.
    take(text.size());
    return words;
}

// Entries are lower-cased but not split, so an entry containing a space cannot equal a word that
// was cut from a segment at white space.
std::unordered_set<std::string> loweredVocabulary(const EnhancementContext& context) {
    std::unordered_set<std::string> vocabulary;
    for (const auto& entry : context.domainContext.suggestedVocabulary) {
        vocabulary.insert(core::toLower(entry));
    }
    return vocabulary;
}

// The smaller of the value and 1, or 0 when it is negative or not a number.
float clampConfidence(float value) {
    // Written as a negated comparison because every comparison with NaN is false; testing value <
    // 0 would let NaN through, and std::min would then return it.
    if (!(value >= 0)) {
        return 0;
    }
    return std::min(value, 1.0f);
}

// The share of neighbouring pairs that are equal: "the the cat" has two pairs, one of them equal,
// which gives 0.5. Fewer than two words form no pair, and the early return also keeps the divisor
// from being zero or wrapping around.
float repetitionScore(const std::vector<std::string>& loweredWords) {
    if (loweredWords.size() < 2) {
        return 0;
    }
    std::size_t repeats = 0;
    for (std::size_t i = 1; i < loweredWords.size(); ++i) {
        repeats += loweredWords[i] == loweredWords[i - 1] ? 1 : 0;
    }
    return static_cast<float>(repeats) / static_cast<float>(loweredWords.size() - 1);
}

float adjustForSegmentCharacteristics(float confidence, const TranscriptionSegment& segment,
                                      std::size_t wordCount) {
    // Text without any words counts as short too.
    if (wordCount <= 2) {
        confidence -= 0.05f;
    }
    // Looks at the raw text because the words have already lost their outer punctuation. A single
    // mark anywhere is enough, even the point in "3.5".
    if (wordCount > 20 && segment.finalText.find_first_of(".!?") == std::string::npos) {
        confidence -= 0.1f;
    }
    if (segment.isFinal) {
        confidence += 0.05f;
    }
    return confidence;
}

}  // namespace

ConfidenceScorer& ConfidenceScorer::shared() {
    static ConfidenceScorer scorer;
    return scorer;
}

bool ConfidenceScorer::isUncertainWord(std::string_view loweredWord) {
    return uncertainPatterns().contains(loweredWord);
}

// Expects lower case, since the comparison is exact. A word in no group gives an empty list.
std::vector<std::string> ConfidenceScorer::getHomophones(std::string_view word) {
    for (const HomophoneGroup& group : homophoneGroups()) {
        if (std::find(group.begin(), group.end(), word) == group.end()) {
            continue;
        }
        std::vector<std::string> others;
        for (std::string_view member : group) {
            if (member != word) {
                others.emplace_back(member);
            }
        }
        return others;
    }
    return {};
}

// Returns a copy, so the lock is held only while copying and not during the scoring that follows.
ConfidenceScorer::ScoringConfig ConfidenceScorer::currentConfig() const {
    std::lock_guard lock(mutex_);
    return config_;
}

// The body has no co_await, so the lock is never held across a suspension.
core::Task<void> ConfidenceScorer::configure(ScoringConfig config) {
    std::lock_guard lock(mutex_);
    config_ = config;
    co_return;
}

// The parameters are taken by value so that they live in the coroutine frame, whatever happens to
// the caller's arguments while the task is pending.
core::Task<float> ConfidenceScorer::score(TranscriptionSegment segment,
                                          EnhancementContext context) {
    const ScoringConfig config = currentConfig();
    std::vector<std::string> words = wordsOf(segment.finalText);
    const std::size_t n = words.size();
    for (std::string& word : words) {
        word = core::toLower(word);
    }

    float confidence = config.baseConfidence;
    if (n > 0) {
        const auto vocabulary = loweredVocabulary(context);
        std::size_t uncertain = 0;
        std::size_t shortWords = 0;
        std::size_t expected = 0;
        for (const std::string& word : words) {
            uncertain += isUncertainWord(word) ? 1 : 0;
            shortWords += core::graphemeCount(word) <= 2 ? 1 : 0;
            expected += vocabulary.contains(word) ? 1 : 0;
        }
        const float count = static_cast<float>(n);
        confidence = confidence -
                     config.uncertainWordPenalty * static_cast<float>(uncertain) / count -
                     config.shortWordPenalty * static_cast<float>(shortWords) / count +
                     config.vocabularyBoost * static_cast<float>(expected) / count;
    }
    if (context.conversationContext.totalWords > 50) {
        confidence += config.contextBoost * 0.5f;
    }
    // Grows with the domain confidence once that exceeds 0.7: at 0.8 and the default boost it adds
    // 0.04. Exactly 0.7 adds nothing.
    if (const float domainConfidence = context.domainContext.confidence; domainConfidence > 0.7f) {
        confidence += domainConfidence * config.contextBoost * 0.5f;
    }
    confidence -= repetitionScore(words) * config.repetitionPenalty;
    confidence = adjustForSegmentCharacteristics(confidence, segment, n);
    // Clamped only here, so a penalty applied late still works on the full sum, even where the
    // boosts had pushed it above 1.
    co_return clampConfidence(confidence);
}

// Adjustments are flat per word, not shares. With the defaults and an empty vocabulary, "to"
// between two other words gets 0.8 - 0.15 - 0.05 + 0.05 = 0.65.
core::Task<std::vector<ConfidenceScorer::WordScore>> ConfidenceScorer::scoreWords(
    std::vector<std::string> words, EnhancementContext context) {
    const ScoringConfig config = currentConfig();
    const auto vocabulary = loweredVocabulary(context);
    std::vector<WordScore> scores;
    scores.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string lowered = core::toLower(words[i]);
        const bool uncertain = isUncertainWord(lowered);
        float confidence = config.baseConfidence;
        if (uncertain) {
            confidence -= config.uncertainWordPenalty;
        }
        if (core::graphemeCount(words[i]) <= 2) {
            confidence -= config.shortWordPenalty;
        }
        if (vocabulary.contains(lowered)) {
            confidence += config.vocabularyBoost;
        }
        if (highConfidenceIndicators().contains(lowered)) {
            confidence += config.vocabularyBoost;
        }
        // Rewards words with a neighbour on both sides; the first, the last and a lone word get
        // nothing.
        if (i > 0 && i + 1 < words.size()) {
            confidence += 0.05f;
        }
        // Moves the word out of the input, so everything that reads words[i] has to come before
        // this line. The size of the vector, which the loop still tests, does not change.
        scores.push_back({std::move(words[i]), clampConfidence(confidence), uncertain});
    }
    co_return scores;
}

// Homophones score a fixed 0.7, vocabulary entries 0.8 at distance 1 and 0.6 at distance 2, so a
// one-letter difference ranks above a homophone and a two-letter one below it.
core::Task<std::vector<ConfidenceScorer::WordSuggestion>> ConfidenceScorer::getSuggestions(
    std::string word, EnhancementContext context) {
    const std::string lowered = core::toLower(word);
    std::vector<WordSuggestion> suggestions;
    for (std::string& homophone : getHomophones(lowered)) {
        suggestions.push_back({std::move(homophone), 0.7f, SuggestionReason::homophone});
    }
    for (const std::string& entry : context.domainContext.suggestedVocabulary) {
        const std::size_t distance = core::boundedEditDistance(lowered, core::toLower(entry), 2);
        // Distance 0 is the word itself, apart from case, and is no replacement. The comparison
        // ignores case, but the suggestion keeps the entry's own spelling.
        if (distance == 1 || distance == 2) {
            suggestions.push_back(
                {entry, 1.0f - 0.2f * static_cast<float>(distance), SuggestionReason::similar});
        }
    }
    // Stable, so equal scores keep the order of the homophone group or of the vocabulary. Cutting
    // to the maximum has to wait until after the sort, or a strong entry late in the vocabulary
    // could be lost.
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const WordSuggestion& a, const WordSuggestion& b) {
                         return a.confidence > b.confidence;
                     });
    if (suggestions.size() > maxSuggestions) {
        suggestions.resize(maxSuggestions);
    }
    co_return suggestions;
}

}  // namespace dovren
