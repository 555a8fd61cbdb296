#include "pipeline/ContextFormatter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "pipeline/Abbreviations.h"
#include "pipeline/CellValues.h"
#include "pipeline/CodeLines.h"
#include "pipeline/HeardContractions.h"
#include "pipeline/LetterNames.h"
#include "pipeline/SentenceBoundaries.h"
#include "pipeline/ShellCommands.h"
#include "pipeline/SpokenWords.h"
#include "pipeline/ToBeforeVerb.h"

namespace dovren {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Whole-word rules: "\b" + phrase + "\b" (+ `suffix`), replaced by the literal text.
std::vector<core::RegexRule> wholeWordRules(const Pairs& pairs, std::string_view suffix = "") {
    std::vector<core::RegexRule> rules;
    for (const auto& [phrase, replacement] : pairs) {
        rules.push_back(
            {"\\b" + phrase + "\\b" + std::string(suffix), core::escapeTemplate(replacement)});
    }
    return rules;
}

core::RegexTable caseInsensitiveTable(const std::vector<core::RegexRule>& rules) {
    return core::RegexTable(rules, core::RegexFlags::caseInsensitive);
}

// The whole-word rules of the pairs, after the rules `first`.
core::RegexTable wholeWordTable(const Pairs& pairs, std::vector<core::RegexRule> first = {}) {
    const auto rules = wholeWordRules(pairs);
    first.insert(first.end(), rules.begin(), rules.end());
    return caseInsensitiveTable(first);
}

std::string trimmed(std::string_view text) {
    return std::string(core::trimSpacesAndTabs(text));
}

// The recogniser's closing full stop would make a formula an error in the cell.
std::string withoutClosingMarks(std::string_view formula) {
    std::string_view body = core::trimSpacesAndTabs(formula);
    while (!body.empty() && std::string_view(".!?").find(body.back()) != std::string_view::npos) {
        body.remove_suffix(1);
    }
    return std::string(body);
}

// Whether the recogniser wrote the text as a sentence: five words or more, a capital first and an
// end mark last.
bool writtenAsSentence(std::string_view text) {
    const std::string_view body = core::trimSpacesAndTabs(text);
    return core::startsWithUppercase(body) &&
           (body.ends_with('.') || body.ends_with('?') || body.ends_with('!')) &&
           std::count(body.begin(), body.end(), ' ') >= 4;
}

// A sentence mark ends a sentence only when no letter or digit follows it at once, so that
// "3.5", "example.com" and "v1.2" stay as they are.
bool endsSentence(int32_t mark, int32_t next) {
    return (mark == '.' || mark == '!' || mark == '?') &&
           !(core::isLetter(next) || core::isDecimalDigit(next));
}

}  // namespace

ContextFormatter& ContextFormatter::shared() {
    static ContextFormatter instance;
    return instance;
}

const core::RegexTable& ContextFormatter::codeEditorTable() {
    // Longer phrases come before the phrases they contain, so that "greater than or equal to"
    // becomes ">=" rather than "> || ==". A "dot" between two names joins them ("user.name"), and
    // a comma follows its word at once ("a, b").
    static const core::RegexTable table = wholeWordTable(
        {
            {"greater than or equal to", ">="},
            {"greater than or equal", ">="},
            {"less than or equal to", "<="},
            {"less than or equal", "<="},
            {"not equal to", "!="},
            {"not equal", "!="},
            {"equal to", "=="},
            {"equals", "="},
            {"greater than", ">"},
            {"less than", "<"},
            {"plus", "+"},
            {"minus", "-"},
            {"times", "*"},
            {"divided by", "/"},
            {"modulo", "%"},
            {"and", "&&"},
            {"or", "||"},
            {"not", "!"},
            {"fat arrow", "=>"},
            {"arrow", "->"},
            {"colon", ":"},
            {"semicolon", ";"},
            {"comma", ","},
            {"dot", "."},
            {"open paren", "("},
            {"close paren", ")"},
            {"open bracket", "["},
            {"close bracket", "]"},
            {"open brace", "{"},
            {"close brace", "}"},
        },
        {
            {R"((?<=[\w)\]])\s+dot\s+(?=[\p{L}_]))", ".", {"dot"}},
            {R"(\s*\bcomma\b)", ",", {"comma"}},
        });
    return table;
}

const core::RegexTable& ContextFormatter::terminalTable() {
    // Only where a command starts and as whole words: at the start of the utterance, and a phrase
    // of two or more words after "&&", "|" or ";" too ("git pull && list files"). "list files in
    // the home folder and then copy the report" names one command, and "removed" is no "rm".
    static const core::RegexTable table = [] {
        std::vector<core::RegexRule> rules;
        for (const auto& [phrase, command] : pipeline::spokenCommands()) {
            const auto blank = phrase.find(' ');
            const std::string start =
                blank == std::string::npos ? "^" : R"((?:^|(?<=(?:&&|\||;)[ \t]{1,4})))";
            rules.push_back({start + std::string(phrase) + "\\b",
                             core::escapeTemplate(std::string(command)),
                             {std::string(phrase.substr(0, blank))}});
        }
        return caseInsensitiveTable(rules);
    }();
    return table;
}

const core::RegexTable& ContextFormatter::terminalOperatorTable() {
    // Spoken words stand apart: "pipe-fix" and "deployment/redirect-service" are names.
    static const core::RegexTable table = [] {
        const Pairs operators = {
            {"pipe", "|"}, {"redirect to", ">"}, {"redirect", ">"}, {"and then", "&&"}};
        std::vector<core::RegexRule> rules;
        for (const auto& [phrase, symbol] : operators) {
            rules.push_back({R"((?<!\S))" + phrase + R"((?!\S))",
                             core::escapeTemplate(symbol),
                             {phrase.substr(0, phrase.find(' '))}});
        }
        return caseInsensitiveTable(rules);
    }();
    return table;
}

const core::RegexTable& ContextFormatter::emailTable() {
    static const core::RegexTable table = [] {
        std::vector<core::RegexRule> rules = wholeWordRules({
            {"fyi", "for your information"},
            {"asap", "as soon as possible"},
            {"btw", "by the way"},
            {"pls", "please"},
            {"thx", "thank you"},
        });
        // Lower case and no part of a longer word or abbreviation: "Ur" is a city, "U-turn" a
        // word and "u.s." a country. "U" opening a sentence has the sentence's capital ("U
        // there?"), unless it is the letter of an abbreviation ("U.S."); after "letter" it is
        // the letter ("the letter u is silent").
        for (const auto& [shorthand, word] : {std::pair{"ur", "your"}, {"u", "you"}}) {
            rules.push_back({std::string(R"((?<![-'\x{2019}]|\w\.|\bletter\s{1,4})\b(?-i:)") +
                                 shorthand + R"()\b(?![-'\x{2019}]|\.\w))",
                             word});
        }
        rules.push_back({R"((?:^|(?<=[.!?]\s{1,4}))(?-i:U)\b(?![-'\x{2019}]|\.\w))", "you"});
        return caseInsensitiveTable(rules);
    }();
    return table;
}

const core::RegexTable& ContextFormatter::messagingTable() {
    // Negations may close a clause ("I won't."); the other contractions may not ("Yes I am" must
    // not become "Yes I'm"), so they are made only where another word follows.
    static const core::RegexTable table = [] {
        std::vector<core::RegexRule> rules = wholeWordRules({
            {"do not", "don't"},
            // "use the can, not the bottle" keeps the noun.
            {R"((?<!\b(?:the|a|this|that|my|your|each|every)\s{1,4})can not)", "can't"},
            {"will not", "won't"},
        });
        const auto others = wholeWordRules(
            {
                {"I am", "I'm"},
                // "you" after "of" is its object, and the verb is the whole phrase's: "the two of
                // you are always arguing", "all of you will be there".
                {R"((?<!\bof\s{1,4})you are)", "you're"},
                {"they are", "they're"},
                {"we are", "we're"},
                // After a verb or a preposition "it" is its object: "however you want to do it is
                // fine", "the first bill to go out of it | is the council tax". Nor after a
                // question word before "you": "I know what it is you want".
                {R"((?<!\b(?:do|did|does|done|make|made|get|got|take|took|keep|put|fix|see|)"
                 R"(saw|of|around|on|in|for|with|from|at|by|about|into|after|before|without|)"
                 R"(beyond|than)\s{1,4})(?:(?<!\b(?:what|whatever|where|how|who)\s{1,4})it is|)"
                 R"(it is(?!\s+you\b)))",
                 "it's"},
                {R"((?<!\b(?:of|after|before|beyond|than|with|about|for|from|like)\s{1,4})that is)",
                 "that's"},
                {"what is", "what's"},
                // "there" that opens the clause: "nobody there is going to listen" keeps it.
                {"there(?= is\\b)" + pipeline::clauseStartBehind("there") + " is", "there's"},
                {"here is", "here's"},
                {"I would", "I'd"},
                {"I will", "I'll"},
                {R"((?<!\bof\s{1,4})you will)", "you'll"},
                {"we will", "we'll"},
                {"they will", "they'll"},
            },
            // Nor before a word that ends the clause or opens the next: "that is what it is and
            // yes I am", "what it is we need", "I am too", "if you are | are you happy", "if it
            // is | could you".
            // Nor where what the verb says came before it, unless a participle follows: "where we
            // are on the project", "how grateful we are for", "whose turn it is to", "as bad as
            // it is now", "here it is" (but "where we're going").
            R"((?=[ \t]+(?!(?:and|but|or|nor|because|if|when|whenever|then|though|although|)"
            R"(while|since|unless|until|i|we|they|he|she|you|it|there|could|would|can|will|)"
            R"(should|is|are|was|were)\b|)"
            R"((?:too|either|now|anyway)\b(?![ \t]+[\p{L}\p{N}])|)"
            R"(so[ \t]+(?:i|we|they|he|she|you|it|there)\b)[\p{L}\p{N}]))"
            R"((?:(?<!\b(?:where|as|than|here|there|how(?:\s{1,4}[a-z]{1,20}){1,2}|)"
            R"(whose\s{1,4}[a-z]{1,20}|)"
            R"(which\s{1,4}[a-z]{1,20})\s{1,4}[a-z]{1,5}\s{1,4}[a-z]{2,5})|)"
            R"((?=\s+[a-z]{1,30}(?:ing|ed)\b)))");
        rules.insert(rules.end(), others.begin(), others.end());
        // "let us know", "let us in", "let us down" ask leave or say what someone did and keep
        // their words; "let us go" proposes. Only
        // a "let" that opens its clause proposes: "the babysitter has let us down" and "she let
        // us go early" keep the verb of their subject.
        rules.push_back(
            wholeWordRules(
                {{"let us", "let's"}},
                R"((?<=(?:^|[.!?,;:]|\b(?:so|and|but|then|now|okay|ok|well|yes|yeah|)"
                R"(oh|come\s{1,4}on|please|guys|alright|right))\s{0,4}let\s{1,4}us))"
                R"((?=[ \t]+(?!(?:know|in|out|through|down|off|borrow|use)\b)[\p{L}\p{N}]))")
                .front());
        return caseInsensitiveTable(rules);
    }();
    return table;
}

const core::RegexTable& ContextFormatter::notesTable() {
    // A marker only at the very start of the text and only as a whole word ("firstly" stays).
    static const core::RegexTable table = [] {
        const Pairs markers = {
            {"bullet point", "•"}, {"bullet", "•"},        {"dash", "-"},      {"number one", "1."},
            {"number two", "2."},  {"number three", "3."}, {"first", "1."},    {"second", "2."},
            {"third", "3."},       {"checkbox", "☐"},      {"checkmark", "☑"},
        };
        // An ordinal that belongs to the sentence ("First of all,", "First, we", "Second time")
        // is no marker, nor is one before the noun a later ordinal takes too ("first draft due on
        // monday second draft due on friday").
        const std::string notOrdinalUse =
            R"((?!\s*,|\s+(?:of|thing|things|time|place|and)\b))"
            R"((?!\s+([\p{L}']+)\b.*\b(?:second|third|fourth|next|last)\s+\1\b))";
        // An ordinal or a number opens an item where the item is an instruction or a clause
        // ("first buy milk", "number two call the bank", "first we book the room") or where a
        // later item of the same list follows ("first milk second bread"); before a noun it
        // is an adjective ("first draft is due", "number one priority is hiring").
        const std::string opensItem =
            R"((?=\s+(?:)" + std::string(pipeline::onlyVerbsAlternatives()) +
            R"(|call|pay|book|text|read|start|stop|move|help|look|change|use|watch|wait|play|open|)"
            R"(close|leave|turn|show|check|ask|email|pick|fix|clean|order|remember|finish|review|)"
            R"(update|cancel|print|prepare|confirm|schedule|reply|ring|renew|pack|visit|submit|)"
            R"(i|we|you|)"
            R"(let's|please|don't|do)\b|)"
            // A verb before its object, but not the verb of the marker as a subject nor a
            // preposition: "number two is the hardest part", "number one on my list".
            R"(\s+(?!(?:is|was|are|were|has|had|will|would|can|could|should|might|must|on|in|)"
            R"(at|of|for|with|to|from|by|about|into|after|before)\b)\S+\s+)"
            R"((?:the|a|an|my|your|his|her|our|their|this|)"
            R"(that|these|those|it|him|them|us|me|some|up|out|back)\b|)"
            R"(.*\b(?:second|third|fourth|finally|lastly|number\s+(?:two|three))\b))";
        // "First we ... then we ..." tells the order of a sentence's steps.
        const std::string notSequence = R"((?!\s+(?:i|we|you|they)\b.*\bthen\b))";
        // A marker word is the sentence's subject where a verb follows it: "bullet points are
        // overused", "the dash is broken" ("bullet point buy milk" opens an item).
        const std::string notSubject =
            R"((?!\s+(?:points|proof|holes?|journals?|trains?|wounds?|lists?)\b|(?:\s+\S+)?\s+(?:is|are|was|were|has|have|had|)"
            R"(can|could|will|would|should|might|must|do|does|did|look|looks|seem|seems|make|)"
            R"(makes)\b))";
        std::vector<core::RegexRule> rules;
        for (const auto& [phrase, marker] : markers) {
            const bool ordinal = phrase == "first" || phrase == "second" || phrase == "third";
            const bool counted = ordinal || phrase.starts_with("number");
            rules.push_back({"^\\s*" + phrase + "\\b" + (ordinal ? notOrdinalUse : "") +
                                 (phrase == "first" ? notSequence : "") +
                                 (counted ? opensItem : notSubject) + "\\s*",
                             core::escapeTemplate(marker + " ")});
        }
        return caseInsensitiveTable(rules);
    }();
    return table;
}

const core::RegexTable& ContextFormatter::spreadsheetNumberTable() {
    // "no one" is nobody, not a number: "we arrived at 3 no one was there". A word that ends a
    // longer number said in words is left with it: "a hundred and sixty two".
    static const core::RegexTable table = [] {
        const std::string notEndOfNumber =
            R"((?<!\b(?:twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety|hundred|thousand|)"
            R"(million)\s(?:and\s)?))";
        Pairs digits = {{"zero", "0"}, {"two", "2"}, {"three", "3"}, {"four", "4"},
                        {"five", "5"}, {"six", "6"}, {"seven", "7"}, {"eight", "8"},
                        {"nine", "9"}, {"ten", "10"}};
        for (auto& [word, digit] : digits) {
            word = notEndOfNumber + word;
        }
        return wholeWordTable(digits, {{notEndOfNumber + R"((?<!\bno\s)\bone\b)", "1"}});
    }();
    return table;
}

namespace {

// The unit words of the formula words, which a label writes as symbols too ("10 %").
const Pairs& spreadsheetUnits() {
    static const Pairs units = {{"percent", "%"}, {"dollar", "$"}};
    return units;
}

}  // namespace

const core::RegexTable& ContextFormatter::spreadsheetFormulaTable() {
    static const core::RegexTable table = [] {
        Pairs pairs = {
            {"equals", "="},    {"sum", "SUM"}, {"average", "AVERAGE"},
            {"count", "COUNT"}, {"if", "IF"},
        };
        pairs.insert(pairs.end(), spreadsheetUnits().begin(), spreadsheetUnits().end());
        pairs.insert(pairs.end(),
                     {{"plus", "+"}, {"minus", "-"}, {"times", "*"}, {"divided by", "/"}});
        return wholeWordTable(pairs);
    }();
    return table;
}

const core::RegexTable& ContextFormatter::spreadsheetUnitTable() {
    static const core::RegexTable table = wholeWordTable(spreadsheetUnits());
    return table;
}

const core::RegexTable& ContextFormatter::documentTable() {
    // An abbreviation that already has its full stop does not get a second one.
    static const core::RegexTable table = caseInsensitiveTable({
        {R"(\betc\b(?!\.))", "etc."},
        {R"(\beg\b(?!\.))", "e.g."},
        {R"(\bie\b(?!\.))", "i.e."},
        {R"(\bvs\b)", "versus"},
    });
    return table;
}

core::Task<std::string> ContextFormatter::format(std::string text, AppContext appContext) const {
    if (text.empty()) {
        co_return text;
    }
    switch (appContext.appCategory) {
        case AppCategory::textEditor:
            // The operators only in spoken code: code the recogniser wrote keeps its words ("if
            // x and not y: pass"), and so does prose.
            co_return trimmed(!keepsAsWritten(text, AppCategory::textEditor) &&
                                      (pipeline::holdsVariableI(text) || saysCode(text))
                                  ? pipeline::applyToSpokenWords(codeEditorTable(), text)
                                  : text);
        case AppCategory::terminal:
            co_return formatForTerminal(text);
        case AppCategory::email:
            co_return ensureEndingPunctuation(capitalizeSentences(emailTable().apply(text)));
        case AppCategory::messaging: {
            std::string result = messagingTable().apply(text);
            if (core::startsWithLetter(result)) {
                result = core::capitalizeFirst(result);
            }
            co_return result;
        }
        case AppCategory::notes:
            co_return notesTable().apply(capitalizeSentences(text));
        case AppCategory::spreadsheet: {
            // A value or a written formula keeps its characters, quoted text too.
            if (const auto value = pipeline::cellValue(text)) {
                co_return std::string(*value);
            }
            if (isFormula(text)) {
                co_return withoutClosingMarks(text);
            }
            // Function names and operators only in a formula: a label such as "average order
            // value" keeps its words.
            const std::string numbers =
                pipeline::applyToSpokenWords(spreadsheetNumberTable(), text);
            // A number said in words is the number ("Ten." is 10).
            if (const auto value = pipeline::cellValue(numbers)) {
                co_return std::string(*value);
            }
            if (!opensFormula(numbers)) {
                co_return trimmed(spreadsheetUnitTable().apply(numbers));
            }
            co_return withoutClosingMarks(
                pipeline::applyToSpokenWords(spreadsheetFormulaTable(), numbers));
        }
        case AppCategory::wordProcessor:
        case AppCategory::presentation:
            co_return documentTable().apply(ensureEndingPunctuation(capitalizeSentences(text)));
        case AppCategory::browser:
        case AppCategory::unknown:
            co_return ensureEndingPunctuation(capitalizeSentences(text));
    }
    co_return text;
}

bool ContextFormatter::writesCode(std::string_view text, AppCategory category) {
    return keepsAsWritten(text, category) ||
           (category == AppCategory::textEditor &&
            (pipeline::holdsVariableI(text) || saysCode(text))) ||
           (category == AppCategory::spreadsheet && opensFormula(text));
}

bool ContextFormatter::keepsAsWritten(std::string_view text, AppCategory category) {
    switch (category) {
        case AppCategory::textEditor:
            // A line of keywords without symbols is spoken code where it says an operator
            // ("return a or b").
            return pipeline::isCodeInSymbols(text) ||
                   (pipeline::isCodeWithoutSymbols(text) &&
                    pipeline::applyToSpokenWords(codeEditorTable(), text) == text);
        case AppCategory::terminal:
            return terminalLine(text).command;
        case AppCategory::spreadsheet:
            return isFormula(text) || pipeline::cellValue(text).has_value();
        default:
            return false;
    }
}

bool ContextFormatter::saysCode(std::string_view text) {
    // Operators that a sentence seldom says make code unless the line reads as a sentence about
    // code ("the dot product equals the sum of the products"); "and", "or", "not", "plus",
    // "times", "dot" and the like make code only without words of a sentence ("we should not
    // block the thread").
    static const core::Regex codeOnlyOperators(
        R"(\b(?:equals|equal to|not equal|or equal|divided by|modulo|semicolon|fat arrow|)"
        R"((?:open|close) (?:paren|bracket|brace))\b)",
        core::RegexFlags::caseInsensitive);
    const std::string symbols = codeEditorTable().apply(text);
    if (codeOnlyOperators.contains(text)) {
        // "a greater than or equal to b" is code; "Use the modulo operator for wrapping." is a
        // sentence as the recogniser wrote it.
        return !pipeline::readsAsSentence(symbols) &&
               !(writtenAsSentence(text) && pipeline::hasSentenceWords(text));
    }
    return symbols != text && !pipeline::hasSentenceWords(symbols);
}

bool ContextFormatter::opensFormula(std::string_view text) {
    static const core::Regex formulaStart(R"(^\s*(?:=|equals\b))",
                                          core::RegexFlags::caseInsensitive);
    return formulaStart.contains(text);
}

bool ContextFormatter::isFormula(std::string_view text) {
    return core::trimWhitespaceAndNewlines(text).starts_with('=');
}

std::string ContextFormatter::formatForTerminal(std::string_view text) {
    return terminalLine(text).text;
}

ContextFormatter::TerminalLine ContextFormatter::terminalLine(std::string_view text) {
    // The recogniser's sentence marks go; a mark after a blank, a path or another mark is an
    // argument ("git add .", "cd ..", "go test ./...").
    std::string_view body = core::trimSpacesAndTabs(core::trimCharacters(text, ",!?;:"));
    while (body.size() > 1 &&
           std::string_view(".,!?;:").find(body.back()) != std::string_view::npos &&
           std::string_view(" ./~").find(body[body.size() - 2]) == std::string_view::npos) {
        body.remove_suffix(1);
    }
    std::string command(body);
    // The capital the recogniser gives the first word of a sentence is no part of a command;
    // the pronoun keeps its own.
    const std::string_view firstWord = std::string_view(command).substr(0, command.find(' '));
    const bool pronoun = firstWord == "I" || firstWord.starts_with("I'");
    if (!pronoun && core::startsWithUppercase(firstWord) &&
        core::isAllLowercase(core::lowercaseFirst(firstWord))) {
        command = core::lowercaseFirst(command);
    }
    std::string formatted = terminalTable().apply(command);
    // Operators only in a command: "the pipe is broken" is prose. A command phrase after an
    // operator starts the next command ("git pull and then list files").
    const bool isCommand = formatted != command || pipeline::isCommandLine(formatted);
    if (isCommand) {
        formatted = pipeline::applyToSpokenWords(
            terminalTable(), pipeline::applyToSpokenWords(terminalOperatorTable(), formatted));
    }
    return {trimmed(formatted), isCommand};
}

std::string ContextFormatter::capitalizeSentences(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool capitalizeNext = true;
    const auto clusters = core::graphemeRanges(text);
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const std::string_view cluster = clusters[i].of(text);
        const int32_t c = core::firstCodePoint(cluster);
        if (capitalizeNext && core::isLetter(c)) {
            const bool reported = pipeline::reportsQuoteAt(text, clusters[i].begin);
            result += reported ? std::string(cluster) : core::toUpper(cluster);
            capitalizeNext = false;
            continue;
        }
        // A sentence that opens with a number has its start: "5 apples", not "5 Apples".
        if (core::isDecimalDigit(c)) {
            capitalizeNext = false;
        }
        result += cluster;
        const int32_t next =
            i + 1 < clusters.size() ? core::firstCodePoint(clusters[i + 1].of(text)) : -1;
        if (endsSentence(c, next) &&
            !(c == '.' && pipeline::endsWithAbbreviation(text.substr(0, clusters[i].begin)))) {
            capitalizeNext = true;
        }
    }
    return result;
}

std::string ContextFormatter::ensureEndingPunctuation(std::string_view text) {
    const std::string_view body = core::trimSpacesAndTabs(text);
    if (body.empty()) {
        return std::string(text);
    }
    // What a colon or semicolon opens follows it; a quoted sentence may end inside its quote.
    const char last = body.back();
    const std::string_view quoted = core::trimTrailingClosingQuotes(body);
    const char lastQuoted = quoted.empty() ? last : quoted.back();
    if (last == ':' || last == ';' || lastQuoted == '.' || lastQuoted == '!' || lastQuoted == '?') {
        return std::string(body);
    }
    return std::string(body) + ".";
}

}  // namespace dovren
