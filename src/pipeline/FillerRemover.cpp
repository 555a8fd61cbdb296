#include "pipeline/FillerRemover.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"
#include "core/WordLists.h"

namespace dovren {

namespace {

std::vector<core::RegexRule> fillerRules() {
    // Words that are fillers only where commas or the start of the text set them off ("So, what
    // now"): elsewhere they carry meaning ("So it wouldn't be", "Well done", "I think you know
    // the answer").
    const std::string setOff = "(?:so|well|like|you know)";
    // Words that open a sentence only as fillers, with or without a comma, when more follows.
    const std::string opening = R"((?:actually|basically)\b\s*,?\s*(?=[\p{L}\p{N}]))";
    // A set-off filler inside a sentence. "so" and "well" there are more often the words
    // themselves ("I was tired, so, I left"); "I mean," opening a sentence restates what came
    // before ("I mean, I was always wary of it").
    const std::string setOffInside = "(?:like|you know|i mean)";
    // A hesitation sound that is not part of an address or a file name ("um.txt", "er@host").
    const std::string hesitation =
        R"(\b(?:um|uh|)" + FillerRemover::hesitationSound("er") +
        R"(|ah|hmm+)\b(?<![@./\-](?:um|uh|er|ah|hmm{0,9}))(?![@/\-]|\.\w))";
    const std::string trailingFiller =
        R"((?:\s*,?\s*)" + hesitation + R"(|\s*,\s*)" + setOffInside + R"(\b))";
    // What every match of the rules that open with spaces contains: a text without these words
    // skips them without a search.
    const std::vector<std::string> hesitationWords = {"um", "uh", "er", "ah", "hm"};
    const std::vector<std::string> trailingWords = {"um", "uh",   "er",       "ah",
                                                    "hm", "like", "you know", "i mean"};

    return {
        // Leading fillers with the spaces and commas after them.
        {R"(^(?:)" + hesitation + R"(\s*,?\s*|)" + setOff + R"(\s*,\s*|)" + opening + ")+", ""},
        // A hesitation anywhere, with the spaces and commas around it.
        {R"(\s*,?\s*)" + hesitation + R"(\s*,?\s*)", " ", hesitationWords},
        // A filler between commas.
        {R"(\s*,\s*)" + setOffInside + R"(\s*,\s*)", " ", {"like", "you know", "i mean"}},
        {R"(\b(like)\s+(like)\b)", "like"},
        // "so so good" says "so" twice; "the food was so so" says "so-so".
        {R"(\b(so)\s+(so)\b(?=\s+(?!(?:and|but|or|so|then|the|a|an|i|you|we|he|she|it|they|to|)"
         R"(for|at|in|on|with|as|if|because|that|this|today|tonight|though|anyway)\b)\p{L}))",
         "so"},
        // A filler at the very end becomes a full stop; a question or exclamation mark after it
        // stays what it was.
        {trailingFiller + R"(\s*([!?])$)", "$1", trailingWords},
        {trailingFiller + R"(\s*\.?$)", ".", trailingWords},
    };
}

constexpr std::array<std::string_view, 5> kHesitationSounds = {"um", "uh", "er", "ah", "hmm"};
constexpr std::array<std::string_view, 6> kSubjectPronouns = {"i",    "you", "we",
                                                              "they", "he",  "she"};
constexpr std::array<std::string_view, 3> kArticles = {"a", "an", "the"};

}  // namespace

std::string FillerRemover::hesitationSound(std::string_view sound) {
    const std::string escaped = core::escapePattern(sound);
    if (sound != "er") {
        return escaped;
    }
    // "ER" in capitals, and "er" after a determiner or before a Hindi postposition, is the
    // emergency room ("rushed to the er", "raat ko er mein le gaye"). The look-arounds come after
    // the sound, so that only a found sound pays for them.
    return "(?-i:" + escaped + "|" + core::capitalizeFirst(escaped) + ")" +
           R"((?<!\b(?:the|an|our|this|that|my|your|his|her|their|nearest|local)\s{1,4}er))" +
           R"((?!\s+(?:mein|se|tak|pe|par|ka|ki|ke)\b))";
}

FillerRemover& FillerRemover::shared() {
    static FillerRemover instance;
    return instance;
}

const core::RegexTable& FillerRemover::safeFillerPatterns() {
    static const core::RegexTable table(fillerRules(), core::RegexFlags::caseInsensitive);
    return table;
}

std::string FillerRemover::removeFillers(std::string_view text) const {
    const std::string cleaned = core::replaceAll(safeFillerPatterns().apply(text), "  ", " ");
    return leftOver(std::string(core::trimSpacesAndTabs(cleaned)));
}

std::string FillerRemover::leftOver(std::string remaining) {
    const bool holdsWords = core::containsLetter(remaining) ||
                            remaining.find_first_of("0123456789") != std::string::npos;
    return holdsWords ? std::move(remaining) : std::string();
}

bool FillerRemover::isFillerInContext(std::string_view word, std::string_view before,
                                      std::string_view after) {
    const std::string lowered = core::toLower(word);
    if (core::isOneOf(lowered, kHesitationSounds)) {
        return true;
    }
    if (lowered != "like") {
        return false;
    }
    if (core::isOneOf(core::toLower(before), kSubjectPronouns)) {
        return false;
    }
    return !core::isOneOf(core::toLower(after), kArticles);
}

}  // namespace dovren
