/*
 * Rewrites text by fixed rules chosen from keywords in an instruction. process lower-cases the
 * instruction and takes the first branch that matches. Summaries and spelling work on the given
 * text directly, other rewrites go through the enhancer first, and the formal and casual ones then
 * pass its result through a table of word pairs. The tables are built on first use and shared by
 * later calls. Spelling walks through the rejected words and changes one only when sureCorrection
 * finds a close enough replacement.
 */
#include "commands/LocalTextProcessor.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "commands/TextEnhancer.h"
#include "core/RegexEscape.h"
#include "core/RegexTable.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "platform/SpellChecker.h"

namespace dovren {
namespace {

using WordPair = std::pair<std::string_view, std::string_view>;
using WordPairs = std::span<const WordPair>;

// Shared by kFormalWords and wholeWordTable, which compares against it to give this one entry the
// narrower pattern below.
constexpr std::string_view kLike = "like";

// "like" is rewritten only where it introduces examples ("tools like these"), not where it is a
// verb: after a pronoun, an auxiliary, a negation or an adverb that governs it ("I like it",
// "would like", "don't really like"; "really" has become "particularly" by then).
constexpr std::string_view kLikeAsVerbPattern =
    "(?<!\\b(?:i|you|we|they|he|she|it|who|people|do|does|did|don't|doesn't|didn't|would|"
    "wouldn't|will|won't|can|can't|could|couldn't|should|shouldn't|might|may|must|to|really|also|"
    "just|not|quite|particularly|i'd|you'd|we'd|they'd|he'd|she'd)\\s{1,3})\\blike\\b";

// The order of rows matters, since a later rule sees what an earlier one wrote: "kinda" becomes
// "kind of" and then "somewhat", and "really" must be replaced before the "like" rule runs.
constexpr WordPair kFormalWords[] = {
    {"gonna", "going to"},
    {"wanna", "want to"},
    {"gotta", "have to"},
    {"kinda", "kind of"},
    {"sorta", "sort of"},
    {"dunno", "do not know"},
    {"yeah", "yes"},
    {"yep", "yes"},
    {"nope", "no"},
    {"nah", "no"},
    {"hey", "hello"},
    {"hi", "hello"},
    {"thanks", "thank you"},
    {"thx", "thank you"},
    {"ok", "agreed"},
    {"okay", "agreed"},
    {"cool", "acceptable"},
    {"awesome", "excellent"},
    {"great", "excellent"},
    {"stuff", "items"},
    {"things", "matters"},
    {"a lot", "significantly"},
    {"lots of", "numerous"},
    {"really", "particularly"},
    {"pretty", "quite"},
    {"kind of", "somewhat"},
    {"basically", "essentially"},
    {"actually", "in fact"},
    {kLike, "such as"},
    {"get", "obtain"},
    {"got", "obtained"},
    {"big", "substantial"},
    {"small", "minor"},
    {"good", "satisfactory"},
    {"bad", "unsatisfactory"},
    {"nice", "pleasant"},
};

// Not an exact mirror of kFormalWords: "kind of" and "somewhat" both become "kinda", while "such
// as" and "items" have no way back.
constexpr WordPair kCasualWords[] = {
    {"going to", "gonna"},      {"want to", "wanna"},
    {"have to", "gotta"},       {"kind of", "kinda"},
    {"sort of", "sorta"},       {"hello", "hey"},
    {"thank you", "thanks"},    {"agreed", "ok"},
    {"excellent", "awesome"},   {"satisfactory", "good"},
    {"unsatisfactory", "bad"},  {"substantial", "big"},
    {"minor", "small"},         {"obtain", "get"},
    {"obtained", "got"},        {"numerous", "lots of"},
    {"significantly", "a lot"}, {"particularly", "really"},
    {"somewhat", "kinda"},      {"essentially", "basically"},
    {"in fact", "actually"},    {"pleasant", "nice"},
};

// Contractions written without their apostrophe, replaced as whole words only, so that
// "significant" and "parent" keep their letters.
constexpr WordPair kContractions[] = {
    {"dont", "don't"},       {"cant", "can't"},         {"wont", "won't"},
    {"didnt", "didn't"},     {"doesnt", "doesn't"},     {"isnt", "isn't"},
    {"arent", "aren't"},     {"wasnt", "wasn't"},       {"werent", "weren't"},
    {"havent", "haven't"},   {"hasnt", "hasn't"},       {"couldnt", "couldn't"},
    {"wouldnt", "wouldn't"}, {"shouldnt", "shouldn't"},
};

// A row added or dropped stops the build until its count here is changed too.
static_assert(std::size(kFormalWords) == 36 && std::size(kCasualWords) == 22 &&
              std::size(kContractions) == 14);

constexpr WordPair kSpacing[] = {
    {" i ", " I "}, {" i'", " I'"}, {"  ", " "}, {" ,", ","}, {" .", "."},
};

// Keeps the order of the pairs as the order of the rules. The replacement is escaped so that it is
// inserted as plain text.
core::RegexTable wholeWordTable(WordPairs pairs, core::RegexFlags flags) {
    std::vector<core::RegexRule> rules;
    for (const auto& [from, to] : pairs) {
        std::string pattern =
            from == kLike ? std::string(kLikeAsVerbPattern) : core::wholeWordPattern(from);
        rules.push_back({std::move(pattern), core::escapeTemplate(to)});
    }
    return core::RegexTable(rules, flags);
}

bool endsSentence(int32_t c) {
    return c == '.' || c == '!' || c == '?';
}

// The static local is built once, on the first call, even when several threads arrive together.
const core::RegexTable& formalTable() {
    static const auto table = wholeWordTable(kFormalWords, core::RegexFlags::caseInsensitive);
    return table;
}

const core::RegexTable& casualTable() {
    static const auto table = wholeWordTable(kCasualWords, core::RegexFlags::caseInsensitive);
    return table;
}

// Matches lower case only, which is why improveGrammar applies it before it sets capitals.
const core::RegexTable& contractionTable() {
    static const auto table = wholeWordTable(kContractions, core::RegexFlags::none);
    return table;
}

// `b` is `a` with one character added, dropped or changed, or two neighbours swapped.
bool isOneEditApart(std::u32string_view a, std::u32string_view b) {
    // With the shorter word in `a`, the subtraction below can't wrap around and only an added
    // letter in `b` needs testing.
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (a == b || b.size() - a.size() > 1) {
        return false;
    }
    // Length of the common start; the edit, if there is just one, lies at this index.
    std::size_t same = 0;
    while (same < a.size() && a[same] == b[same]) {
        ++same;
    }
    if (a.size() < b.size()) {
        // Skips the extra letter of `b`: for "helo" and "hello" the common start is 3, and "o"
        // equals "o".
        return a.substr(same) == b.substr(same + 1);
    }
    // For "teh" and "the" the common start is 1, the next two letters cross over and nothing is
    // left to compare.
    const bool swapped = same + 1 < a.size() && a[same] == b[same + 1] && a[same + 1] == b[same] &&
                         a.substr(same + 2) == b.substr(same + 2);
    // The words differ and are equally long here, so `same` is a valid index and the cut after it
    // stays in range.
    return swapped || a.substr(same + 1) == b.substr(same + 1);
}

bool hasDigit(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bytes of a multi-byte UTF-8 character fall outside both ranges, so sureCorrection never puts an
// apostrophe inside one.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// The enhancer and the spell checker are held by reference and must outlive this object.
// `userWords` may be empty; process tests it before the call.
LocalTextProcessor::LocalTextProcessor(TextEnhancer& enhancer,
                                       const platform::SpellChecker& spellChecker,
                                       UserWords userWords)
    : enhancer_(enhancer), spellChecker_(spellChecker), userWords_(std::move(userWords)) {}

// The order of the tests is their priority, and one branch runs per call. Both strings are taken
// by value, so they stay valid while the coroutine is suspended.
core::Task<std::optional<std::string>> LocalTextProcessor::process(std::string text,
                                                                   std::string instruction) const {
    // Tested before the keywords, so that a request such as "make it shorter" after this opening
    // isn't taken for a summary.
    if (instruction.starts_with(kRequestInstruction)) {
        co_return std::nullopt;
    }
    const std::string lowered = core::toLower(instruction);
    // Finds keywords anywhere, also inside longer words: "professionally" counts as
    // "professional".
    auto has = [&](std::initializer_list<std::string_view> keywords) {
        for (std::string_view keyword : keywords) {
            if (lowered.find(keyword) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    // An instruction that asks for a shorter text and better grammar gets the summary alone.
    if (has({"summarize", "shorter"})) {
        co_return summarize(text);
    }
    if (has({"grammar", "improve"})) {
        co_return co_await enhancer_.enhance(std::move(text));
    }
    if (has({"formal", "professional"})) {
        co_return makeFormal(co_await enhancer_.enhance(std::move(text)));
    }
    if (has({"casual", "friendly"})) {
        co_return makeCasual(co_await enhancer_.enhance(std::move(text)));
    }
    // Reached only when no earlier keyword matched: "fix spelling and grammar" has already gone to
    // the enhancer.
    if (has({"spelling"})) {
        std::vector<std::string> userWords;
        // Calling an empty std::function would throw. The words are asked for on each spelling
        // request, not kept.
        if (userWords_) {
            userWords = co_await userWords_();
        }
        co_return fixSpelling(text, userWords);
    }
    if (has({"punctuation", "punctuate"})) {
        co_return co_await enhancer_.enhance(std::move(text));
    }
    if (has({"expand", "elaborate", "translate"})) {
        co_return std::nullopt;
    }
    co_return co_await enhancer_.enhance(std::move(text));
}

std::string LocalTextProcessor::summarize(std::string_view text) {
    // Three separators mean four pieces. In "A. B. C. D." they start at 1, 4 and 7, so the cut at
    // 4 leaves "A. B" and the full stop completes it. A text with fewer comes back unchanged.
    const auto separators = core::findAll(text, ". ");
    if (separators.size() < 3) {
        return std::string(text);
    }
    // The first two pieces end where the second separator starts.
    return std::string(text.substr(0, separators[1].begin)) + ".";
}

std::string LocalTextProcessor::capitalizeSentences(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool capitalizeNext = true;
    // Walks whole graphemes, so a letter and its combining marks are upper-cased together.
    core::forEachGrapheme(text, [&](std::string_view character, core::TextRange) {
        const int32_t first = core::firstCodePoint(character);
        // The flag waits for a letter, passing over spaces, quotes, brackets and digits: "(yes)
        // no" becomes "(Yes) no".
        if (capitalizeNext && core::isLetter(first)) {
            result.append(core::toUpper(character));
            capitalizeNext = false;
        } else {
            result.append(character);
            if (endsSentence(first)) {
                capitalizeNext = true;
            }
        }
        return true;
    });
    return result;
}

std::string LocalTextProcessor::improveGrammar(std::string_view text) {
    std::string result = contractionTable().apply(text);
    for (const auto& [from, to] : kSpacing) {
        result = core::replaceAll(result, from, to);
    }
    result = capitalizeSentences(result);
    // A view into `result`, so `result` must not change while it is used. The trimmed text is
    // returned only when a full stop is added; otherwise the outer blanks stay.
    const std::string_view trimmed = core::trimSpacesAndTabs(result);
    // What a colon or semicolon opens follows it.
    const int32_t last = core::lastCodePoint(trimmed);
    if (!trimmed.empty() && !endsSentence(last) && last != ':' && last != ';') {
        return std::string(trimmed) + ".";
    }
    return result;
}

// Grammar goes first because the "like" rule looks for "don't" with its apostrophe: "i dont like
// it" keeps its verb, while "tools like these" becomes "Tools such as these."
std::string LocalTextProcessor::makeFormal(std::string_view text) {
    return formalTable().apply(improveGrammar(text));
}

std::string LocalTextProcessor::makeCasual(std::string_view text) {
    return casualTable().apply(text);
}

// Builds any table that hasn't been used yet, so one call checks all three.
std::vector<std::string> LocalTextProcessor::failedPatterns() {
    std::vector<std::string> failed;
    for (const core::RegexTable* table : {&formalTable(), &casualTable(), &contractionTable()}) {
        failed.insert(failed.end(), table->failedPatterns().begin(), table->failedPatterns().end());
    }
    return failed;
}

// Tries the cheap refusals first, then an apostrophe, then the checker's suggestions. Nothing
// means the word stays as typed.
std::optional<std::string> LocalTextProcessor::sureCorrection(
    const std::string& word, const std::vector<std::string>& userWords) const {
    const bool userWord = std::any_of(userWords.begin(), userWords.end(), [&](const auto& known) {
        return core::equalsCaseInsensitive(known, word);
    });
    if (userWord || hasDigit(word) || !core::isAllLowercase(word)) {
        return std::nullopt;
    }
    // The word with an apostrophe put in between two letters; the pronoun "I" in capitals.
    for (std::size_t at = 1; at < word.size(); ++at) {
        if (!isAsciiLetter(word[at - 1]) || !isAsciiLetter(word[at])) {
            continue;
        }
        // Places are tried from left to right and the first form the checker accepts wins: "dont"
        // is tried as "d'ont", "do'nt" and "don't".
        std::string contraction = word.substr(0, at) + "'" + word.substr(at);
        if (contraction.starts_with("i'")) {
            contraction[0] = 'I';
        }
        if (spellChecker_.isCorrect(contraction)) {
            return contraction;
        }
    }
    // Compared by code points, not bytes, so that a changed accented letter counts as one edit.
    const std::u32string letters = core::toCodePoints(word);
    // Takes the first suggestion in the checker's order that is close enough. An added space is
    // one edit too, so "a lot" may replace "alot".
    for (const auto& suggestion : spellChecker_.suggestions(word)) {
        if (isOneEditApart(letters, core::toCodePoints(suggestion))) {
            return suggestion;
        }
    }
    return std::nullopt;
}

std::string LocalTextProcessor::fixSpelling(std::string_view input,
                                            const std::vector<std::string>& userWords) const {
    std::string text(input);
    std::size_t position = 0;
    while (position < text.size()) {
        const auto word = spellChecker_.firstMisspelledWord(text, position);
        // A missing word or one that starts past the end finishes the loop.
        if (!word || word->begin >= text.size()) {
            break;
        }
        const auto correction = sureCorrection(std::string(word->of(text)), userWords);
        if (correction) {
            text.replace(word->begin, word->end - word->begin, *correction);
            // Continues after the replacement, whose length may differ: "dont" at 0 to 4 becomes
            // "don't" and the search goes on at 5. The new text isn't checked again.
            position = word->begin + correction->size();
        } else {
            // Steps over a word left as it is; otherwise the same word would be found again
            // without end.
            position = word->end;
        }
    }
    return text;
}

}  // namespace dovren
