#include "commands/ContainedCommands.h"

#include <algorithm>
#include <span>
#include <vector>

#include "commands/CommandNormalizer.h"
#include "commands/CommandTables.h"
#include "commands/CommandText.h"
#include "commands/RemovalRequest.h"
#include "commands/SemanticCommandRules.h"
#include "commands/SpokenLanguages.h"
#include "core/TextTrim.h"

namespace dovren::commands {
namespace {

using enum VoiceCommandType;

struct Keyword {
    std::string_view words;
    VoiceCommandType type;
};

// The rewrite and format keywords; each may begin a longer word.
constexpr Keyword kKeywords[] = {
    {"summar", summarize},
    {"shorter", summarize},
    {"brief", summarize},
    {"condens", summarize},
    {"grammar", improveGrammar},
    {"improv", improveGrammar},
    {"better", improveGrammar},
    {"fix it", improveGrammar},
    {"fix this", improveGrammar},
    {"enhanc", improveGrammar},
    {"formal", makeFormal},
    {"professional", makeFormal},
    {"casual", makeCasual},
    {"friendly", makeCasual},
    {"informal", makeCasual},
    {"spell", fixSpelling},
    {"expand", expandText},
    {"elaborat", expandText},
    {"longer", expandText},
    {"more detail", expandText},
    {"bold", makeBold},
    {"italic", makeItalic},
    {"new line", newLine},
    {"next line", newLine},
    {"new paragraph", newParagraph},
    {"next paragraph", newParagraph},
};

// Names of formats that name no command inside an adding request ("the header of the email", "a
// list of names") but say what should go in a request to remove it ("lose the header", "quit
// making it a list"). A list is named with its article: "delete me from the mailing list" names
// no format.
constexpr Keyword kFormatNames[] = {
    {"header", makeHeading},     {"headers", makeHeading},   {"headline", makeHeading},
    {"subheading", makeHeading}, {"bullet", makeBulletList}, {"bulleted", makeBulletList},
    {"a list", makeBulletList},
};

// The commands found inside a longer utterance: they leave the words as they are and select
// nothing.
bool isFoundInside(VoiceCommandType type) {
    switch (type) {
        case summarize:
        case expandText:
        case improveGrammar:
        case makeFormal:
        case makeCasual:
        case fixSpelling:
        case translateTo:
        case newLine:
        case newParagraph:
        case makeBold:
        case makeItalic:
        case makeHeading:
        case makeBulletList:
            return true;
        default:
            return false;
    }
}

struct Tier {
    std::vector<Keyword> keywords;
    bool wholeWords;
    CommandConfidence confidence;
};

const std::vector<Tier>& tiers() {
    static const auto all = [] {
        Tier phrases{{}, true, CommandConfidence::high};
        for (const auto& row : naturalLanguagePatterns()) {
            if (isFoundInside(row.type) && !row.argument) {
                phrases.keywords.push_back({row.phrase, row.type});
            }
        }
        Tier keywords{{std::begin(kKeywords), std::end(kKeywords)}, false, CommandConfidence::high};
        // "say in" and "convert to" name no translation inside a sentence ("what did you say in
        // the meeting"); "translate" does.
        Tier triggers{{}, true, CommandConfidence::medium};
        for (const auto& trigger : allTriggers()) {
            if (isFoundInside(trigger.type) &&
                (trigger.type != translateTo || trigger.phrase.starts_with("translate"))) {
                triggers.keywords.push_back({trigger.phrase, trigger.type});
            }
        }
        return std::vector<Tier>{std::move(phrases), std::move(keywords), std::move(triggers)};
    }();
    return all;
}

// The language named after "translate", also before a reason ("into spanish for the client")
// or after other words ("this for my boss into french").
std::optional<std::string> languageAfter(std::string_view rest) {
    const std::string text(core::trimWhitespace(rest));
    if (auto language = SemanticCommandRules::translationLanguage(text)) {
        return language;
    }
    for (const auto& head : CommandNormalizer::headsBeforePurposeClause(text)) {
        if (auto language = SemanticCommandRules::translationLanguage(head)) {
            return language;
        }
    }
    const auto words = splitAtSpaces(text);
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at] != "into" && words[at] != "to" && words[at] != "in") {
            continue;
        }
        // The longest name that follows: "mexican spanish" before "mexican".
        for (std::size_t count = std::min<std::size_t>(3, words.size() - at - 1); count > 0;
             --count) {
            std::string name;
            for (std::size_t i = at + 1; i <= at + count; ++i) {
                name += (name.empty() ? "" : " ") + words[i];
            }
            if (auto language = languageAsSaid(name, false)) {
                return language;
            }
        }
    }
    return std::nullopt;
}

struct NamedCommand {
    ParsedVoiceCommand command;
    std::size_t start;  // where its words stand in the text
    std::size_t end;
};

// The first command found inside the text, by tier.
std::optional<NamedCommand> commandNamedIn(const std::string& text, std::span<const Tier> tiers) {
    for (const auto& tier : tiers) {
        const Keyword* first = nullptr;
        std::size_t firstAt = 0;
        for (const auto& keyword : tier.keywords) {
            const auto at = tier.wholeWords ? findWholeWords(text, keyword.words)
                                            : findAtWordStart(text, keyword.words);
            if (at && (first == nullptr || *at < firstAt ||
                       (*at == firstAt && keyword.words.size() > first->words.size()))) {
                first = &keyword;
                firstAt = *at;
            }
        }
        if (first == nullptr) {
            continue;
        }
        std::optional<std::string> argument;
        if (first->type == translateTo) {
            const std::size_t end = text.find(' ', firstAt + first->words.size());
            argument = end == std::string::npos ? std::nullopt : languageAfter(text.substr(end));
        }
        return NamedCommand{{first->type, std::move(argument), text, tier.confidence},
                            firstAt,
                            firstAt + first->words.size()};
    }
    return std::nullopt;
}

// The formats and breaks a negation takes back ("no bullets", "make it not bold"); a negated
// rewrite ("not so formal") asks for something else than the rewrite's undo.
bool isLayout(VoiceCommandType type) {
    return type == makeBold || type == makeItalic || type == makeHeading ||
           type == makeBulletList || type == newLine || type == newParagraph;
}

}  // namespace

std::optional<ParsedVoiceCommand> containedCommand(const std::string& said, bool removal) {
    const std::string text = withNegationsSetApart(said);
    static const Tier formatNames{
        {std::begin(kFormatNames), std::end(kFormatNames)}, true, CommandConfidence::medium};
    auto named = commandNamedIn(text, tiers());
    const bool namedAsCommand = named.has_value();
    if (!named) {
        named = commandNamedIn(text, std::span(&formatNames, 1));
    }
    if (!named) {
        return std::nullopt;
    }
    if ((removal && !isNamedAsResult(text, named->start)) || isSaidToGoAfter(text, named->end) ||
        (isLayout(named->command.type) && isNegatedAt(text, named->start))) {
        return ParsedVoiceCommand{undo, std::string(rawValue(named->command.type)), text,
                                  CommandConfidence::medium};
    }
    return namedAsCommand ? std::optional(std::move(named->command)) : std::nullopt;
}

}  // namespace dovren::commands
