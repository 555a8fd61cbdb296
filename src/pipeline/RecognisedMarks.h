#pragma once

#include <string_view>

namespace dovren::pipeline {

// Which marks of a cleaned text the recogniser wrote itself. The clean-up stages give text that
// arrives without sentence ends their own (breaks between sentences, a full stop at the end);
// those may be judged again later, as a question or an exclamation, and commas may be guessed
// where the recogniser set none. Marks the recogniser wrote stand.
struct RecognisedMarks {
    // The recogniser ended some sentence with ".", "?" or "!".
    bool endsSentences = false;
    // It ended the whole text so.
    bool endsText = false;
    // It wrote a sentence mark, a comma, a colon or a semicolon.
    bool any = false;

    // The marks of the text as the recogniser gave it. A mark counts where it closes a word
    // ("done.", "yes,"), not inside one ("3.5", "example.com").
    static RecognisedMarks of(std::string_view recognised);

    // Whether the end mark of sentence `index` of `count` in the cleaned text is the clean-up's
    // own.
    bool cleanupEnded(std::size_t index, std::size_t count) const {
        return !endsSentences || (!endsText && index + 1 == count);
    }
};

}  // namespace dovren::pipeline
