/*
 * Translates a recognised intent and its text parameters into a voice command record, with flags
 * for using the selection and for being undoable. Nothing is carried out here; the result only
 * describes the command. Intents without a counterpart give no value, except that a few control
 * intents still count as carried out. That check asks the same mapping, so the set of supported
 * intents is kept in one place.
 */
#include "advanced/IntentExecutor.h"

#include <algorithm>

#include "commands/CommandText.h"

namespace dovren {

namespace {

using Parameters = std::map<std::string, std::string>;

IntentExecutor::ExecutorCommand make(VoiceCommandType type, bool usesSelectedText, bool canUndo,
                                     std::optional<std::string> argument = std::nullopt) {
    ParsedVoiceCommand command;
    command.type = type;
    command.argument = std::move(argument);
    return {command, usesSelectedText, canUndo};
}

}  // namespace

std::optional<IntentExecutor::ExecutorCommand> IntentExecutor::executorCommandFor(
    CommandIntent intent, const Parameters& parameters) {
    using enum CommandIntent;
    using Type = VoiceCommandType;
    // Named so that the two adjacent bool arguments below can be told apart; the compiler would
    // accept them swapped.
    constexpr bool selected = true;
    constexpr bool undoable = true;
    switch (intent) {
        // Both intents erase words and differ in nothing here: a count of "3" becomes the argument
        // "3", and without a count one word is erased.
        case delete_:
        case deleteWords:
            return make(Type::eraseLastWords, selected, undoable,
                        std::to_string(wordCount(parameters)));
        case deleteSentence:
            return make(Type::eraseLastSentence, selected, undoable);
        case deleteAll:
            return make(Type::eraseAll, selected, undoable);
        case undo:
            return make(Type::undo, !selected, !undoable);
        case redo:
            return make(Type::redo, !selected, !undoable);
        case selectAll:
            return make(Type::selectAll, !selected, !undoable);
        case bold:
            return make(Type::makeBold, selected, undoable);
        case italic:
            return make(Type::makeItalic, selected, undoable);
        case summarize:
            return make(Type::summarize, selected, undoable);
        case expand:
            return make(Type::expandText, selected, undoable);
        case fixGrammar:
            return make(Type::improveGrammar, selected, undoable);
        case fixSpelling:
            return make(Type::fixSpelling, selected, undoable);
        case makeFormal:
            return make(Type::makeFormal, selected, undoable);
        case makeCasual:
            return make(Type::makeCasual, selected, undoable);
        case translate:
            return make(Type::translateTo, selected, undoable, language(parameters));
        case newLine:
            return make(Type::newLine, !selected, undoable);
        case newParagraph:
            return make(Type::newParagraph, !selected, undoable);
        // Takes in the control intents and others without a command, such as underline or copy. An
        // intent added to the enum also lands here until it gets a case.
        default:
            return std::nullopt;
    }
}

bool IntentExecutor::isControlIntent(CommandIntent intent) {
    return intent == CommandIntent::confirm || intent == CommandIntent::cancel ||
           intent == CommandIntent::help || intent == CommandIntent::repeat_last;
}

bool IntentExecutor::isCarriedOut(CommandIntent intent) {
    // Empty parameters are enough, because a missing count or language falls back to a default and
    // never decides whether a command exists.
    return isControlIntent(intent) || executorCommandFor(intent, {}).has_value();
}

std::int64_t IntentExecutor::wordCount(const Parameters& parameters) {
    const auto found = parameters.find("count");
    const auto count =
        found == parameters.end() ? std::nullopt : commands::parseWholeInteger(found->second);
    // A missing count, or one that does not parse, means 1, while a parsed -2 is raised to 0.
    return std::max<std::int64_t>(count.value_or(1), 0);
}

std::string IntentExecutor::language(const Parameters& parameters) {
    const auto found = parameters.find("language");
    // Only a missing key falls back to the default; a language that is present is passed on
    // unchanged, even when empty.
    return found == parameters.end() ? "Spanish" : found->second;
}

}  // namespace dovren
