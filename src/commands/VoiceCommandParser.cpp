#include "commands/VoiceCommandParser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "commands/CommandNormalizer.h"
#include "commands/CommandTables.h"
#include "commands/CommandText.h"
#include "commands/FuzzyMatcher.h"
#include "commands/PhoneticMatcher.h"
#include "commands/SemanticCommandRules.h"
#include "core/TextTrim.h"

namespace dovren {
namespace {

using commands::LogMessage;
using commands::UserText;
using enum VoiceCommandType;

std::unique_ptr<VoiceCommandParser>& sharedInstance() {
    static std::unique_ptr<VoiceCommandParser> instance;
    return instance;
}

std::string formatTwoDecimals(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

bool isErase(VoiceCommandType type) {
    return type == eraseLastWords || type == eraseLastSentence || type == eraseAll;
}

// Words that name an action on the text other than erasing it: a command with one of them and
// without an erase word must not be read as an erase ("select the last word", "bold the last
// word").
constexpr std::string_view kOtherActionWords[] = {"select",    "highlight", "bold", "italic",
                                                  "italicize", "underline", "copy"};

// The count the speaker gave, as digits or as a cardinal number word.
std::optional<std::string> spokenCount(const std::vector<std::string>& words) {
    for (const auto& word : words) {
        if (const auto integer = commands::parseWholeInteger(word)) {
            return std::to_string(*integer);
        }
        if (const auto cardinal = commands::cardinalNumberValue(word)) {
            return std::to_string(*cardinal);
        }
    }
    return std::nullopt;
}

}  // namespace

struct VoiceCommandParser::Input {
    std::string text;  // the normalised command text T
    std::vector<std::string> words;
    bool eraseFlag = false;
};

VoiceCommandParser::VoiceCommandParser(ContextProvider currentContext, commands::CommandLog log)
    : currentContext_(std::move(currentContext)), log_(std::move(log)) {}

VoiceCommandParser& VoiceCommandParser::shared() {
    auto& instance = sharedInstance();
    if (!instance) {
        throw std::logic_error("VoiceCommandParser::shared() used before makeShared()");
    }
    return *instance;
}

VoiceCommandParser& VoiceCommandParser::makeShared(ContextProvider currentContext,
                                                   commands::CommandLog log) {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_unique<VoiceCommandParser>(std::move(currentContext), std::move(log));
    }
    return *instance;
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::parse(
    std::string_view text, const std::optional<AppContext>& givenContext) {
    const AppContext context = givenContext ? *givenContext : currentContext_();
    debugLog(LogMessage("VoiceCommandParser: App context: ", context.appName, " (",
                        toString(context.appCategory), ")"));

    Input input;
    input.text = CommandNormalizer::normalize(text);
    debugLog(LogMessage("VoiceCommandParser: Normalized text: '", UserText{input.text}, "'"));
    input.words = commands::splitAtSpaces(input.text);
    input.eraseFlag =
        std::any_of(input.words.begin(), input.words.end(),
                    [](const std::string& word) { return commands::isEraseKeyword(word); });

    const commands::SemanticCommandRules semanticRules(log_);
    const std::array<std::function<StageResult()>, 6> stages = {
        [&] { return StageResult{parseNaturalLanguage(input)}; },
        [&] { return checkAppSpecificCommand(input, context); },
        [&] {
            return StageResult{
                semanticRules.parseSemanticCommand(input.text, input.words, input.eraseFlag)};
        },
        [&] { return StageResult{parseTriggerPhrasesOptimized(input)}; },
        [&] { return StageResult{fuzzyMatchCommand(input)}; },
        [&] { return StageResult{phoneticMatchCommand(input)}; },
    };
    for (const auto& stage : stages) {
        StageResult result = stage();
        if (result.endsParse) {
            return std::nullopt;
        }
        if (result.command && !isContradictedErase(*result.command, input)) {
            trackCommand(result.command->type);
            return result.command;
        }
    }
    debugLog(LogMessage("VoiceCommandParser: No command matched for '", UserText{input.text}, "'"));
    return std::nullopt;
}

bool VoiceCommandParser::isContradictedErase(const ParsedVoiceCommand& command,
                                             const Input& input) const {
    if (!isErase(command.type) || input.eraseFlag) {
        return false;
    }
    const bool namesOtherAction =
        std::any_of(input.words.begin(), input.words.end(), [](const std::string& word) {
            return std::find(std::begin(kOtherActionWords), std::end(kOtherActionWords), word) !=
                   std::end(kOtherActionWords);
        });
    if (namesOtherAction) {
        debugLog(LogMessage("VoiceCommandParser: Ignoring ", displayName(command.type),
                            " - the command names another action"));
    }
    return namesOtherAction;
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::parseNaturalLanguage(
    const Input& input) const {
    const auto patterns = commands::naturalLanguagePatterns();
    auto commandFrom = [&](const commands::NaturalLanguagePattern& row,
                           CommandConfidence confidence) {
        ParsedVoiceCommand command{row.type, std::nullopt, input.text, confidence};
        if (row.argument) {
            command.argument = std::string(*row.argument);
        }
        // A count the speaker said outweighs the count of the phrase it resembles ("erase last
        // 3 words" is close to "erase last word").
        if (row.type == eraseLastWords) {
            if (auto count = spokenCount(input.words); count && count != command.argument) {
                debugLog(LogMessage("VoiceCommandParser: Using the spoken count ", *count));
                command.argument = std::move(count);
            }
        }
        return command;
    };

    for (const auto& row : patterns) {
        if (commands::containsWholeWords(input.text, row.phrase)) {
            debugLog(LogMessage("VoiceCommandParser: Natural language matched '", row.phrase,
                                "' -> ", displayName(row.type), " [HIGH]"));
            return commandFrom(row, CommandConfidence::high);
        }
    }
    for (const auto& row : patterns) {
        if (FuzzyMatcher::similarityAtLeast(input.text, row.phrase, 0.8).reached) {
            debugLog(LogMessage("VoiceCommandParser: Natural language fuzzy matched '",
                                UserText{input.text}, "' -> '", row.phrase, "' (",
                                displayName(row.type), ") [MEDIUM]"));
            return commandFrom(row, CommandConfidence::medium);
        }
    }
    return std::nullopt;
}

VoiceCommandParser::StageResult VoiceCommandParser::checkAppSpecificCommand(
    const Input& input, const AppContext& context) const {
    for (const auto& hint : commands::commandHints(context.appCategory)) {
        if (commands::containsWholeWords(input.text, hint.phrase)) {
            debugLog(LogMessage("VoiceCommandParser: App-specific match '", hint.phrase, "' -> ",
                                displayName(hint.type), " for ", context.appName));
            return {
                ParsedVoiceCommand{hint.type, std::nullopt, input.text, CommandConfidence::medium}};
        }
    }
    const bool plainTextApplication = context.appCategory == AppCategory::textEditor ||
                                      context.appCategory == AppCategory::terminal ||
                                      context.appCategory == AppCategory::spreadsheet;
    if (plainTextApplication && (input.text.find("bold") != std::string::npos ||
                                 input.text.find("italic") != std::string::npos)) {
        debugLog(LogMessage("VoiceCommandParser: Skipping formatting command - ", context.appName,
                            " doesn't support rich text"));
        return {std::nullopt, true};
    }
    return {};
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::parseTriggerPhrasesOptimized(
    const Input& input) const {
    const std::string& text = input.text;
    const auto& lookup = commands::triggerLookup();
    if (const auto exact = lookup.find(text); exact != lookup.end()) {
        debugLog(LogMessage("VoiceCommandParser: Direct match '", UserText{text}, "' -> ",
                            displayName(exact->second.type), " [DEFINITE]"));
        return ParsedVoiceCommand{exact->second.type, std::nullopt, text,
                                  CommandConfidence::definite};
    }
    auto withArgument = [&](const commands::Trigger& trigger, std::string_view rest,
                            CommandConfidence confidence) {
        ParsedVoiceCommand command{trigger.type, std::nullopt, text, confidence};
        if (trigger.requiresArg) {
            command.argument = extractArgument(trigger.type, core::trimWhitespace(rest));
        }
        return command;
    };
    // The trigger list is ordered longest first, like the sorted keys of the lookup.
    for (const auto& trigger : commands::allTriggers()) {
        if (text.starts_with(trigger.phrase)) {
            debugLog(LogMessage("VoiceCommandParser: Prefix matched '", trigger.phrase, "' -> ",
                                displayName(trigger.type), " [HIGH]"));
            return withArgument(trigger, std::string_view(text).substr(trigger.phrase.size()),
                                CommandConfidence::high);
        }
    }
    for (const auto& trigger : commands::allTriggers()) {
        if (const auto at = commands::findWholeWords(text, trigger.phrase)) {
            debugLog(LogMessage("VoiceCommandParser: Contains matched '", trigger.phrase, "' -> ",
                                displayName(trigger.type), " [MEDIUM]"));
            return withArgument(trigger, std::string_view(text).substr(*at + trigger.phrase.size()),
                                CommandConfidence::medium);
        }
    }
    return std::nullopt;
}

std::optional<std::string> VoiceCommandParser::extractArgument(VoiceCommandType type,
                                                               std::string_view rest) {
    if (type == eraseLastWords) {
        std::size_t start = 0;
        while (start <= rest.size()) {
            const std::size_t end = std::min(rest.find(' ', start), rest.size());
            const std::string_view piece = rest.substr(start, end - start);
            if (const auto integer = commands::parseWholeInteger(piece)) {
                return std::to_string(*integer);
            }
            if (const auto value = commands::cardinalNumberValue(piece); value && *value <= 10) {
                return std::to_string(*value);
            }
            start = end + 1;
        }
        return "1";
    }
    if (type == replaceWord) {
        const std::size_t with = rest.find(" with ");
        if (with == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(rest.substr(0, with)) + "|" +
               std::string(rest.substr(with + std::string_view(" with ").size()));
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    return std::string(rest);
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::fuzzyMatchCommand(const Input& input) const {
    const commands::Trigger* best = nullptr;
    double bestSimilarity = 0;
    for (const auto& trigger : commands::allTriggers()) {
        const auto similarity =
            FuzzyMatcher::similarityAtLeast(input.text, trigger.phrase, fuzzyMatchThreshold);
        if (similarity.reached && (best == nullptr || similarity.value > bestSimilarity)) {
            best = &trigger;
            bestSimilarity = similarity.value;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    const auto confidence =
        bestSimilarity >= 0.9 ? CommandConfidence::high : CommandConfidence::medium;
    debugLog(LogMessage("VoiceCommandParser: Fuzzy matched '", UserText{input.text}, "' -> '",
                        best->phrase, "' (", displayName(best->type), ") similarity=",
                        formatTwoDecimals(bestSimilarity), " [", toString(confidence), "]"));
    return ParsedVoiceCommand{best->type, std::nullopt, input.text, confidence};
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::phoneticMatchCommand(
    const Input& input) const {
    if (input.words.empty()) {
        return std::nullopt;
    }
    const std::string code = PhoneticMatcher::soundex(input.words.front());
    const auto& map = commands::triggerSoundexMap();
    const auto candidates = map.find(code);
    if (candidates == map.end()) {
        return std::nullopt;
    }
    for (const auto& trigger : candidates->second) {
        const auto phraseWords = commands::splitAtSpaces(trigger.phrase);
        std::size_t matches = 1;
        if (phraseWords.size() >= 2 && input.words.size() != 1) {
            const std::size_t shorter = std::min(phraseWords.size(), input.words.size());
            for (std::size_t i = 1; i < shorter; ++i) {
                if (PhoneticMatcher::soundex(phraseWords[i]) ==
                    PhoneticMatcher::soundex(input.words[i])) {
                    ++matches;
                }
            }
        }
        const double ratio = static_cast<double>(matches) / static_cast<double>(phraseWords.size());
        if (ratio >= 0.6) {
            debugLog(LogMessage("VoiceCommandParser: Phonetic matched '", UserText{input.text},
                                "' -> '", trigger.phrase, "' (", displayName(trigger.type),
                                ") soundex=", code, " matchRatio=", formatTwoDecimals(ratio)));
            return ParsedVoiceCommand{trigger.type, std::nullopt, input.text,
                                      CommandConfidence::low};
        }
    }
    return std::nullopt;
}

void VoiceCommandParser::trackCommand(VoiceCommandType type) {
    recentCommands_.push_back(type);
    if (recentCommands_.size() > maxRecentCommands) {
        recentCommands_.erase(recentCommands_.begin());
    }
}

}  // namespace dovren
