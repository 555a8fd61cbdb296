#include "commands/RemovalRequest.h"

#include <algorithm>
#include <vector>

#include "commands/CommandText.h"
#include "core/WordLists.h"

namespace dovren::commands {
namespace {

using core::isOneOf;
using Words = std::vector<std::string>;

// Verbs that take something away wherever they stand; "clear" only where it opens the request
// ("make the heading clear" asks for no removal).
constexpr std::string_view kRemovalVerbs[] = {
    "erase", "delete", "remove", "scratch", "undo",  "get rid of", "strip", "drop",
    "lose",  "kill",   "ditch",  "scrap",   "trash", "eliminate",  "cut",   "do away with",
    "stop",  "quit",   "strike", "cancel",  "nix",   "dump",       "skip",  "omit"};

// Verbs that take something away with a particle, before or after their object ("take off the
// bold", "take the bold off", "turn the italics off", "leave the heading out").
constexpr std::string_view kParticleVerbs[] = {"take",  "get",  "turn", "switch", "pull",
                                               "knock", "rip",  "peel", "leave",  "throw",
                                               "toss",  "wipe", "clear"};
constexpr std::string_view kRemovalParticles[] = {"off", "out", "away"};
// How many words may stand between such a verb and its particle.
constexpr std::size_t kMaxObjectWords = 4;

// Prefixes that undo what the word they open makes, and the format words they open.
constexpr std::string_view kNegatingPrefixes[] = {"un", "de"};
constexpr std::string_view kFormatStems[] = {"bold", "italic", "bullet", "head", "title", "list"};

// Negations that apply to what follows them over articles and linking words ("no more bullets",
// "it shouldn't be a heading", "without the bold"), and the words they reach over.
constexpr std::string_view kNegations[] = {"not",       "without", "isn't",    "aren't",  "wasn't",
                                           "shouldn't", "won't",   "wouldn't", "mustn't", "can't",
                                           "cannot",    "needn't", "neither",  "nor",     "enough"};
constexpr std::string_view kNegationReach[] = {
    "the",    "a",      "an",     "any",  "as",        "be",    "being", "in",   "into",    "to",
    "so",     "have",   "having", "use",  "using",     "want",  "need",  "more", "anymore", "make",
    "making", "it",     "this",   "that", "them",      "these", "those", "its",  "my",      "our",
    "your",   "really", "even",   "ever", "formatted", "set",   "put",   "with", "of"};
// "no" reaches only over quantities and indefinite articles, and never negates an order: it
// answers before "the heading is fine" or "make it a heading".
constexpr std::string_view kNoReach[] = {"more", "need", "for", "a", "an", "any", "of"};
constexpr std::string_view kMakingVerbs[] = {"make",   "turn",   "put",     "add", "set",
                                             "format", "change", "convert", "use", "give"};
// A negated wish or order applies to all that follows it ("I don't want it as a heading", "don't
// bold it"); not a negated thought or reminder ("I don't know, make it a heading", "don't forget
// the bullets").
constexpr std::string_view kDoNegations[] = {"don't", "dont", "doesn't", "didn't"};
constexpr std::string_view kNegatedThoughts[] = {
    "know", "care", "mind", "forget",  "worry",    "understand", "remember",
    "see",  "get",  "mean", "believe", "disagree", "think"};
constexpr std::string_view kWishModifiers[] = {"really", "even", "actually"};

// What may follow the thing named when it is said to go ("the heading should go", "the bold
// formatting has to come off", "the bold and italics can go"), and the words that say it goes.
constexpr std::string_view kGoingWords[] = {"go",         "goes",        "gone",    "off",
                                            "out",        "away",        "vanish",  "disappear",
                                            "disappears", "unnecessary", "unneeded"};
constexpr std::string_view kGoingCompanions[] = {
    "should", "shall", "has",    "have",       "had",      "to",         "got",        "gotta",
    "needs",  "need",  "can",    "could",      "must",     "ought",      "will",       "would",
    "is",     "are",   "be",     "just",       "really",   "come",       "comes",      "all",
    "also",   "too",   "of",     "from",       "it",       "this",       "that",       "here",
    "there",  "now",   "please", "formatting", "format",   "text",       "points",     "point",
    "list",   "style", "font",   "type",       "entirely", "completely", "altogether", "and",
    "both",   "bold",  "italic", "italics",    "heading",  "title",      "bullet",     "bullets"};

// Words that name what something becomes ("as bullets", "into a heading"), over its article.
constexpr std::string_view kResultWords[] = {"as", "into"};
constexpr std::string_view kArticles[] = {"a", "an", "the"};

// Said of the thing named with a negation, these say it should go too ("the heading isn't
// needed").
constexpr std::string_view kNeededWords[] = {"needed", "necessary", "wanted", "required"};

// The index of the word that holds byte `at` of the text (words split at single spaces).
std::size_t wordIndexAt(std::string_view text, std::size_t at) {
    const auto before = text.substr(0, std::min(at, text.size()));
    return static_cast<std::size_t>(std::count(before.begin(), before.end(), ' '));
}

// The negation at `at` reaches the word at `target` over words of `reach` only.
bool reaches(const Words& words, std::size_t at, std::size_t target, const auto& reach) {
    for (std::size_t i = at + 1; i < target; ++i) {
        if (!isOneOf(words[i], reach)) {
            return false;
        }
    }
    return true;
}

bool isNegatedWish(const Words& words, std::size_t at) {
    std::size_t verb = at + 1;
    if (words[at] == "do" || words[at] == "does" || words[at] == "did") {
        if (verb >= words.size() || words[verb] != "not") {
            return false;
        }
        ++verb;
    } else if (!isOneOf(words[at], kDoNegations)) {
        return false;
    }
    while (verb < words.size() && isOneOf(words[verb], kWishModifiers)) {
        ++verb;
    }
    return verb < words.size() && !isOneOf(words[verb], kNegatedThoughts);
}

bool isNegated(const Words& words, std::size_t target) {
    for (std::size_t at = 0; at < target; ++at) {
        const auto& word = words[at];
        if (isNegatedWish(words, at) ||
            (isOneOf(word, kNegations) && reaches(words, at, target, kNegationReach)) ||
            (word == "no" && reaches(words, at, target, kNoReach) &&
             !isOneOf(words[target], kMakingVerbs)) ||
            (isOneOf(word, kNegatingPrefixes) && at + 1 == target)) {
            return true;
        }
    }
    return false;
}

bool isSaidToGo(const Words& words, std::size_t after) {
    bool goes = false;
    bool needed = false;
    bool negated = false;
    for (std::size_t i = after; i < words.size(); ++i) {
        if (isOneOf(words[i], kGoingWords)) {
            goes = true;
        } else if (isOneOf(words[i], kNeededWords)) {
            needed = true;
        } else if (isOneOf(words[i], kNegations)) {
            negated = true;
        } else if (!isOneOf(words[i], kGoingCompanions)) {
            return false;
        }
    }
    return goes || (needed && negated);
}

bool hasParticleAfterVerb(const Words& words) {
    for (std::size_t verb = 0; verb < words.size(); ++verb) {
        if (!isOneOf(words[verb], kParticleVerbs)) {
            continue;
        }
        const std::size_t last = std::min(words.size() - 1, verb + kMaxObjectWords + 1);
        for (std::size_t at = verb + 1; at <= last; ++at) {
            if (isOneOf(words[at], kRemovalParticles)) {
                return true;
            }
        }
    }
    return false;
}

// "unbold" as "un bold"; any other word as it is.
std::string prefixApart(const std::string& word) {
    for (std::string_view prefix : kNegatingPrefixes) {
        if (!word.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = std::string_view(word).substr(prefix.size());
        if (std::any_of(std::begin(kFormatStems), std::end(kFormatStems),
                        [&](std::string_view stem) { return rest.starts_with(stem); })) {
            return std::string(prefix) + " " + std::string(rest);
        }
    }
    return word;
}

}  // namespace

bool asksForRemoval(std::string_view text) {
    return text.starts_with("clear ") ||
           std::any_of(std::begin(kRemovalVerbs), std::end(kRemovalVerbs),
                       [&](std::string_view verb) { return containsWholeWords(text, verb); }) ||
           hasParticleAfterVerb(splitAtSpaces(text));
}

std::string withNegationsSetApart(std::string_view text) {
    std::string result;
    for (const auto& word : splitAtSpaces(text)) {
        if (word == "longer" && (result == "no " || result.ends_with(" no "))) {
            result.append("more ");
        } else {
            result.append(prefixApart(word)).push_back(' ');
        }
    }
    if (!result.empty()) {
        result.pop_back();
    }
    return result;
}

bool isNegatedAt(std::string_view text, std::size_t start) {
    return isNegated(splitAtSpaces(text), wordIndexAt(text, start));
}

bool isNamedAsResult(std::string_view text, std::size_t start) {
    const Words words = splitAtSpaces(text);
    std::size_t at = wordIndexAt(text, start);
    while (at > 0 && isOneOf(words[at - 1], kArticles)) {
        --at;
    }
    return at > 0 && isOneOf(words[at - 1], kResultWords);
}

bool isSaidToGoAfter(std::string_view text, std::size_t end) {
    return end > 0 && isSaidToGo(splitAtSpaces(text), wordIndexAt(text, end - 1) + 1);
}

}  // namespace dovren::commands
