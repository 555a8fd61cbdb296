// cleanup_text [--category CATEGORY]
// Reads UTF-8 lines on standard input and writes for each exactly one line on standard output:
// the text the application would insert if the recogniser returned that line (an empty line
// where nothing would be inserted; a line break inside the text is written as "\n"). CATEGORY is
// the frontmost application's category ("unknown", "email", "messaging", "textEditor",
// "terminal", ...; default "unknown"). The settings, the speaker profile and what is learned are
// the application's own, under $XDG_CONFIG_HOME and $XDG_DATA_HOME; the log lines go to standard
// error.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "TranscriptReplay.h"

namespace {

std::optional<dovren::AppCategory> categoryNamed(std::string_view name) {
    // The categories count up from zero; "unknown" is the last.
    for (int i = 0; i <= int(dovren::AppCategory::unknown); ++i) {
        const auto category = dovren::AppCategory(i);
        if (dovren::toString(category) == name) {
            return category;
        }
    }
    return std::nullopt;
}

std::string oneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        line += c == '\n' ? std::string_view("\\n") : std::string_view(&c, 1);
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    auto category = dovren::AppCategory::unknown;
    if (argc == 3 && std::string_view(argv[1]) == "--category") {
        const auto named = categoryNamed(argv[2]);
        if (!named) {
            std::cerr << "cleanup_text: unknown category '" << argv[2] << "'\n";
            return 2;
        }
        category = *named;
    } else if (argc != 1) {
        std::cerr << "usage: cleanup_text [--category CATEGORY]\n";
        return 2;
    }

    // Standard output carries only the results: whatever else the application would print
    // there goes to standard error.
    std::FILE* results = fdopen(dup(STDOUT_FILENO), "w");
    if (!results || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "cleanup_text: cannot set up the output\n";
        return 1;
    }

    dovren::TranscriptReplay replay(category);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        const auto inserted = oneLine(replay.insertedText(line));
        std::fwrite(inserted.data(), 1, inserted.size(), results);
        std::fputc('\n', results);
        std::fflush(results);
    }
    return std::fclose(results) == 0 ? 0 : 1;
}
