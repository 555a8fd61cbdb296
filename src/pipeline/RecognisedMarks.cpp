/*
 * Scans a text once for punctuation that closes a word, noting whether there is any, whether any
 * of it ends a sentence and whether such a mark ends the text.
 */
#include "pipeline/RecognisedMarks.h"

#include "core/TextTrim.h"

namespace dovren::pipeline {

namespace {

bool isSentenceMark(char c) {
    return c == '.' || c == '?' || c == '!';
}

bool isMark(char c) {
    return isSentenceMark(c) || c == ',' || c == ';' || c == ':';
}

// The length of the closing quotation mark or bracket at the start of `text` ("done.\"",
// "done.)", "done.\u201D"), or 0.
std::size_t closerLength(std::string_view text) {
    if (!text.empty() && std::string_view("\"')]").find(text.front()) != std::string_view::npos) {
        return 1;
    }
    return text.starts_with("\xE2\x80\x9D") || text.starts_with("\xE2\x80\x99") ? 3 : 0;
}

}  // namespace

RecognisedMarks RecognisedMarks::of(std::string_view recognised) {
    RecognisedMarks marks;
    const auto text = core::trimWhitespaceAndNewlines(recognised);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isMark(text[i])) {
            continue;
        }
        std::size_t after = i + 1;
        // Skips a run of closers, so the full stop in `done.")` still counts; at the end of the
        // text the view is empty and the loop stops.
        while (const std::size_t closer = closerLength(text.substr(after))) {
            after += closer;
        }
        // The marks inside "3.5" and "10:30" don't count, and of "?!" only the last does.
        const bool closesWord = after == text.size() || text[after] == ' ' || text[after] == '\t' ||
                                text[after] == '\n' || text[after] == '\r';
        if (!closesWord) {
            continue;
        }
        marks.any = true;
        if (isSentenceMark(text[i])) {
            marks.endsSentences = true;
            // Trailing whitespace is already trimmed, so only closers can follow the mark here.
            marks.endsText = marks.endsText || after == text.size();
        }
    }
    return marks;
}

}  // namespace dovren::pipeline
