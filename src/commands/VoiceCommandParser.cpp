/*
 * Takes one utterance through a chain of ever looser attempts and returns the first command found,
 * so a later attempt runs only while the earlier ones have given nothing. The whole-text matching
 * sits in recognise, and several fallbacks cut the utterance down (an exclamation off the front, a
 * reason off the end) and hand the remainder back to it; two others go straight to the phrase
 * rules. parse drives the chain, applies a last check against the application in front, and is the
 * one place that changes the list of recent commands. The matching methods are const and share
 * just the command tables and the log. The process-wide instance has to be created through
 * makeShared before shared is called.
 */
#include "commands/VoiceCommandParser.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "commands/CommandNormalizer.h"
#include "commands/CommandTables.h"
#include "commands/CommandText.h"
#include "commands/ContainedCommands.h"
#include "commands/FuzzyMatcher.h"
#include "commands/Interjections.h"
#include "commands/PhoneticMatcher.h"
#include "commands/RemovalRequest.h"
#include "commands/SemanticCommandRules.h"
#include "core/WordLists.h"

namespace dovren {
namespace {

using commands::LogMessage;
using commands::UserText;
using enum VoiceCommandType;

// Holds the one shared instance for both static accessors. It stays null until makeShared fills
// it, which is how shared can tell that it was called too early.
std::unique_ptr<VoiceCommandParser>& sharedVoiceCommandParser() {
    static std::unique_ptr<VoiceCommandParser> instance;
    return instance;
}

// For log lines only. The value is rounded, so a similarity of 0.896 is printed as 0.90 although
// it is still below the 0.9 that gives high confidence.
std::string formatTwoDecimals(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// Bold and italic mean nothing to an application that holds plain text.
bool isRichTextFormatting(VoiceCommandType type) {
    return type == makeBold || type == makeItalic;
}

// Decides together with isRichTextFormatting whether parse drops a bold or italic command. A
// category not named here counts as able to show formatting.
bool isPlainTextApplication(AppCategory category) {
    return category == AppCategory::textEditor || category == AppCategory::terminal ||
           category == AppCategory::spreadsheet;
}

// The phrases and triggers that take words back ("never mind", "scratch that"), and their first
// words.
struct PhrasesThatTakeWordsBack {
    // Both sets hold views into the phrases of the command tables, not copies, so that text must
    // stay alive and unmoved as long as the sets do.
    std::unordered_set<std::string_view> phrases;
    std::unordered_set<std::string_view> firstWords;
};

// Built on the first call and kept for the rest of the run, so the tables are walked once and not
// for each utterance.
const PhrasesThatTakeWordsBack& phrasesThatTakeWordsBack() {
    static const auto all = [] {
        PhrasesThatTakeWordsBack sets;
        auto add = [&](std::string_view phrase, VoiceCommandType type) {
            if (destroysText(type)) {
                sets.phrases.insert(phrase);
                // A phrase of one word has no space, so find gives npos and substr keeps the whole
                // phrase. "scratch that" adds "scratch".
                sets.firstWords.insert(phrase.substr(0, phrase.find(' ')));
            }
        };
        for (const auto& row : commands::naturalLanguagePatterns()) {
            add(row.phrase, row.type);
        }
        for (const auto& trigger : commands::allTriggers()) {
            add(trigger.phrase, trigger.type);
        }
        return sets;
    }();
    return all;
}

// A quick first test on the opening word alone: true does not mean that a whole phrase follows, so
// callers still have to match the rest.
bool opensPhraseThatTakesWordsBack(std::string_view text) {
    return phrasesThatTakeWordsBack().firstWords.contains(text.substr(0, text.find(' ')));
}

// Erases of a count name what they count.
constexpr std::string_view kCountedUnits[] = {"word",      "words",      "sentence", "sentences",
                                              "paragraph", "paragraphs", "last",     "previous"};

}  // namespace

VoiceCommandParser::VoiceCommandParser(ContextProvider currentContext, commands::CommandLog log)
    : currentContext_(std::move(currentContext)), log_(std::move(log)) {}

// Throws instead of creating a parser, because there is no context provider or log to build one
// from at this point.
VoiceCommandParser& VoiceCommandParser::shared() {
    auto& instance = sharedVoiceCommandParser();
    if (!instance) {
        throw std::logic_error("VoiceCommandParser::shared() used before makeShared()");
    }
    return *instance;
}

// Only the first call builds the parser. A later call returns the existing one and leaves its own
// arguments unused, so references handed out earlier stay valid.
VoiceCommandParser& VoiceCommandParser::makeShared(ContextProvider currentContext,
                                                   commands::CommandLog log) {
    auto& instance = sharedVoiceCommandParser();
    if (!instance) {
        instance = std::make_unique<VoiceCommandParser>(std::move(currentContext), std::move(log));
    }
    return *instance;
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::parse(
    std::string_view text, const std::optional<AppContext>& givenContext) {
    // The provider is asked only when the caller gave no context, and then once, so one parse
    // works with one application throughout. The provider must hold a callable in that case:
    // calling an empty std::function throws.
    const AppContext context = givenContext ? *givenContext : currentContext_();
    debugLog(LogMessage("VoiceCommandParser: App context: ", context.appName, " (",
                        toString(context.appCategory), ")"));

    // The words as said first: a correction is used only when they are no command.
    const std::string said = CommandNormalizer::clean(text);
    const std::string corrected = CommandNormalizer::correctMishearings(said);
    debugLog(LogMessage("VoiceCommandParser: Normalized text: '", UserText{corrected}, "'"));
    auto command = recognise(said, context);
    // When the correction changed nothing, a second run would repeat the first with the same
    // result.
    if (!command && corrected != said) {
        command = recognise(corrected, context);
    }
    if (!command) {
        command = recogniseAfterInterjection(said, context);
    }
    if (!command) {
        command = recogniseWithoutAsides(said, context);
    }
    if (!command) {
        // Gets the raw text, not the cleaned words, because it looks for the commas in it.
        command = recogniseBeforeRemark(text);
    }
    if (!command) {
        command = recogniseCountBeforePurpose(said);
    }
    // Asked of the words as said: "deleted" in "the deleted scenes" asks for no removal.
    const std::string withoutFillers = CommandNormalizer::withoutFillers(said);
    // Worked out apart from the matching because it steers three later steps: it is passed to the
    // search inside the utterance, and it shuts off both near-miss stages. A removal request that
    // nothing has recognised by then ends with no command.
    const bool removal = commands::asksForRemoval(withoutFillers);
    if (!command) {
        command = commands::containedCommand(
            CommandNormalizer::correctMishearingsInside(withoutFillers), removal);
    }
    // A near miss of what a removal request names would add it.
    if (!command && !removal) {
        command = fuzzyMatchCommand(corrected);
    }
    if (!command && !removal) {
        command = phoneticMatchCommand(corrected);
    }
    if (!command) {
        debugLog(
            LogMessage("VoiceCommandParser: No command matched for '", UserText{corrected}, "'"));
        return std::nullopt;
    }
    // The check comes after recognition, so a bold command in a terminal ends the parse with
    // nothing; the words are not offered to another stage, and the command is not added to the
    // recent ones.
    if (isRichTextFormatting(command->type) && isPlainTextApplication(context.appCategory)) {
        debugLog(LogMessage("VoiceCommandParser: Skipping formatting command - ", context.appName,
                            " doesn't support rich text"));
        return std::nullopt;
    }
    trackCommand(command->type);
    return command;
}

// The order decides the result when a text fits more than one stage. A text that is both in the
// phrase table and among the triggers comes back with the table's argument and high confidence,
// not as a definite trigger match.
std::optional<ParsedVoiceCommand> VoiceCommandParser::recognise(const std::string& text,
                                                                const AppContext& context) const {
    if (text.empty()) {
        return std::nullopt;
    }
    if (auto command = parseNaturalLanguage(text)) {
        return command;
    }
    if (auto command = commands::retractionNamed(text)) {
        return command;
    }
    if (auto command = checkAppSpecificCommand(text, context)) {
        return command;
    }
    if (auto command = commands::SemanticCommandRules(log_).parseSemanticCommand(text)) {
        return command;
    }
    return parseTriggerPhrases(text);
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::recogniseWithoutAsides(
    const std::string& said, const AppContext& context) const {
    // The forms are tried in this order: the whole utterance without fillers, then each head as
    // said and without fillers. Two heads give 1 + 2 * 2 = 5 forms, and with a corrected variant
    // of each that is at most ten calls of recognise.
    std::vector<std::string> forms{CommandNormalizer::withoutFillers(said)};
    for (const auto& head : CommandNormalizer::headsBeforePurposeClause(said)) {
        forms.push_back(head);
        forms.push_back(CommandNormalizer::withoutFillers(head));
    }
    // A translation without its language is left to the search of the whole utterance, which
    // finds the language also after the reason ("translate this for my boss into french").
    auto complete = [](const std::optional<ParsedVoiceCommand>& command) {
        return command && (command->type != translateTo || command->argument);
    };
    for (const auto& form : forms) {
        if (form == said) {
            // This text has already been through recognise in parse, so trying it again could add
            // nothing.
            continue;
        }
        if (auto command = recognise(form, context); complete(command)) {
            return command;
        }
        const std::string corrected = CommandNormalizer::correctMishearingsInside(form);
        if (corrected != form) {
            if (auto command = recognise(corrected, context); complete(command)) {
                return command;
            }
        }
    }
    return std::nullopt;
}

// Tries heads of one, two and three words and accepts a split only if the rest is a command that
// destroys text. For "scratch that never mind" the head "scratch" is passed over, then "scratch
// that" is found among the phrases and "never mind" is left as the rest. Both are commands, so
// strongerOf picks between them.
std::optional<ParsedVoiceCommand> VoiceCommandParser::recogniseAfterInterjection(
    const std::string& said, const AppContext& context) const {
    auto mayTakeWordsBack = [](const std::string& text) {
        return commands::isInterjection(text.substr(0, text.find(' '))) ||
               opensPhraseThatTakesWordsBack(text);
    };
    if (!mayTakeWordsBack(said)) {
        return std::nullopt;
    }
    std::size_t split = 0;
    for (std::size_t words = 1; words <= maxInterjectionWords; ++words) {
        // Moves to the next space, so the head grows by one word each round. Running out of spaces
        // means that no words would be left for the command, and the search ends.
        split = said.find(' ', split + 1);
        if (split == std::string::npos) {
            return std::nullopt;
        }
        const std::string head = said.substr(0, split);
        std::optional<ParsedVoiceCommand> headCommand;
        if (phrasesThatTakeWordsBack().phrases.contains(head)) {
            // The set of phrases was filled from two tables, so both lookups are needed to turn
            // the head back into a command. For a head of plain exclamations headCommand stays
            // empty, and the rest alone decides.
            headCommand = parseNaturalLanguage(head);
            headCommand = headCommand ? headCommand : parseTriggerPhrases(head);
        } else if (!std::ranges::all_of(commands::splitAtSpaces(head), commands::isInterjection)) {
            continue;
        }
        const std::string rest = said.substr(split + 1);
        // Keeps an exclamation before ordinary words from going through the full matching: the
        // rest must open like an exclamation or a phrase that takes words back, or ask for a
        // removal.
        if (!mayTakeWordsBack(rest) && !commands::asksForRemoval(rest)) {
            continue;
        }
        // The rest may itself be an exclamation and a command ("oops, scratch that, never mind").
        auto restCommand = recognise(rest, context);
        if (!restCommand) {
            restCommand = recognise(CommandNormalizer::correctMishearings(rest), context);
        }
        if (!restCommand) {
            // The recursion ends because the rest is at least one word shorter than the text it
            // came from. The limit on the words of an exclamation starts afresh at each level.
            restCommand = recogniseAfterInterjection(rest, context);
        }
        // A command that leaves the text alone is not accepted here; the loop goes on with a
        // longer head.
        if (restCommand && destroysText(restCommand->type)) {
            return headCommand ? commands::strongerOf(*headCommand, *restCommand) : *restCommand;
        }
    }
    return std::nullopt;
}

// Cuts at the last " to " first and moves left, so the longest head wins. "erase the last word to
// fix it" is cut at position 19, which leaves "erase the last word" for the phrase rules.
std::optional<ParsedVoiceCommand> VoiceCommandParser::recogniseCountBeforePurpose(
    const std::string& said) const {
    constexpr std::string_view opener = " to ";
    if (said.find(opener) == std::string::npos || !commands::asksForRemoval(said)) {
        return std::nullopt;
    }
    const commands::SemanticCommandRules rules(log_);
    // The test for at > 0 must come before the step, since at - 1 would wrap round at zero and
    // rfind would start from the end again.
    for (auto at = said.rfind(opener); at != std::string::npos && at > 0;
         at = said.rfind(opener, at - 1)) {
        const std::string head = said.substr(0, at);
        // A head that names no counted unit, such as "delete that", is passed over before the
        // rules are run on it.
        if (!std::ranges::any_of(commands::splitAtSpaces(head), [](const std::string& word) {
                return core::isOneOf(word, kCountedUnits);
            })) {
            continue;
        }
        const auto command = rules.parseSemanticCommand(head);
        if (command && (command->type == eraseLastWords || command->type == eraseLastSentence)) {
            return command;
        }
    }
    return std::nullopt;
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::recogniseBeforeRemark(
    std::string_view text) const {
    // Only the phrase rules, which name what goes: "never mind, I found it" is a remark itself.
    // Longest first: "okay, delete the last word, it's a typo" is "delete the last word".
    const commands::SemanticCommandRules rules(log_);
    for (auto comma = text.rfind(','); comma != std::string_view::npos && comma > 0;
         comma = text.rfind(',', comma - 1)) {
        // The head is cut from the raw text, so it has to be cleaned here before the rules, which
        // match normalised text, can see it. In "okay, delete the last word, it's a typo" the
        // first cut is at the second comma and still holds "okay", which is left to this clean-up.
        const std::string head =
            CommandNormalizer::withoutFillers(CommandNormalizer::clean(text.substr(0, comma)));
        if (auto command = rules.parseSemanticCommand(head);
            command && destroysText(command->type)) {
            return command;
        }
    }
    return std::nullopt;
}

// The text must equal a table phrase exactly, and the first such row wins, so the order of the
// table matters if a phrase occurs twice.
std::optional<ParsedVoiceCommand> VoiceCommandParser::parseNaturalLanguage(
    const std::string& text) const {
    for (const auto& row : commands::naturalLanguagePatterns()) {
        if (text == row.phrase) {
            debugLog(LogMessage("VoiceCommandParser: Natural language matched '", row.phrase,
                                "' -> ", displayName(row.type), " [HIGH]"));
            auto argument = row.argument ? std::optional<std::string>(*row.argument) : std::nullopt;
            return ParsedVoiceCommand{row.type, std::move(argument), text, CommandConfidence::high};
        }
    }
    return std::nullopt;
}

// Matches against the hints for the category of the given application only, so the same words may
// be a command in one application and not in another. The match is exact, yet rated medium, below
// the phrase table and the triggers.
std::optional<ParsedVoiceCommand> VoiceCommandParser::checkAppSpecificCommand(
    const std::string& text, const AppContext& context) const {
    for (const auto& hint : commands::commandHints(context.appCategory)) {
        if (text == hint.phrase) {
            debugLog(LogMessage("VoiceCommandParser: App-specific match '", hint.phrase, "' -> ",
                                displayName(hint.type), " for ", context.appName));
            return ParsedVoiceCommand{hint.type, std::nullopt, text, CommandConfidence::medium};
        }
    }
    return std::nullopt;
}

std::optional<ParsedVoiceCommand> VoiceCommandParser::parseTriggerPhrases(
    const std::string& text) const {
    const auto& lookup = commands::triggerLookup();
    // The exact lookup does not test requiresArg or destroysText, unlike the loop below: a trigger
    // said on its own is accepted whatever its type, with no argument set.
    if (const auto exact = lookup.find(text); exact != lookup.end()) {
        debugLog(LogMessage("VoiceCommandParser: Direct match '", UserText{text}, "' -> ",
                            displayName(exact->second.type), " [DEFINITE]"));
        return ParsedVoiceCommand{exact->second.type, std::nullopt, text,
                                  CommandConfidence::definite};
    }
    // A trigger and its object ("condense the last paragraph"); the commands that need an
    // argument or take text away have their own rules and are not guessed at here.
    for (const auto& trigger : commands::allTriggers()) {
        // The added space makes the trigger end at a word boundary; without it "condensed" would
        // count as "condense" with something after it.
        if (trigger.requiresArg || destroysText(trigger.type) ||
            !text.starts_with(std::string(trigger.phrase) + " ")) {
            continue;
        }
        // Skips the trigger and its space: for "condense the last paragraph" that is 8 + 1
        // characters, leaving "the last paragraph". If this is no object, the loop goes on, as
        // another trigger may still fit.
        const std::string_view rest = std::string_view(text).substr(trigger.phrase.size() + 1);
        if (commands::SemanticCommandRules::isCommandObject(rest)) {
            debugLog(LogMessage("VoiceCommandParser: Trigger matched '", trigger.phrase, "' -> ",
                                displayName(trigger.type), " [HIGH]"));
            return ParsedVoiceCommand{trigger.type, std::nullopt, text, CommandConfidence::high};
        }
    }
    return std::nullopt;
}

// A candidate has to pass two tests: the whole text must be near the whole phrase, and each word
// must be near the word in its place. The most similar candidate that passes both wins.
std::optional<ParsedVoiceCommand> VoiceCommandParser::fuzzyMatchCommand(
    const std::string& text) const {
    struct Candidate {
        std::string_view phrase;
        // Split once when the list is built, so that a parse splits only the spoken text.
        std::vector<std::string> words;
        VoiceCommandType type;
        double threshold;
    };
    // A near miss is never taken for a command that takes text away.
    static const std::vector<Candidate> candidates = [] {
        std::vector<Candidate> all;
        auto add = [&](std::string_view phrase, VoiceCommandType type, double threshold) {
            if (!destroysText(type)) {
                all.push_back({phrase, commands::splitAtSpaces(phrase), type, threshold});
            }
        };
        for (const auto& trigger : commands::allTriggers()) {
            // Triggers need a similarity of 0.75 and the longer list of natural phrases below
            // needs 0.8, so a text at 0.77 can reach a trigger but not a phrase.
            add(trigger.phrase, trigger.type, fuzzyMatchThreshold);
        }
        for (const auto& row : commands::naturalLanguagePatterns()) {
            add(row.phrase, row.type, 0.8);
        }
        return all;
    }();
    // Word by word: "next time" is not a near miss of "next line", although the two texts
    // differ in two letters only.
    const auto words = commands::splitAtSpaces(text);
    auto wordsAreNear = [&](const Candidate& candidate) {
        // Besides ruling out a missing or an extra word, this keeps the index in the loop below
        // within both lists.
        if (candidate.words.size() != words.size()) {
            return false;
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (!FuzzyMatcher::similarityAtLeast(words[i], candidate.words[i], fuzzyWordThreshold)
                     .reached) {
                return false;
            }
        }
        return true;
    };
    const Candidate* best = nullptr;
    double bestSimilarity = 0;
    for (const auto& candidate : candidates) {
        const auto similarity =
            FuzzyMatcher::similarityAtLeast(text, candidate.phrase, candidate.threshold);
        // The word test comes last, so it runs only for a candidate that would become the new
        // best, and one that fails it does not displace the earlier best. On equal similarity the
        // earlier candidate stays, which puts triggers before natural phrases.
        if (similarity.reached && (best == nullptr || similarity.value > bestSimilarity) &&
            wordsAreNear(candidate)) {
            best = &candidate;
            bestSimilarity = similarity.value;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    // A similarity of 0.92 gives high confidence and 0.85 medium; near misses are never rated
    // definite.
    const auto confidence =
        bestSimilarity >= 0.9 ? CommandConfidence::high : CommandConfidence::medium;
    debugLog(LogMessage("VoiceCommandParser: Fuzzy matched '", UserText{text}, "' -> '",
                        best->phrase, "' (", displayName(best->type), ") similarity=",
                        formatTwoDecimals(bestSimilarity), " [", toString(confidence), "]"));
    return ParsedVoiceCommand{best->type, std::nullopt, text, confidence};
}

// The last resort, for words that sound right but are spelt too differently for the fuzzy stage.
// In standard Soundex "bolt" and "bold" share the code B430, so one can stand for the other.
std::optional<ParsedVoiceCommand> VoiceCommandParser::phoneticMatchCommand(
    const std::string& text) const {
    const auto words = commands::splitAtSpaces(text);
    if (words.empty()) {
        return std::nullopt;
    }
    // The code of the first word picks the group of triggers to compare, which saves coding the
    // phrases of all the others.
    const std::string code = PhoneticMatcher::soundex(words.front());
    const auto& map = commands::triggerSoundexMap();
    const auto candidates = map.find(code);
    if (candidates == map.end()) {
        return std::nullopt;
    }
    // Every word must sound like the trigger's word in its place.
    const auto codes = PhoneticMatcher::phraseSoundex(text);
    for (const auto& trigger : candidates->second) {
        if (!destroysText(trigger.type) &&
            PhoneticMatcher::phraseSoundex(trigger.phrase) == codes) {
            debugLog(LogMessage("VoiceCommandParser: Phonetic matched '", UserText{text}, "' -> '",
                                trigger.phrase, "' (", displayName(trigger.type),
                                ") soundex=", code));
            // Sound is the weakest evidence used here, hence the low confidence. The first trigger
            // of the group that fits is taken, without a ranking.
            return ParsedVoiceCommand{trigger.type, std::nullopt, text, CommandConfidence::low};
        }
    }
    return std::nullopt;
}

// Adds first and then drops the oldest, so the list holds at most five types between calls: a
// sixth command pushes out the first. Repeats are kept, as the list is a history and not a set.
void VoiceCommandParser::trackCommand(VoiceCommandType type) {
    recentCommands_.push_back(type);
    if (recentCommands_.size() > maxRecentCommands) {
        recentCommands_.erase(recentCommands_.begin());
    }
}

}  // namespace dovren
