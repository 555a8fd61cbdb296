#include "commands/SemanticCommandRules.h"

#include <algorithm>
#include <initializer_list>

#include "commands/CommandTables.h"
#include "commands/CommandText.h"

namespace dovren::commands {
namespace {

using enum VoiceCommandType;

bool containsAny(std::string_view text, std::initializer_list<std::string_view> keywords) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](std::string_view keyword) { return text.find(keyword) != text.npos; });
}

bool containsAnyWholeWords(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return containsWholeWords(text, word); });
}

bool hasWord(const std::vector<std::string>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// "formal" standing on its own, not as the end of "informal".
bool containsFormal(std::string_view text) {
    for (auto at = text.find("formal"); at != text.npos; at = text.find("formal", at + 1)) {
        if (at < 2 || text.substr(at - 2, 2) != "in") {
            return true;
        }
    }
    return false;
}

constexpr std::string_view kSkipWords[] = {"last", "the", "a", "word", "words"};

ParsedVoiceCommand command(VoiceCommandType type, std::optional<std::string> argument,
                           const std::string& text, CommandConfidence confidence) {
    return {type, std::move(argument), text, confidence};
}

}  // namespace

void SemanticCommandRules::log(std::string_view line) const {
    log_.write(LogMessage(line));
}

std::optional<ParsedVoiceCommand> SemanticCommandRules::parseSemanticCommand(
    const std::string& text, const std::vector<std::string>& words, bool eraseFlag) const {
    if (eraseFlag || text.find("scratch that") != std::string::npos) {
        return parseEraseCommand(text, words);
    }
    if (hasWord(words, "undo") || text.find("undo") != std::string::npos) {
        return command(undo, std::nullopt, text, CommandConfidence::high);
    }
    if (hasWord(words, "redo") || text.find("redo") != std::string::npos) {
        return command(redo, std::nullopt, text, CommandConfidence::high);
    }
    if (auto ai = parseAICommand(text)) {
        return ai;
    }
    if (text.find("bold") != std::string::npos) {
        return command(makeBold, std::nullopt, text, CommandConfidence::high);
    }
    if (text.find("italic") != std::string::npos) {
        return command(makeItalic, std::nullopt, text, CommandConfidence::high);
    }
    if (containsAny(text, {"new line", "next line"})) {
        return command(newLine, std::nullopt, text, CommandConfidence::high);
    }
    if (containsAny(text, {"new paragraph", "next paragraph"})) {
        return command(newParagraph, std::nullopt, text, CommandConfidence::high);
    }
    return std::nullopt;
}

ParsedVoiceCommand SemanticCommandRules::parseEraseCommand(
    const std::string& text, const std::vector<std::string>& words) const {
    if (containsAnyWholeWords(text, {"everything", "all", "start over"})) {
        log("VoiceCommandParser: Matched -> Erase All [HIGH]");
        return command(eraseAll, std::nullopt, text, CommandConfidence::high);
    }
    if (text.find("sentence") != std::string::npos) {
        log("VoiceCommandParser: Matched -> Erase Last Sentence [HIGH]");
        return command(eraseLastSentence, std::nullopt, text, CommandConfidence::high);
    }
    if (text.find("paragraph") != std::string::npos) {
        log("VoiceCommandParser: Matched -> Erase Last Sentence (paragraph) [HIGH]");
        return command(eraseLastSentence, std::nullopt, text, CommandConfidence::high);
    }
    const bool saysThat = containsWholeWords(text, "that");
    if (saysThat && text.find("scratch") != std::string::npos) {
        log("VoiceCommandParser: Matched -> Scratch That (erase 3 words) [DEFINITE]");
        return command(eraseLastWords, "3", text, CommandConfidence::definite);
    }
    if (saysThat) {
        log("VoiceCommandParser: Matched -> Erase That (erase 5 words) [MEDIUM]");
        return command(eraseLastWords, "5", text, CommandConfidence::medium);
    }
    const int count = extractWordCount(text, words);
    if (text.find("word") != std::string::npos && text.find("words") == std::string::npos &&
        count == 1) {
        log("VoiceCommandParser: Matched -> Erase 1 Word [HIGH]");
        return command(eraseLastWords, "1", text, CommandConfidence::high);
    }
    const bool spokenDigits = std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return parseWholeInteger(word).has_value();
    });
    const auto confidence = spokenDigits ? CommandConfidence::high : CommandConfidence::medium;
    log_.write(LogMessage("VoiceCommandParser: Matched -> Erase ", count, " Words [",
                          toString(confidence), "]"));
    return command(eraseLastWords, std::to_string(count), text, confidence);
}

int SemanticCommandRules::extractWordCount(const std::string& text,
                                           const std::vector<std::string>& words) {
    for (const auto& word : words) {
        if (const auto integer = parseWholeInteger(word)) {
            if (*integer >= 1 && *integer <= 20) {
                return static_cast<int>(*integer);
            }
            continue;
        }
        if (std::find(std::begin(kSkipWords), std::end(kSkipWords), word) != std::end(kSkipWords)) {
            continue;
        }
        if (const auto value = numberWordValue(word)) {
            return *value;
        }
    }
    if (containsWholeWords(text, "couple")) {
        return 2;
    }
    if (containsAnyWholeWords(text, {"few", "some"})) {
        return 3;
    }
    if (containsAnyWholeWords(text, {"several", "many", "bunch"})) {
        return 5;
    }
    if (containsAnyWholeWords(text, {"all", "everything"})) {
        return 20;
    }
    if (text.find("sentence") != std::string::npos) {
        return 10;
    }
    return 1;
}

std::optional<ParsedVoiceCommand> SemanticCommandRules::parseAICommand(
    const std::string& text) const {
    struct Group {
        VoiceCommandType type;
        bool matches;
    };
    const Group groups[] = {
        {summarize, containsAny(text, {"summar", "shorter", "brief", "condense"})},
        {improveGrammar,
         containsAny(text, {"grammar", "improve", "better", "fix it", "fix this", "enhance"})},
        {makeFormal, containsFormal(text) || text.find("professional") != std::string::npos},
        {makeCasual, containsAny(text, {"casual", "friendly", "informal"})},
        {fixSpelling, text.find("spell") != std::string::npos},
        {expandText, containsAny(text, {"expand", "elaborate", "longer", "more detail"})},
    };
    for (const auto& group : groups) {
        if (group.matches) {
            log_.write(LogMessage("VoiceCommandParser: Matched -> ", displayName(group.type)));
            return command(group.type, std::nullopt, text, CommandConfidence::high);
        }
    }
    return std::nullopt;
}

}  // namespace dovren::commands
