// The command-mode harness: one spoken command per line on standard input, one line
// "TYPE<TAB>ARGUMENT" per input line on standard output, where TYPE is the parsed command's raw
// name ("erase_last_words", "select_all") or "none" and ARGUMENT its argument or nothing.
//
//   parse_command [--category CATEGORY]
//
// CATEGORY is the category of the application in front ("textEditor", "email", ...; unknown by
// default). The parser is the application's own, asked as command mode asks it: with no context,
// so that it looks up the application in front itself.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "commands/VoiceCommandParser.h"
#include "commands/VoiceCommandType.h"
#include "records/AppContext.h"

namespace {

using dovren::AppCategory;

std::optional<AppCategory> categoryNamed(std::string_view name) {
    for (int value = 0; value <= static_cast<int>(AppCategory::unknown); ++value) {
        const auto category = static_cast<AppCategory>(value);
        if (dovren::toString(category) == name) {
            return category;
        }
    }
    return std::nullopt;
}

int usage() {
    std::cerr << "usage: parse_command [--category CATEGORY]\n"
                 "  CATEGORY: textEditor, wordProcessor, browser, terminal, notes, email,\n"
                 "            messaging, spreadsheet, presentation or unknown (the default)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    AppCategory category = AppCategory::unknown;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--category" && i + 1 < argc) {
            const auto named = categoryNamed(argv[++i]);
            if (!named) {
                return usage();
            }
            category = *named;
        } else {
            return usage();
        }
    }

    const dovren::AppContext frontmost{"", "parse_command", category};
    dovren::VoiceCommandParser parser([&frontmost] { return frontmost; },
                                      dovren::commands::CommandLog::silent());
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto command = parser.parse(line);
        if (command) {
            std::cout << dovren::rawValue(command->type) << '\t' << command->argument.value_or("")
                      << '\n';
        } else {
            std::cout << "none\t\n";
        }
    }
    return 0;
}
