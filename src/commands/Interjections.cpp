/*
 * Matches exclamations and short retractions against fixed tables and settles which of two
 * take-back commands acts. A retraction must equal its lowercase table entry exactly; it then
 * becomes a high-confidence erase of a counted number of words, which can be weighed against
 * another erase.
 */
#include "commands/Interjections.h"

#include <limits>

#include "commands/CommandText.h"
#include "core/WordLists.h"

namespace dovren::commands {
namespace {

using enum VoiceCommandType;

// Entries are single words, so calls such as "hold on" and "my bad" are listed as their separate
// halves.
constexpr std::string_view kInterjections[] = {
    "oops", "whoops", "oopsie", "ugh",  "argh",  "ah",    "aw",   "oh",   "no",
    "nope", "wait",   "sorry",  "damn", "dang",  "shoot", "crap", "gosh", "jeez",
    "geez", "darn",   "hold",   "on",   "wrong", "my",    "bad",  "meh",  "hmm"};

struct Retraction {
    std::string_view phrase;
    std::string_view count;
};

// Each as the phrase of the vocabulary it says in other words: "never mind" erases five words,
// "forget that" three.
constexpr Retraction kRetractions[] = {
    {"never mind that", "5"}, {"never mind it", "5"}, {"never mind this", "5"},
    {"forget it", "3"},       {"forget this", "3"},   {"cancel that", "3"},
    {"cancel it", "3"},       {"cancel this", "3"},   {"ignore it", "3"},
    {"ignore this", "3"},
};

// How much an erase takes away; a command that erases no counted words is not compared.
std::optional<long long> erasedAmount(const ParsedVoiceCommand& command) {
    switch (command.type) {
        case eraseAll:
            return std::numeric_limits<long long>::max();
        // One below eraseAll, so a sentence outranks ordinary word counts but yields to erasing
        // everything.
        case eraseLastSentence:
            return std::numeric_limits<long long>::max() - 1;
        case eraseLastWords:
            // A missing or unreadable count weighs as one word.
            return parseWholeInteger(command.argument.value_or("1")).value_or(1);
        default:
            return std::nullopt;
    }
}

}  // namespace

bool isInterjection(std::string_view word) {
    return core::isOneOf(word, kInterjections);
}

std::optional<ParsedVoiceCommand> retractionNamed(const std::string& text) {
    for (const auto& retraction : kRetractions) {
        if (text == retraction.phrase) {
            return ParsedVoiceCommand{eraseLastWords, std::string(retraction.count), text,
                                      CommandConfidence::high};
        }
    }
    return std::nullopt;
}

const ParsedVoiceCommand& strongerOf(const ParsedVoiceCommand& earlier,
                                     const ParsedVoiceCommand& later) {
    const auto earlierAmount = erasedAmount(earlier);
    const auto laterAmount = erasedAmount(later);
    // Three words followed by one keeps the earlier command; a tie, or an undo on either side,
    // gives the later. The result refers to one of the arguments, which must outlive it.
    return earlierAmount && laterAmount && *earlierAmount > *laterAmount ? earlier : later;
}

}  // namespace dovren::commands
