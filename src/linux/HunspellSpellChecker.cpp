/*
 * Answers spelling questions by filtering each word first and handing it to one shared Hunspell
 * object only if the filter lets it through. That object is created in the constructor or stays
 * null for good, so the null test needs no lock, while each call into it holds the mutex. The text
 * scan and the correction are built on the two locking methods and must not hold the mutex
 * themselves, because it isn't recursive.
 */
#include "linux/HunspellSpellChecker.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <hunspell/hunspell.hxx>

#include "core/TextTokenizer.h"
#include "core/TextUnicode.h"

namespace dovren::desktop {

namespace {

// A word the English dictionary can judge: at least one letter, no digits, and every letter
// in the Latin script.
bool isCheckable(const std::string& word) {
    bool hasLetter = false;
    // Characters that are neither digits nor letters are passed over, so "don't" can be checked
    // while "--" cannot.
    for (char32_t c : core::toCodePoints(word)) {
        if (u_isdigit(UChar32(c))) {
            return false;
        }
        if (u_isalpha(UChar32(c))) {
            UErrorCode status = U_ZERO_ERROR;
            if (uscript_getScript(UChar32(c), &status) != USCRIPT_LATIN) {
                return false;
            }
            hasLetter = true;
        }
    }
    return hasLetter;
}

}  // namespace

HunspellSpellChecker::HunspellSpellChecker(const std::filesystem::path& dictionaryStem) {
    // concat appends without a path separator, so the stem en_US becomes en_US.aff.
    const auto affix = std::filesystem::path(dictionaryStem).concat(".aff");
    const auto dictionary = std::filesystem::path(dictionaryStem).concat(".dic");
    std::error_code error;
    if (std::filesystem::is_regular_file(affix, error) &&
        std::filesystem::is_regular_file(dictionary, error)) {
        hunspell_ = std::make_unique<Hunspell>(affix.c_str(), dictionary.c_str());
    }
}

// Defined here because unique_ptr needs the complete Hunspell type to delete it, and the header
// only declares that class.
HunspellSpellChecker::~HunspellSpellChecker() = default;

bool HunspellSpellChecker::isCorrect(const std::string& word) const {
    if (!hunspell_ || !isCheckable(word)) {
        return true;
    }
    std::lock_guard lock(mutex_);
    return hunspell_->spell(word);
}

std::vector<std::string> HunspellSpellChecker::suggestions(const std::string& word) const {
    if (!hunspell_ || !isCheckable(word)) {
        return {};
    }
    std::lock_guard lock(mutex_);
    return hunspell_->suggest(word);
}

std::optional<core::TextRange> HunspellSpellChecker::firstMisspelledWord(const std::string& text,
                                                                         std::size_t from) const {
    for (const auto& token : core::wordTokens(text)) {
        // A word that begins before from is skipped even when it reaches past it.
        if (token.range.begin >= from && !isCorrect(token.text)) {
            return token.range;
        }
    }
    return std::nullopt;
}

std::optional<std::string> HunspellSpellChecker::correction(const std::string& word,
                                                            const std::string& language) const {
    // Accepts "en", "en_US" and "en-GB", but not a longer code such as "eng".
    if (language != "en" && !language.starts_with("en_") && !language.starts_with("en-")) {
        return std::nullopt;
    }
    if (isCorrect(word)) {
        return std::nullopt;
    }
    auto candidates = suggestions(word);
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates.front();
}

}  // namespace dovren::desktop
