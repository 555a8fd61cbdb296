#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandTextExtraction.h"

using dovren::CommandTextSource;
using dovren::extractCommandText;

TEST(CommandTextExtraction, CutsTheStartTextOffByWords) {
    struct Case {
        const char* start;
        const char* transcript;
        CommandTextSource source;
        const char* command;
    };
    const std::vector<Case> cases = {
        // The transcript continues the start text.
        {"hello world", "hello world delete that", CommandTextSource::afterStartText,
         "delete that"},
        {"hello world", "Hello world, delete that.", CommandTextSource::afterStartText,
         "delete that."},
        {"naïve café", "Naïve café  summarize\t", CommandTextSource::afterStartText, "summarize"},
        {"", "undo that", CommandTextSource::afterStartText, "undo that"},
        // A transcript longer than the start text that does not continue it is a command of its
        // own; a character count would cut it inside a word ("last sentence please").
        {"hello world", "delete the last sentence please", CommandTextSource::freshBuffer,
         "delete the last sentence please"},
        {"hello wor", "hello world make it formal", CommandTextSource::freshBuffer,
         "hello world make it formal"},
        {"hello world", " delete that ", CommandTextSource::freshBuffer, "delete that"},
        // Nothing new has been said.
        {"hello world", "hello world", CommandTextSource::none, ""},
        {"hello world", "Hello world.", CommandTextSource::none, ""},
        {"hello world", "", CommandTextSource::none, ""},
        {"hello world", " \t ", CommandTextSource::none, ""},
        {"", "", CommandTextSource::none, ""},
    };
    for (const auto& c : cases) {
        const auto extracted = extractCommandText(c.start, c.transcript);
        EXPECT_EQ(extracted.source, c.source) << c.start << " | " << c.transcript;
        EXPECT_EQ(extracted.text, c.command) << c.start << " | " << c.transcript;
    }
}
