/*
 * Reads integers, splits text and finds phrases at word boundaries. The three public searches
 * share one helper that differs only in whether the match must also end a word. Offsets are in
 * bytes, but the neighbouring characters are decoded as code points.
 */
#include "commands/CommandText.h"

#include <charconv>

#include "core/TextCharacters.h"
#include "core/TextUnicode.h"

namespace dovren::commands {
namespace {

bool isWordCharacter(int32_t c) {
    return core::isInLetterSet(c) || core::isDecimalDigit(c);
}

}  // namespace

std::optional<std::int64_t> parseWholeInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    // Also rejects a second sign: without this check "+-5" would reach from_chars as "-5" and
    // parse.
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // from_chars takes a leading "-" but not a "+".
    const std::string_view number = text.front() == '+' ? digits : text;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Overflow ends here: 9223372036854775808 gives nothing, while the same digits with a minus
    // fit, because the sign is parsed together with them.
    if (error != std::errc{} || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> splitAtSpaces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // For "a  b" the pieces start at 0, 2 and 3; the one at 2 is empty and dropped. Setting start
    // past the end stops the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

namespace {

std::optional<std::size_t> findFromWordStart(std::string_view text, std::string_view phrase,
                                             std::size_t from, bool endsWord) {
    // find would match an empty phrase at any position.
    if (phrase.empty()) {
        return std::nullopt;
    }
    // A rejected match resumes one byte further, so overlapping occurrences are still tried.
    for (std::size_t at = text.find(phrase, from); at != std::string_view::npos;
         at = text.find(phrase, at + 1)) {
        const std::size_t end = at + phrase.size();
        const bool startsWord = at == 0 || !isWordCharacter(core::codePointBefore(text, at).value);
        const bool ends =
            !endsWord || end == text.size() || !isWordCharacter(core::codePointAt(text, end).value);
        if (startsWord && ends) {
            return at;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> findWholeWords(std::string_view text, std::string_view phrase,
                                          std::size_t from) {
    return findFromWordStart(text, phrase, from, true);
}

// "formal" is not found in "informal", because a letter precedes it.
std::optional<std::size_t> findAtWordStart(std::string_view text, std::string_view phrase) {
    return findFromWordStart(text, phrase, 0, false);
}

bool containsWholeWords(std::string_view text, std::string_view phrase) {
    return findWholeWords(text, phrase).has_value();
}

}  // namespace dovren::commands
