/*
 * Finds a spoken command by comparing two transcripts word by word and cutting the original text
 * where the new words begin.
 */
#include "app/CommandTextExtraction.h"

#include <vector>

#include "core/TextCase.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"

namespace dovren {

namespace {

bool startsWithWordsOf(const std::vector<core::TextToken>& words,
                       const std::vector<core::TextToken>& prefix) {
    if (prefix.size() > words.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (core::foldCase(words[i].text) != core::foldCase(prefix[i].text)) {
            return false;
        }
    }
    return true;
}

}  // namespace

ExtractedCommandText extractCommandText(std::string_view startText, std::string_view transcript) {
    const auto words = core::wordTokens(transcript);
    if (words.empty()) {
        return {};
    }
    const auto startWords = core::wordTokens(startText);
    // An empty start text matches everything, so the whole transcript then counts as following it.
    if (startsWithWordsOf(words, startWords)) {
        if (words.size() == startWords.size()) {
            return {};
        }
        // With start "Buy milk" and transcript "buy milk, delete that", the third word's offset
        // cuts the text to "delete that".
        const auto rest = transcript.substr(words[startWords.size()].range.begin);
        return {CommandTextSource::afterStartText, std::string(core::trimSpacesAndTabs(rest))};
    }
    return {CommandTextSource::freshBuffer, std::string(core::trimSpacesAndTabs(transcript))};
}

}  // namespace dovren
