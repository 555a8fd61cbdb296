/*
 * Measures cuts from the end of dictated text and returns the number of leading bytes that stay.
 * The word cut scans bytes backwards, while the sentence cut takes its offset from the tokenizer's
 * ranges. Both then drop spaces and tabs before the cut.
 */
#include "commands/DictationCuts.h"

#include "commands/CommandText.h"
#include "core/TextTokenizer.h"

namespace dovren::commands {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isSeparator(char c) {
    return isBlank(c) || c == '\n' || c == '\r';
}

// The offset before the blanks (not line breaks) that end text[0, end).
std::size_t beforeBlanks(std::string_view text, std::size_t end) {
    while (end > 0 && isBlank(text[end - 1])) {
        --end;
    }
    return end;
}

}  // namespace

std::size_t dictatedWordCount(std::string_view text) {
    return core::splitWords(text).size();
}

std::size_t keptBeforeLastWords(std::string_view text, std::size_t count) {
    std::size_t end = text.size();
    // With "one\ntwo three" and a count of 2, the passes end at offsets 8 and 4; the line break at
    // 3 stays, so 4 is returned. A count beyond the words present ends at 0.
    for (std::size_t removed = 0; removed < count && end > 0; ++removed) {
        while (end > 0 && isSeparator(text[end - 1])) {
            --end;
        }
        while (end > 0 && !isSeparator(text[end - 1])) {
            --end;
        }
    }
    return beforeBlanks(text, end);
}

std::size_t keptBeforeLastSentence(std::string_view text) {
    const auto sentences = core::sentenceTokens(text);
    if (sentences.size() < 2) {
        return 0;
    }
    return beforeBlanks(text, sentences.back().range.begin);
}

bool countsWords(std::string_view commandText) {
    return containsWholeWords(commandText, "word") || containsWholeWords(commandText, "words");
}

}  // namespace dovren::commands
