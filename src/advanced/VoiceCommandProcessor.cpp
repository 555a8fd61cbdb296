/*
 * Matches a lower-cased, trimmed utterance against a fixed phrase table, then a pattern table,
 * then the stored macros, and returns the first command found. Executing that command computes a
 * result text from the session history passed in, without storing anything, so the caller has to
 * apply it. What the text stands for depends on the action: the whole session after a deletion or
 * replacement, the new text alone for an insertion, the last segment for a formatting. Only the
 * macro map is shared between calls, and the mutex guards it.
 */
#include "advanced/VoiceCommandProcessor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <functional>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/Regex.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextRange.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"

namespace dovren {

namespace {

using Category = VoiceCommandCategory;

// A row's phrase must be in lower case, because it is compared byte for byte with the lower-cased
// utterance. The view refers to a string literal, so it stays valid for the whole run.
struct PhraseRow {
    std::string_view phrase;
    Category category;
    CommandAction action;
};

// Searched in order; the first row whose phrase starts the utterance wins.
const std::vector<PhraseRow>& phraseTable() {
    // Built on the first call and shared from then on; the language makes this first
    // initialisation thread-safe, so readers need no lock.
    static const std::vector<PhraseRow> rows = [] {
        using A = CommandAction;
        const auto deletion = Category::deletion;
        const auto correction = Category::correction;
        const auto navigation = Category::navigation;
        const auto formatting = Category::formatting;
        const auto punctuation = Category::punctuation;
        const auto control = Category::control;
        return std::vector<PhraseRow>{
            {"scratch that", deletion, A::deleteAll()},
            {"delete that", deletion, A::deleteAll()},
            {"erase that", deletion, A::deleteAll()},
            {"undo that", deletion, A::deleteAll()},
            {"take that back", deletion, A::deleteAll()},
            {"never mind", deletion, A::deleteAll()},
            {"forget that", deletion, A::deleteAll()},
            {"no wait", deletion, A::deleteAll()},
            {"cancel", deletion, A::deleteAll()},
            {"delete last word", deletion, A::deleteWords(1)},
            {"delete last two words", deletion, A::deleteWords(2)},
            {"delete last three words", deletion, A::deleteWords(3)},
            {"delete last sentence", deletion, A::deleteSentence()},
            {"delete last line", deletion, A::deleteLine()},
            {"actually", correction, A::replaceWithFollowing()},
            {"i mean", correction, A::replaceWithFollowing()},
            {"sorry", correction, A::replaceWithFollowing()},
            {"correction", correction, A::replaceWithFollowing()},
            {"change that to", correction, A::replaceWithFollowing()},
            {"make that", correction, A::replaceWithFollowing()},
            {"go back", navigation, A::moveCursor(CursorDirection::back)},
            {"go forward", navigation, A::moveCursor(CursorDirection::forward)},
            {"new line", navigation, A::insert("\n")},
            {"next line", navigation, A::insert("\n")},
            {"new paragraph", navigation, A::insert("\n\n")},
            {"next paragraph", navigation, A::insert("\n\n")},
            {"tab", navigation, A::insert("\t")},
            {"indent", navigation, A::insert("\t")},
            {"all caps", formatting, A::format(FormatStyle::uppercase)},
            {"lowercase", formatting, A::format(FormatStyle::lowercase)},
            {"capitalize", formatting, A::format(FormatStyle::capitalize)},
            {"bold", formatting, A::format(FormatStyle::bold)},
            {"italic", formatting, A::format(FormatStyle::italic)},
            {"underline", formatting, A::format(FormatStyle::underline)},
            {"period", punctuation, A::insert(".")},
            {"full stop", punctuation, A::insert(".")},
            {"comma", punctuation, A::insert(",")},
            {"question mark", punctuation, A::insert("?")},
            {"exclamation mark", punctuation, A::insert("!")},
            {"exclamation point", punctuation, A::insert("!")},
            {"colon", punctuation, A::insert(":")},
            {"semicolon", punctuation, A::insert(";")},
            {"hyphen", punctuation, A::insert("-")},
            {"dash", punctuation, A::insert("\u2014")},
            {"open parenthesis", punctuation, A::insert("(")},
            {"close parenthesis", punctuation, A::insert(")")},
            {"open bracket", punctuation, A::insert("[")},
            {"close bracket", punctuation, A::insert("]")},
            {"open quote", punctuation, A::insert("\"")},
            {"close quote", punctuation, A::insert("\"")},
            {"quote", punctuation, A::insert("\"")},
            {"apostrophe", punctuation, A::insert("'")},
            {"at sign", punctuation, A::insert("@")},
            {"hashtag", punctuation, A::insert("#")},
            {"dollar sign", punctuation, A::insert("$")},
            {"percent", punctuation, A::insert("%")},
            {"ampersand", punctuation, A::insert("&")},
            {"asterisk", punctuation, A::insert("*")},
            {"plus sign", punctuation, A::insert("+")},
            {"equals sign", punctuation, A::insert("=")},
            {"slash", punctuation, A::insert("/")},
            {"backslash", punctuation, A::insert("\\")},
            {"stop listening", control, A::stopListening()},
            {"pause", control, A::pause()},
            {"resume", control, A::resume()},
        };
    }();
    return rows;
}

// Number words give their index plus one, so "three" at index 2 gives 3. Otherwise the text must
// be digits to its very end, as in "12"; whatever cannot be read that way counts as 1.
int parseNumber(std::string_view text) {
    static constexpr std::array<std::string_view, 10> words = {
        "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (text == words[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An out-of-range number still has all its digits consumed, so the end check tells
    // "99999999999" from digits followed by something else.
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
        return INT_MAX;  // more words than any session holds
    }
    if (error != std::errc() || end != text.data() + text.size()) {
        return 1;
    }
    return value;
}

// The pattern decides whether the row applies, and the function then builds the action from what
// was captured. An empty result lets the search go on with the next row.
struct PatternRow {
    core::Regex pattern;
    Category category;
    // The action from the match's groups; none when a group it needs is missing.
    std::function<std::optional<CommandAction>(const core::RegexMatch&)> action;
};

// Group 1 is the text to look for and group 2 its replacement: "not monday but tuesday" gives
// replaceWord("monday", "tuesday"). Both patterns that use this function must keep their groups in
// that order.
std::optional<CommandAction> replaceFromGroups(const core::RegexMatch& match) {
    if (!match.hasGroup(1) || !match.hasGroup(2)) {
        return std::nullopt;
    }
    return CommandAction::replaceWord(match.group(1), match.group(2));
}

// Tried in order after the phrases, on the lower-cased, trimmed utterance.
const std::vector<PatternRow>& patternTable() {
    // The regular expressions are compiled once, on first use. The deletion pattern takes up where
    // the fixed phrases stop: "delete last two words" is caught by the phrase table, while "delete
    // last 7 words" or "delete last four words" gets here.
    static const std::vector<PatternRow> rows = [] {
        const auto flags = core::RegexFlags::caseInsensitive;
        return std::vector<PatternRow>{
            {core::Regex(R"(\bnot\s+(\w+)\s+but\s+(\w+)\b)", flags), Category::correction,
             replaceFromGroups},
            {core::Regex(
                 R"(delete\s+last\s+(\d+|one|two|three|four|five|six|seven|eight|nine|ten)\s+words?)",
                 flags),
             Category::deletion,
             [](const core::RegexMatch& match) -> std::optional<CommandAction> {
                 if (!match.hasGroup(1)) {
                     return std::nullopt;
                 }
                 // The captured number may be a word, and parseNumber compares with lower-case
                 // words, hence the lower-casing before the call.
                 return CommandAction::deleteWords(parseNumber(core::toLower(match.group(1))));
             }},
            {core::Regex(R"(replace\s+(.+?)\s+with\s+(.+?)(?:\s*$|\s*\.))", flags),
             Category::correction, replaceFromGroups},
            {core::Regex(R"(insert\s+(.+?)(?:\s*$|\s*\.))", flags), Category::navigation,
             [](const core::RegexMatch& match) -> std::optional<CommandAction> {
                 if (!match.hasGroup(1)) {
                     return std::nullopt;
                 }
                 return CommandAction::insert(match.group(1));
             }},
        };
    }();
    return rows;
}

// Letters, marks, digits and the underscore: what a regular expression's \w takes.
bool isWordCharacter(int32_t c) {
    return core::isInLetterSet(c) || core::isDecimalDigit(c) || c == '_';
}

// The end of the text counts as no word character, so a phrase that fills the whole text ends on a
// boundary. A whole code point is decoded, so a letter of several bytes is judged as one
// character.
bool wordCharacterAt(std::string_view text, std::size_t offset) {
    return offset < text.size() && isWordCharacter(core::codePointAt(text, offset).value);
}

// The mirror of wordCharacterAt: the start of the text counts as a boundary too.
bool wordCharacterBefore(std::string_view text, std::size_t offset) {
    return offset > 0 && isWordCharacter(core::codePointBefore(text, offset).value);
}

// Punctuation counts as blank because recognisers may punctuate a spoken command: after "new
// line." the rest is ".", and the utterance is still a command.
bool isBlank(std::string_view text) {
    return core::trimPunctuationAndWhitespace(text).empty();
}

// Whether the phrase starts the text and ends on a word boundary.
bool startsWithWholePhrase(std::string_view text, std::string_view phrase) {
    // The boundary test keeps "table" from matching "tab": the prefix fits, but the next
    // character, "l", continues the word. "tab." passes.
    return text.starts_with(phrase) && !wordCharacterAt(text, phrase.size());
}

// The actions that use the words spoken after the phrase.
bool takesFollowingWords(const CommandAction& action) {
    // A new action kind that needs the words after its phrase has to be added here. Otherwise
    // checkForCommand accepts it only as the whole utterance and passes on no parameter.
    return action.kind() == CommandAction::Kind::replaceWithFollowing;
}

// The text after byte `loweredOffset` of the lower-cased text, in the letter case of the original.
// Lower-casing may change lengths ("İ" becomes two code points), and then an offset in the
// lower-cased text says nothing about the original: the lower-cased text is used instead.
std::string textAfter(const icu::UnicodeString& original, const std::string& lowered,
                      std::size_t loweredOffset, int32_t loweredLength16) {
    // The lengths compared are in UTF-16 units, before and after lower-casing. For "Actually
    // Tuesday" both are 16, so offset 8 yields " Tuesday" with its capital letter.
    if (loweredLength16 != original.length()) {
        return lowered.substr(loweredOffset);
    }
    // The offset counts UTF-8 bytes of the lower-cased text, while the original is cut by UTF-16
    // units. Converting on the lower-cased text gives an index that also fits the original, as
    // both have the same length here.
    const int32_t start = core::Utf16Text(lowered).utf16Index(loweredOffset);
    return core::toUtf8(original, start, original.length());
}

std::vector<std::string> sessionWords(std::string_view text) {
    // Only the blank separates words, so a line break stays inside its word: "a\nb" is one word to
    // deleteLastWords and replaceLastPhrase.
    return core::splitOn(text, " ", false);
}

// The count must not exceed the history's size. Segments with an empty final text still add their
// blank, so "a", "" and "b" give "a  b"; the engine's rewriting of its history relies on this
// one-blank rule.
std::string joinFinalTexts(const std::vector<TranscriptionSegment>& history, std::size_t count) {
    std::string joined;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            joined.push_back(' ');
        }
        joined += history[i].finalText;
    }
    return joined;
}

std::string deleteLastWords(int count, const std::vector<std::string>& words) {
    // The count is clamped at both ends: a negative one removes nothing, and one beyond the number
    // of words, such as INT_MAX from parseNumber, removes them all. Five words and a count of 2
    // leave the first three.
    const std::size_t removed =
        std::min(static_cast<std::size_t>(std::max(count, 0)), words.size());
    return core::join({words.begin(), words.end() - static_cast<std::ptrdiff_t>(removed)}, " ");
}

// Every whole-word occurrence of `word`, in any letter case, replaced by `replacement`.
std::string replaceWholeWord(std::string_view text, std::string_view word,
                             std::string_view replacement) {
    // A boundary is demanded only on a side where the searched text itself has a word character.
    // "c++" needs one before the "c" but none after the last plus, which no word character would
    // ever make part of a word.
    const bool wordStart = wordCharacterAt(word, 0);
    const bool wordEnd = wordCharacterBefore(word, word.size());
    std::vector<core::TextEdit> edits;
    for (const core::TextRange& range : core::findAllCaseInsensitive(text, word)) {
        // Searching "cat" in "cat concat" keeps the first hit and skips the second, because an "n"
        // stands right before it.
        if ((wordStart && wordCharacterBefore(text, range.begin)) ||
            (wordEnd && wordCharacterAt(text, range.end))) {
            continue;
        }
        // The edits are collected first and applied together, so every range refers to the
        // unchanged text and a replacement is never searched again.
        edits.push_back({range, std::string(replacement)});
    }
    return core::applyEdits(text, std::move(edits));
}

// All three marks take one byte in UTF-8, which is why the cuts below may use the mark's offset
// plus one.
constexpr std::string_view kSentenceEnds = ".!?";

// The session text without its last sentence. A text that ends without a full stop, question or
// exclamation mark has that unterminated tail as its last sentence.
std::string deleteLastSentence(const std::string& text,
                               const std::vector<TranscriptionSegment>& history) {
    const std::size_t lastEnd = text.find_last_of(kSentenceEnds);
    if (lastEnd == std::string::npos) {
        // Without any mark there is no sentence border to cut at, so the last segment is taken as
        // the sentence. With a single segment nothing remains.
        return history.size() < 2 ? std::string() : joinFinalTexts(history, history.size() - 1);
    }
    const std::string_view body = core::trimTrailingWhitespaceAndNewlines(text);
    // Something other than whitespace follows the last mark, so that tail goes: "One. Two" has its
    // mark at 3 and a body of 8 bytes, which leaves "One.".
    if (lastEnd + 1 < body.size()) {
        return text.substr(0, lastEnd + 1);
    }
    // The text ends a sentence: drop back over its closing marks ("?!") to the one before.
    const std::size_t runStart = body.find_last_not_of(kSentenceEnds);
    // The text consists of closing marks alone, so the whole of it goes.
    if (runStart == std::string_view::npos) {
        return {};
    }
    // In "One. Two." the run starts after the "o" at 7, and the search backwards from there finds
    // the full stop at 3, leaving "One.". With no earlier mark the text was a single sentence and
    // becomes empty.
    const std::size_t previousEnd = body.find_last_of(kSentenceEnds, runStart);
    return previousEnd == std::string_view::npos ? std::string() : text.substr(0, previousEnd + 1);
}

std::string deleteLastLine(const std::string& text,
                           const std::vector<TranscriptionSegment>& history) {
    // The line break goes together with the line after it, so "a\nb" becomes "a". Without a break
    // the last segment stands for the line.
    if (const std::size_t lineBreak = text.rfind('\n'); lineBreak != std::string::npos) {
        return text.substr(0, lineBreak);
    }
    return history.size() < 2 ? std::string() : joinFinalTexts(history, history.size() - 1);
}

std::string replaceLastPhrase(const std::string& replacement, std::vector<std::string> words) {
    // The last phrase is taken to be one word: "meet Monday" with "Tuesday" becomes "meet
    // Tuesday". An empty session simply receives the replacement.
    if (!words.empty()) {
        words.pop_back();
    }
    words.push_back(replacement);
    return core::join(words, " ");
}

std::string applyFormatting(const std::string& text, FormatStyle style) {
    switch (style) {
        case FormatStyle::uppercase:
            return core::toUpper(text);
        case FormatStyle::lowercase:
            return core::toLower(text);
        case FormatStyle::capitalize:
            return core::capitalizeWords(text);
        case FormatStyle::bold:
            return "**" + text + "**";
        case FormatStyle::italic:
            return "*" + text + "*";
        case FormatStyle::underline:
            return "_" + text + "_";
    }
    // Every style above returns, so this line serves only a value outside the enumeration.
    return text;
}

}  // namespace

VoiceCommandProcessor& VoiceCommandProcessor::shared() {
    static VoiceCommandProcessor processor;
    return processor;
}

std::string VoiceCommandProcessor::sessionText(const std::vector<TranscriptionSegment>& history) {
    return joinFinalTexts(history, history.size());
}

core::Task<std::optional<VoiceCommand>> VoiceCommandProcessor::checkForCommand(
    std::string text, std::vector<TranscriptionSegment> /*sessionHistory*/) {
    // The phrases come before the patterns and the macros last, so a macro with the trigger
    // "period" is never reached: the built-in phrase answers first.
    const icu::UnicodeString original = core::toUnicode(text);
    icu::UnicodeString loweredText = original;
    loweredText.toLower(icu::Locale::getRoot());
    const std::string lowered = core::toUtf8(loweredText);
    const std::string_view normalised = core::trimWhitespaceAndNewlines(lowered);
    // The trimmed text must be a view into the lower-cased string for this subtraction to hold. It
    // counts the bytes trimmed at the front, 2 for "  Actually Tuesday", which textAfter needs to
    // find its place in the untrimmed text.
    const std::size_t normalisedStart =
        static_cast<std::size_t>(normalised.data() - lowered.data());

    for (const PhraseRow& row : phraseTable()) {
        if (!startsWithWholePhrase(normalised, row.phrase)) {
            continue;
        }
        const std::string_view rest = normalised.substr(row.phrase.size());
        if (!takesFollowingWords(row.action)) {
            // More words follow, as in "period drama", so this row does not apply. The search goes
            // on, since a pattern or a macro may still fit the utterance.
            if (!isBlank(rest)) {
                continue;
            }
            co_return VoiceCommand{row.category, row.action, text, std::nullopt};
        }
        const std::string following =
            textAfter(original, lowered, normalisedStart + row.phrase.size(), loweredText.length());
        std::string parameter(core::trimSpacesAndTabs(following));
        // A bare "actually" is still returned as a command, but without a parameter; execute then
        // reports it as not executed.
        co_return VoiceCommand{
            row.category, row.action, text,
            parameter.empty() ? std::nullopt : std::optional<std::string>(std::move(parameter))};
    }

    for (const PatternRow& row : patternTable()) {
        const auto match = row.pattern.find(normalised);
        // The search may hit anywhere in the utterance, so the position test rejects "please
        // insert x". The rest must be blank as well: for "insert 3.5" the match ends at the dot,
        // and the "5" left over rules it out.
        if (!match || match->range.begin != 0 || !isBlank(normalised.substr(match->range.end))) {
            continue;
        }
        if (auto action = row.action(*match)) {
            co_return VoiceCommand{row.category, std::move(*action), text, std::nullopt};
        }
    }

    // The tables never change once built, so the lock is first needed here. Nothing is awaited
    // while it is held.
    std::lock_guard lock(mutex_);
    // A macro becomes an ordinary insertion, so execute needs no case of its own for it.
    if (auto macro = customMacros_.find(std::string(normalised)); macro != customMacros_.end()) {
        co_return VoiceCommand{Category::custom, CommandAction::insert(macro->second), text,
                               macro->second};
    }
    co_return std::nullopt;
}

core::Task<VoiceCommandResult> VoiceCommandProcessor::execute(
    VoiceCommand command, std::vector<TranscriptionSegment> sessionHistory,
    TranscriptionSegment /*currentSegment*/) {
    const std::string session = sessionText(sessionHistory);
    bool executed = true;
    std::optional<std::string> resultText;
    using Kind = CommandAction::Kind;
    // This refers into the command, which is why the command may be moved only in the final
    // statement.
    const CommandAction& action = command.action;
    switch (action.kind()) {
        case Kind::deleteWords:
            // The typed access is dereferenced without a check because the kind just tested says
            // which alternative the action holds. The other cases rely on the same rule.
            resultText = deleteLastWords(action.as<CommandAction::DeleteWords>()->count,
                                         sessionWords(session));
            break;
        case Kind::replaceWord: {
            const auto& replace = *action.as<CommandAction::ReplaceWord>();
            resultText = replaceWholeWord(session, replace.text, replace.with);
            break;
        }
        case Kind::insert:
            resultText = action.as<CommandAction::Insert>()->text;
            break;
        case Kind::format:
            // Formatting works on the last segment alone, and the result is that segment's new
            // text, not the session's.
            resultText = applyFormatting(
                sessionHistory.empty() ? std::string() : sessionHistory.back().finalText,
                action.as<CommandAction::Format>()->style);
            break;
        case Kind::deleteAll:
            // An empty text, not an absent one: the session text has become empty, whereas an
            // absent result means that there is no text to apply.
            resultText = std::string();
            break;
        case Kind::deleteSentence:
            resultText = deleteLastSentence(session, sessionHistory);
            break;
        case Kind::deleteLine:
            resultText = deleteLastLine(session, sessionHistory);
            break;
        case Kind::replaceWithFollowing:
            if (command.parameter && !command.parameter->empty()) {
                resultText = replaceLastPhrase(*command.parameter, sessionWords(session));
            } else {
                executed = false;
            }
            break;
        // These kinds leave the session text alone: they count as executed and carry no result
        // text.
        case Kind::moveCursor:
        case Kind::stopListening:
        case Kind::pause:
        case Kind::resume:
            break;
    }
    co_return VoiceCommandResult{std::move(command), executed, std::move(resultText), std::nullopt};
}

core::Task<void> VoiceCommandProcessor::addMacro(std::string trigger, std::string replacement) {
    std::lock_guard lock(mutex_);
    // Adding a trigger again, in whatever letter case, replaces the earlier text.
    customMacros_.insert_or_assign(core::toLower(trigger), std::move(replacement));
    co_return;
}

core::Task<void> VoiceCommandProcessor::removeMacro(std::string trigger) {
    std::lock_guard lock(mutex_);
    // Erasing a trigger that is not stored changes nothing.
    customMacros_.erase(core::toLower(trigger));
    co_return;
}

core::Task<std::map<std::string, std::string>> VoiceCommandProcessor::getMacros() {
    std::lock_guard lock(mutex_);
    // The caller gets a copy made under the lock, so later changes to the macros do not show in
    // it.
    co_return customMacros_;
}

}  // namespace dovren
