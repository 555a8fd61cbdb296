#include "pipeline/VocabularyCorrections.h"

#include <algorithm>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextEditDistance.h"
#include "core/TextGraphemes.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "language/CommonWords.h"

namespace dovren {

namespace {

constexpr std::size_t kMinimumWordLength = 5;
constexpr std::size_t kLongWordLength = 7;
constexpr std::size_t kMaxDistance = 2;

// A vocabulary term as the comparison needs it.
struct Term {
    std::string clean;  // punctuation trimmed from both ends
    std::string key;    // `clean` lower-cased
    // Only terms of five or more letters that are not common words may replace anything.
    bool usable = false;
};

Term makeTerm(std::string_view term) {
    Term made;
    made.clean = std::string(core::trimPunctuation(term));
    made.key = core::toLower(made.clean);
    const auto core = core::trimPunctuationAndWhitespace(term);
    made.usable = core::graphemeCount(core) >= kMinimumWordLength && core::isAllLetterSet(core) &&
                  !isCommonEnglishWord(core::toLower(core));
    return made;
}

// The term in the letter case of the word it replaces.
std::string termInCaseOf(std::string_view token, std::string_view wordCore, const Term& term) {
    if (token == core::toUpper(token)) {
        return core::toUpper(term.clean);
    }
    if (core::startsWithUppercase(wordCore)) {
        return core::capitalizeFirst(term.clean);
    }
    return term.clean;
}

// A word the recogniser heard for a term begins with the term's sound: "kubernetis" for
// "Kubernetes", "cubernetes" too. A word that opens with another sound is another word said
// right ("Gatwick" is not "Patrick", "Reece" is not "Greece").
bool opensWithSameSound(std::string_view wordKey, std::string_view termKey) {
    const auto soundOf = [](char c) { return c == 'c' || c == 'q' ? 'k' : c; };
    return !wordKey.empty() && !termKey.empty() && soundOf(wordKey[0]) == soundOf(termKey[0]);
}

std::string correctToken(const std::string& token, const std::vector<Term>& terms,
                         const LearnedTermGuard& guard) {
    const auto wordCore = core::trimPunctuationAndWhitespace(token);
    // A piece with anything but letters inside ("noOne(x", "user_name") is code or a name of a
    // file, never a misheard word.
    if (core::graphemeCount(wordCore) < kMinimumWordLength || !core::isAllLetterSet(wordCore) ||
        isCommonEnglishWord(core::toLower(wordCore))) {
        return token;
    }
    const auto cleanWord = core::trimPunctuation(token);
    const std::string wordKey = core::toLower(cleanWord);
    if (std::ranges::any_of(terms, [&](const Term& term) { return term.key == wordKey; })) {
        return token;
    }
    const std::size_t threshold = core::graphemeCount(cleanWord) < kLongWordLength ? 1 : 2;
    for (const auto& term : terms) {
        if (!term.usable || !opensWithSameSound(wordKey, term.key) ||
            core::boundedEditDistance(wordKey, term.key, kMaxDistance) > threshold ||
            !guard.mayReplace(cleanWord, term.clean)) {
            continue;
        }
        // Keep what surrounds the word: "(Kubernetis)," becomes "(Kubernetes),".
        const std::size_t prefix = static_cast<std::size_t>(cleanWord.data() - token.data());
        return token.substr(0, prefix) + termInCaseOf(token, wordCore, term) +
               token.substr(prefix + cleanWord.size());
    }
    return token;
}

}  // namespace

std::string applyVocabularyCorrections(std::string_view text,
                                       const std::vector<std::string>& vocabulary,
                                       const LearnedTermGuard& guard) {
    if (vocabulary.empty()) {
        return std::string(text);
    }
    std::vector<Term> terms;
    terms.reserve(vocabulary.size());
    for (const auto& term : vocabulary) {
        terms.push_back(makeTerm(term));
    }
    auto tokens = core::splitOn(text, " ", true);
    for (auto& token : tokens) {
        token = correctToken(token, terms, guard);
    }
    return core::join(tokens, " ");
}

}  // namespace dovren
