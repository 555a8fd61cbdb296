#include "pipeline/FillerRemover.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "core/TextTrim.h"

namespace dovren {

namespace {

std::vector<core::RegexRule> fillerRules() {
    // "you know" and "I mean" are the verb, not a filler, after these words ("do you know",
    // "what I mean", "as you know"). The guards look back from the end of a candidate, so that
    // they are only tried where a filler word was found.
    const std::string phrase =
        R"(\b(?:you know|i mean)\b(?<!\b(?:do|does|did|don't|doesn't|didn't|if|as|what|whatever|)"
        R"(that|how|who|whom|when|where|why|whether|because|since|than|all|which)\s{1,3})"
        R"((?:you know|i mean)))";
    // A hesitation sound that is not part of an address or a file name ("um.txt", "er@host").
    const std::string hesitation =
        R"(\b(?:um|uh|er|ah)\b(?<![@./\-](?:um|uh|er|ah))(?![@/\-]|\.\w))";
    const std::string trailingFiller = R"(\s*,?\s*(?:)" + hesitation + "|" + phrase + ")";

    return {
        // A leading filler with optional spaces and comma. "like", "you know" and "I mean" are
        // also plain words at the start of a sentence ("You know the answer", "I mean it"), so
        // there they count as fillers only when a comma follows.
        {R"(^(?:(?:um|uh|er|ah|basically|actually|so|well)\b\s*,?|(?:like|you know|i mean)\b\s*,)\s*)",
         ""},
        // A hesitation anywhere, with the spaces and commas around it.
        {R"(\s*,?\s*)" + hesitation + R"(\s*,?\s*)", " "},
        // "you know" or "I mean" between spaces.
        {R"(\s+)" + phrase + R"(\s*,?\s+)", " "},
        {R"(\b(like)\s+(like)\b)", "like"},
        {R"(\b(so)\s+(so)\b)", "so"},
        // A filler at the very end becomes a full stop; a question or exclamation mark after it
        // stays what it was.
        {trailingFiller + R"(\s*([!?])$)", "$1"},
        {trailingFiller + R"(\s*\.?$)", "."},
    };
}

constexpr std::array<std::string_view, 4> kHesitationSounds = {"um", "uh", "er", "ah"};
constexpr std::array<std::string_view, 6> kSubjectPronouns = {"i",    "you", "we",
                                                              "they", "he",  "she"};
constexpr std::array<std::string_view, 3> kArticles = {"a", "an", "the"};

bool isOneOf(const std::string& word, const auto& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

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
    return std::string(core::trimSpacesAndTabs(cleaned));
}

bool FillerRemover::isFillerInContext(std::string_view word, std::string_view before,
                                      std::string_view after) {
    const std::string lowered = core::toLower(word);
    if (isOneOf(lowered, kHesitationSounds)) {
        return true;
    }
    if (lowered != "like") {
        return false;
    }
    if (isOneOf(core::toLower(before), kSubjectPronouns)) {
        return false;
    }
    return !isOneOf(core::toLower(after), kArticles);
}

}  // namespace dovren
