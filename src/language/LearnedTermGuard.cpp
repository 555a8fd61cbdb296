#include "language/LearnedTermGuard.h"

#include <array>

#include "core/TextCase.h"
#include "core/TextTrim.h"
#include "platform/SpellChecker.h"

namespace dovren {

namespace {

constexpr std::array<std::string_view, 9> kInflectionEndings{"s",  "es",  "'s",  "’s", "n",
                                                             "an", "ean", "ian", "i"};

bool isStemWithEnding(std::string_view longer, std::string_view stem) {
    if (!longer.starts_with(stem)) {
        return false;
    }
    const auto ending = longer.substr(stem.size());
    for (const auto candidate : kInflectionEndings) {
        if (ending == candidate) {
            return true;
        }
    }
    return false;
}

}  // namespace

LearnedTermGuard::LearnedTermGuard(const platform::SpellChecker* spelling,
                                   const std::vector<std::string>& ownWords)
    : spelling_(spelling) {
    for (const auto& word : ownWords) {
        ownWords_.insert(core::toLower(core::trimPunctuationAndWhitespace(word)));
    }
}

bool LearnedTermGuard::mayReplace(std::string_view word, std::string_view term) const {
    const auto bare = core::trimPunctuationAndWhitespace(word);
    if (bare.empty() || ownWords_.contains(core::toLower(bare)) || isInflectionOf(bare, term)) {
        return false;
    }
    return !spelling_ || !spelling_->isCorrect(std::string(bare));
}

bool isInflectionOf(std::string_view word, std::string_view other) {
    const auto a = core::toLower(core::trimPunctuationAndWhitespace(word));
    const auto b = core::toLower(core::trimPunctuationAndWhitespace(other));
    return a != b && (isStemWithEnding(a, b) || isStemWithEnding(b, a));
}

}  // namespace dovren
