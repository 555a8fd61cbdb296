#include "pipeline/GrammarEngine.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextRange.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "language/NegationAsNoun.h"
#include "pipeline/Abbreviations.h"
#include "pipeline/HeardContractions.h"
#include "pipeline/LetterNames.h"
#include "pipeline/ProtectedSpans.h"
#include "pipeline/RepeatedWords.h"
#include "pipeline/SentenceBoundaries.h"
#include "pipeline/ToBeforeVerb.h"
#include "platform/NaturalLanguage.h"

namespace dovren {

namespace {

using core::RegexFlags;
using core::RegexTable;

// A subject "he", "she" or "it" after one of these words is not the subject of a plain present
// verb ("does she have", "can he do", "let it do", "could someone from it have a look"). Guards
// look back from the end of the word they guard, so they are only tried where that word was found.
constexpr std::string_view kSubject = R"(\b(he|she|it))";
constexpr std::string_view kNotPlainSubject =
    R"((?<!\b(?:do|does|did|don't|doesn't|didn't|can|could|will|would|shall|should|may|might|)"
    R"(must|can't|won't|wouldn't|couldn't|shouldn't|let|lets|make|makes|made|help|helps|helped|)"
    R"(watch|see|saw|hear|heard|from|for|to|with|about|at|by|of|on|in|into|than|like)\s)"
    R"((?:he|she|it)))";

std::string concat(std::initializer_list<std::string_view> parts) {
    std::string result;
    for (std::string_view part : parts) {
        result += part;
    }
    return result;
}

// "you" after a preposition or a verb that takes it for its object is no subject: "the parcel
// for you was left outside", "the file I sent you is wrong", "the colour that suits you is
// blue". The look-behind ends after the verb,
// so it is only tried where a subject and that verb were found.
std::string youWithVerb(std::string_view verb) {
    return concat(
        {R"(\b(you|we|they)\s+)", verb,
         R"(\b(?<!\b(?:from|for|to|with|about|at|by|of|on|than|like|behind|near|without|)"
         R"(gave|give|sent|send|told|tell|showed|show|asked|emailed|bought|lent|owe|owed|)"
         R"(promised|offered|paid|sold|brought|mailed|texted|made|found|left|got|thank|)"
         R"(bother|ring|rang|call|called|phone|phoned|see|saw|meet|met|help|helped|miss|missed|)"
         R"(remind|reminded|warn|warned|invite|invited|let|trust|wish|)"
         // A verb with its "s" has its own subject: "the colour that suits you is blue".
         R"([a-z]{1,20}(?<!\bthi|\bu|\bi)s)"
         R"()\s(?:you|we|they)\s{1,4})",
         verb, ")"});
}

// An auxiliary with a subject after it opens a question of its own, so the word before it
// ended the clause before: "the kids loved it | do you know", "to afford it | have you ever".
constexpr std::string_view kNoQuestionAfter = R"((?!\s+(?:I|you|we|they|he|she)\b))";
// A form of "be" asks of "it" too: "the neighbour bought it | are you", "I called you | is it".
constexpr std::string_view kNoBeQuestionAfter = R"((?!\s+(?:I|you|we|they|he|she|it)\b))";

std::unique_ptr<GrammarEngine>& sharedGrammarEngine() {
    static std::unique_ptr<GrammarEngine> instance;
    return instance;
}

bool isSentenceMark(int32_t c) {
    return c == '.' || c == '!' || c == '?';
}

bool startsWithAny(std::string_view word, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [word](std::string_view prefix) { return word.starts_with(prefix); });
}

// Whether a word that opens with "u" or "eu" has a first sound its spelling leaves open: "a
// usual day" but "an usher", "a ukulele" but "an ugly one". Only spellings whose sound is
// known are judged.
bool youSoundIsOpen(std::string_view lowered) {
    if (lowered.starts_with("eu") || lowered.starts_with("ew")) {
        return !lowered.starts_with("euro");
    }
    if (!lowered.starts_with('u')) {
        return false;
    }
    if (startsWithAny(lowered, {"unin", "unim", "unid"})) {
        return true;  // "an uninvited guest", although most "uni" words sound as "you"
    }
    const bool saysYou = startsWithAny(lowered, {"uni", "use"});
    // "un" says "uh" before any letter but the "i" of "uni" ("unusual", "unaware", "unkind");
    // "unanimous" says "you".
    const bool unSaysUh = lowered.size() > 2 && lowered[1] == 'n' && lowered[2] != 'i' &&
                          !lowered.starts_with("unanim");
    const bool saysUh =
        unSaysUh || startsWithAny(lowered, {"um", "up", "ug", "ush", "utt", "ult", "ud"});
    return !saysYou && !saysUh;
}

// Two consonants that no English word opens with, so that the word is said letter by letter:
// "an MRI", "an HR manager", "an NHS trust", "an MSc" ("a llama", "a rhyme" and "a flag" open
// with sounds).
constexpr std::string_view kLetterNameOnset =
    R"((?:[hmnx][bcdfghjklmnpqrstvwxz]|l[bcdfghjkmnpqrstvwxz]|r[bcdfgjklmnpqrstvwxz]|)"
    R"(f[bcdfghkmnpqstvwxz]|s[bdfgrvxz]))";

bool opensWithLetterNames(std::string_view lowered) {
    static const core::Regex onset("^" + std::string(kLetterNameOnset));
    return onset.contains(lowered);
}

// Whether the spelling of a word after an article says nothing sure about its first sound: a
// word spoken letter by letter or as a number ("an MRI", "an A", "an 8th", "an xkcd link"), a
// letter said by its name before a hyphen ("a u-turn", "an x-ray"), or a "u" word of open sound.
bool spellingHidesSound(std::string_view word) {
    if (!core::startsWithLetter(word)) {
        return true;
    }
    const std::string lowered = core::toLower(word);
    if ((lowered.size() > 1 && lowered[1] == '-') || youSoundIsOpen(lowered) ||
        lowered.find_first_of("aeiouy") == std::string::npos || opensWithLetterNames(lowered)) {
        return true;
    }
    std::size_t letters = 0;
    bool allUpper = true;
    core::forEachGrapheme(word, [&](std::string_view character, core::TextRange) {
        const int32_t c = core::firstCodePoint(character);
        if (!core::isLetter(c)) {
            return false;
        }
        ++letters;
        allUpper = allUpper && core::isUppercase(c);
        return true;
    });
    return letters > 0 && allUpper;
}

// The range of a lower-case title ("mr", "mrs", "ms", "dr", "prof") right before `at`.
std::optional<core::TextRange> titleBefore(std::string_view text, std::size_t at) {
    static constexpr auto kTitles =
        std::to_array<std::string_view>({"dr", "mr", "mrs", "ms", "prof"});
    std::size_t end = at;
    if (end == 0 || text[end - 1] != ' ') {
        return std::nullopt;
    }
    --end;
    const std::size_t letters = text.substr(0, end).ends_with('.') ? end - 1 : end;
    std::size_t begin = letters;
    while (begin > 0 && text[begin - 1] >= 'a' && text[begin - 1] <= 'z') {
        --begin;
    }
    const auto title = text.substr(begin, letters - begin);
    if ((begin > 0 && text[begin - 1] != ' ') ||
        std::find(kTitles.begin(), kTitles.end(), title) == kTitles.end()) {
        return std::nullopt;
    }
    return core::TextRange{begin, letters};
}

// Each rule of the table in turn, outside the protected spans; a rule that did not compile is not
// in the table, so the text keeps what it would have changed.
void replaceEachOutsideProtectedSpans(const RegexTable& table, icu::UnicodeString& text) {
    for (const auto& rule : table.rules()) {
        pipeline::replaceOutsideProtectedSpans(rule, text);
    }
}

}  // namespace

GrammarEngine::GrammarEngine(const platform::NaturalLanguage& language) : language_(language) {}

GrammarEngine& GrammarEngine::shared() {
    auto& instance = sharedGrammarEngine();
    if (!instance) {
        throw std::logic_error("GrammarEngine::shared() used before GrammarEngine::makeShared()");
    }
    return *instance;
}

GrammarEngine& GrammarEngine::makeShared(const platform::NaturalLanguage& language) {
    static std::once_flag once;
    std::call_once(
        once, [&language] { sharedGrammarEngine() = std::make_unique<GrammarEngine>(language); });
    return *sharedGrammarEngine();
}

const RegexTable& GrammarEngine::homophonePatterns() {
    static const RegexTable table(
        {
            {pipeline::toBeforeVerbPattern("be|have"), "to $2"},
            {R"(\btheir\s+are\b)", "there are"},
            {R"(\btheir\s+is\b)", "there is"},
            {pipeline::subjectBeforeParticiplePattern("their", true), "they're $2", {"their"}},
            {pipeline::subjectBeforeParticiplePattern("your", true), "you're $2", {"your"}},
            // "you're right" is a reply of its own, at the start of a clause; "your right hand"
            // and "That is your right." keep the possessive.
            {R"(\b(your)(?:(?<![\p{L}\p{N}'\x{2019}]\s{0,4}your)|(?<=\b(?:yes|yeah|oh|well|)"
             R"(okay|ok|and|but|so|no|think|guess|sir)\s{1,4}your))\s+(welcome|right|wrong)\b)"
             R"((?=\s*(?:[.!?,;:]|$)))",
             "you're $2"},
            // Not "its time zone" or "its important role".
            {R"(\bits\s+(a|the|going|not|been)\b)", "it's $1"},
            // After a determiner "effect" is the noun ("the effect the drug had").
            {R"(\beffect\b(?<!\b(?:the|an|a|this|that|its|his|her|their|our|my|your|no|any|some|)"
             R"(side|great|big|little|main|same)\seffect)(?=\s+(the|a|my|your|his|her|their|our|)"
             R"(this|that)))",
             "affect"},
            // "then" before a clause of its own or at the end tells the time: "it got better
            // then it got worse", "prices were lower then"; "better than I thought" compares.
            {R"(\b(more|less|better|worse|bigger|smaller|faster|slower|higher|lower|rather)\s+then\b)"
             R"((?!\s*(?:[.,;:!?]|$)))"
             R"((?!\s+(?:i|we|you|they|he|she|it)\s+(?!(?:thought|think|expected|expect|imagined|)"
             R"(imagine|planned|plan|hoped|hope|feared|anticipated|predicted|remember|remembered|)"
             R"(was|is|were|are|am|had|have|has|did|do|does|can|could|would|will|should|might|may|)"
             R"(must|used|usually|ever|need|needed|want|wanted|said|promised|looked|looks|seemed|)"
             R"(seems|originally|initially|first|realised|realized|knew|know|last|once|before|)"
             R"(guessed|guess|feared|assumed|believed|suspected|deserve|deserved)\b)[\p{L}']))",
             "$1 than"},
            // Where "accept" is no verb: "everyone is here accept for John". After a subject, a
            // modal or "to" it is the verb, as in "accept for now" and "accept for review".
            {R"(\baccept(?<!\b(?:i|you|we|they|he|she|to|will|would|can|could|should|must|may|)"
             R"(might|not|do|did|don't|didn't|please|also|gladly|cannot|can't|won't|never|always|)"
             R"(just|and|or|ll|d)\s{1,4}accept)\s+(for)\b(?!\s+(?:now|review|publication|)"
             R"(payment|consideration|processing|the\s+record)\b))",
             "except $1"},
            // After a verb of state or motion "loose" is the adjective: "the knot came loose
            // the next day", "it worked loose the other way".
            {R"(\bloose(?<!\b(?:came|come|comes|coming|is|was|are|were|be|been|being|got|get|)"
             R"(gets|getting|broke|break|breaks|shook|shake|cut|set|let|hang|hung|ran|run|)"
             R"(worked|work|works|pulled|tore|turned|wriggled|slipped|shaken|broken|hanging)\s{1,4})"
             R"((?:(?:now|still|already|completely|quite|really|very|so|too|all|slightly|)"
             R"(a\s{1,4}bit|a\s{1,4}little)\s{1,4})?loose))"
             // After the object of a verb that frees it, too: "they let the dogs loose the
             // moment we arrived", "turned the horses loose the next day".
             R"((?<!\b(?:let|lets|letting|set|sets|setting|turn|turns|turned|turning|cut|cuts|)"
             R"(cutting|break|breaks|broke|shake|shook|shaken|knock|knocked|pull|pulled|tear|tore|)"
             R"(work|worked)\s(?:[\p{L}'\x{2019}]{1,20}\s){1,3}loose))"
             // And beside another state: "the tiles are cracked and loose".
             R"((?<!\b[a-z]{1,20}(?:ed|en)\s{1,4}(?:and|or)\s{1,4}loose))"
             R"(\s+(my|your|his|her|their|our|the|a|it|this|that|weight|money|time)\b)",
             "lose $1"},
            {R"(\bwhose\s+(the|a|going|doing|that|this)\b)", "who's $1"},
            // "the weather or the traffic", "we can weather it" keep the noun and the verb.
            {R"(\bweather(?<!\b(?:the|this|that|to|of|in|bad|good|nice|cold|hot|warm|wet|fine|)"
             R"(damp|dry|sunny|rainy|stormy|windy|freezing|awful|lovely|terrible|great|mild|)"
             R"(humid|foggy|icy|snowy|wild|grey|gray|miserable|horrible|glorious|summer|winter|)"
             R"(winter's|summer's|such|what|our|your|their|can|could|will|would|should|must|)"
             R"(might)\sweather)\s+(or|you|we|they|I|he|she|it)\b)",
             "whether $1"},
        },
        RegexFlags::caseInsensitive);
    return table;
}

const RegexTable& GrammarEngine::contractionPatterns() {
    // Run-together forms that are English words themselves ("its", "were", "id", "shed",
    // "wed", "hell", "shell") are left as they are; "ill" and "well" only where a verb shows the
    // contraction.
    static const RegexTable table(
        {
            {R"(\b(don|wouldn|couldn|shouldn|didn|doesn|isn|wasn|weren|aren|hasn|haven|hadn)t\b)",
             "$1't"},
            {R"(\b(won|can)t\b)" + negationNotNounGuard("(?:won|can)t"), "$1't"},
            {R"(\b(that|what|who|how|where|there|here)s\b)", "$1's"},
            {R"(\b(you|they)re\b)", "$1're"},
            {R"(\b(he|she)s\b)", "$1's"},
            {R"(\b(I|you|we|they)ve\b)", "$1've"},
            {R"(\b(you|he|they)d\b)", "$1'd"},
            {R"(\b(you|they|)" + pipeline::willContractionPattern() + R"()ll\b)",
             "$1'll",
             {"you", "they", "ill", "well"}},
            // "lets" is "let's" where it opens a sentence; "he lets me" keeps the verb. After
            // a comma it is "let's" only before a verb of a suggestion ("Okay, let's go"): "The
            // app is free, lets you share files" keeps the verb of its subject.
            {R"(\blets\b(?:(?<=(?:^|[.!?]\s|\b(?:so|ok|okay)\s)lets)|(?<=[,;:]\slets))"
             R"((?=\s+(?:go|do|get|try|see|make|take|give|find|start|move|check|say|talk|)"
             R"(look|have|be|not|just)\b)))",
             "let's"},
            {R"(\baint\b)", "ain't"},
        },
        RegexFlags::caseInsensitive);
    return table;
}

const RegexTable& GrammarEngine::subjectVerbPatterns() {
    static const RegexTable table(
        {
            {R"(\b(I)\s+is\b)", "$1 am"},
            // "my wife and I are" has two subjects.
            {R"(\b(I)\s+are\b(?<!\b(?:and|or|nor)\s{1,4}I\s{1,4}are))", "$1 am"},
            {concat({youWithVerb("is"), kNoBeQuestionAfter}), "$1 are"},
            {concat({R"(\b(he|she|it)\s+are\b)", kNoBeQuestionAfter}), "$1 is"},
            {R"(\b(I)\s+has\b)", "$1 have"},
            {concat({youWithVerb("has"), kNoQuestionAfter}), "$1 have"},
            {concat({kSubject, kNotPlainSubject, R"(\s+have\b(?!\s+(to|been|got)))",
                     kNoQuestionAfter}),
             "$1 has"},
            {R"(\b(I)\s+does\b)", "$1 do"},
            {concat({youWithVerb("does"), kNoQuestionAfter}), "$1 do"},
            {concat({kSubject, kNotPlainSubject, R"(\s+do\b(?!\s+not))", kNoQuestionAfter}),
             "$1 does"},
            {R"(\b(I)\s+was\s+were\b)", "$1 was"},
            {concat({youWithVerb("was"), kNoBeQuestionAfter}), "$1 were"},
            // "if it were", "I wish she were": the subjunctive stays.
            {R"(\b(he|she|it)(?<!\b(?:if|wish|wished|wishes|though|whether|suppose|supposing|)"
             R"(unless)\s(?:he|she|it))\s+were\b)",
             "$1 was"},
        },
        RegexFlags::caseInsensitive);
    return table;
}

const RegexTable& GrammarEngine::articlePatterns() {
    // Case-sensitive: the articles and the listed letters match only in lower case. Rule 2
    // turns "an hour" into "a hour" and rule 4 turns it back. Words opening with "u" or "eu"
    // are left to the word-by-word check, which knows when their sound is open ("a usual day",
    // "an usher"); rule 3 only mends the "you" spellings that are sure.
    static const RegexTable table({
        {R"(\ba\s+((?:[aio]|e(?![uw]))[a-z]+)\b)" + pipeline::notWordThatNeverFollowsArticle(),
         "an $1"},
        // A word without a vowel letter is said letter by letter ("an xkcd link", "an ssh key"),
        // and so is one that opens with two consonants no English word opens with ("an mri").
        {concat({R"(\ban\s+((?=[a-z]*[aeiouy])(?!)", kLetterNameOnset,
                 R"()[bcdfghjklmnpqrstvwxyz][a-z]+)\b)"}),
         "a $1"},
        {R"(\ban\s+(uni(?![nmd])\w+|euro\w+|use[drs]?|usu\w+|utili\w+)\b)", "a $1"},
        {R"(\ba\s+(hour|honest|honor|honour|heir|herb)\b)", "an $1"},
    });
    return table;
}

const RegexTable& GrammarEngine::spacingPatterns() {
    // Applied outside addresses, file names, decimals and version numbers, which are never
    // split or re-spaced.
    static const RegexTable table({
        // No space before punctuation; a full stop that starts a word (".txt") keeps its space.
        {R"(\s+([,!?;:]|\.(?!\w)))", "$1"},
        {R"(([.,!?;:])([A-Za-z]))", "$1 $2"},
        {R"(\s{2,})", " "},
        {R"(^\s+)", ""},
        {R"(\s+$)", ""},
    });
    return table;
}

const RegexTable& GrammarEngine::pronounIRegex() {
    static const RegexTable table(std::vector<core::RegexRule>{
        // The word first and the look-behind after it, so that the search jumps from "i" to "i".
        {concat({R"(\bi\b(?<!)", pipeline::kVariableIBefore, ")(?!", pipeline::kVariableIAfter,
                 ")(?:(?<!", pipeline::kInBeforeVariableI, ")|(?=", pipeline::kWordAfterPronounI,
                 "))"}),
         "I"}});
    return table;
}

const RegexTable& GrammarEngine::iContractionPattern() {
    static const RegexTable table(std::vector<core::RegexRule>{{R"(\bi'(m|ve|ll|d)\b)", "I'$1"}});
    return table;
}

bool GrammarEngine::shouldUseAn(std::string_view word) {
    const std::string lowered = core::toLower(word);
    for (std::string_view prefix : {"uni", "use", "user", "euro", "one", "once"}) {
        if (lowered.starts_with(prefix)) {
            return false;
        }
    }
    for (std::string_view prefix : {"hour", "honest", "honor", "honour", "heir"}) {
        if (lowered.starts_with(prefix)) {
            return true;
        }
    }
    return !lowered.empty() &&
           std::string_view("aeiou").find(lowered.front()) != std::string_view::npos;
}

core::Task<std::string> GrammarEngine::correctGrammar(std::string text) const {
    co_return correct(text);
}

core::Task<std::string> GrammarEngine::correctWithContext(std::string text,
                                                          std::vector<std::string>) const {
    co_return correct(text);
}

core::Task<std::string> GrammarEngine::correctCode(std::string text) const {
    if (text.empty()) {
        co_return text;
    }
    co_return respaced(correctWords(text));
}

std::string GrammarEngine::correctWords(std::string_view input) const {
    std::string text = homophonePatterns().apply(input);
    text = contractionPatterns().apply(text);
    text = subjectVerbPatterns().apply(text);
    text = fixArticles(text);
    return pipeline::reduceRepeatedWords(text);
}

std::string GrammarEngine::respaced(std::string_view text) {
    icu::UnicodeString unicode = core::toUnicode(text);
    replaceEachOutsideProtectedSpans(spacingPatterns(), unicode);
    return core::toUtf8(unicode);
}

std::string GrammarEngine::correct(std::string_view input) const {
    if (input.empty()) {
        return std::string(input);
    }
    std::string text = pipeline::markSentenceBoundaries(correctWords(input));
    text = ensureSentenceEndings(respaced(fixCapitalization(text)));

    icu::UnicodeString unicode = core::toUnicode(text);
    replaceEachOutsideProtectedSpans(pronounIRegex(), unicode);
    iContractionPattern().applyInPlace(unicode);
    return core::toUtf8(unicode);
}

std::string GrammarEngine::quickCorrect(std::string_view text) const {
    icu::UnicodeString unicode = core::toUnicode(contractionPatterns().apply(text));
    replaceEachOutsideProtectedSpans(pronounIRegex(), unicode);
    iContractionPattern().applyInPlace(unicode);
    replaceEachOutsideProtectedSpans(spacingPatterns(), unicode);
    return core::toUtf8(unicode);
}

std::string GrammarEngine::fixArticles(std::string_view input) const {
    const std::string text = articlePatterns().apply(input);
    std::vector<core::TextEdit> edits;
    for (const core::TextRange& token : language_.tokens(text, platform::TokenUnit::word)) {
        const std::string_view written = token.of(text);
        if (written != "a" && written != "an" && written != "A" && written != "An") {
            continue;
        }
        // A capital "A" inside a sentence is the letter ("an A on the test"), not the article.
        const bool lowerCase = written.front() == 'a';
        const std::string_view before =
            core::trimWhitespaceAndNewlines(std::string_view(text).substr(0, token.begin));
        const bool sentenceStart = before.empty() || isSentenceMark(core::lastCodePoint(before));
        const bool isA = (lowerCase || sentenceStart) && written.size() == 1;
        const bool isAn = (lowerCase || sentenceStart) && written.size() == 2;
        if (!isA && !isAn) {
            continue;
        }
        const auto following =
            core::splitOn(core::trimSpacesAndTabs(text.substr(token.end)), " ", false);
        if (following.empty() || spellingHidesSound(following.front()) ||
            pipeline::neverFollowsArticle(following.front())) {
            continue;
        }
        const bool an = shouldUseAn(following.front());
        if (isA && an) {
            edits.push_back({token, "an"});
        } else if (isAn && !an) {
            edits.push_back({token, "a"});
        }
    }
    return core::applyEdits(text, std::move(edits));
}

std::string GrammarEngine::fixCapitalization(std::string_view input) const {
    std::string text(input);
    if (core::startsWithLetter(text) && core::startsWithLowercase(text)) {
        text = core::capitalizeFirst(text);
    }

    // A letter after ".", "!" or "?" with only marks and spaces between is capitalised. A mark
    // with a letter or digit right after it ("3.5", "example.com") does not end a sentence.
    std::string walked;
    walked.reserve(text.size());
    bool capitalizeNext = false;
    const auto clusters = core::graphemeRanges(text);
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const std::string_view cluster = clusters[i].of(text);
        const int32_t c = core::firstCodePoint(cluster);
        // The clause that reports a quoted sentence goes on with it: "\"Is it ready?\" she asked".
        if (capitalizeNext && core::isLetter(c) &&
            pipeline::reportsQuoteAt(text, clusters[i].begin)) {
            walked += cluster;
            capitalizeNext = false;
        } else if (capitalizeNext && core::isLetter(c)) {
            walked += core::toUpper(cluster);
            capitalizeNext = false;
        } else {
            walked += cluster;
            // A sentence that opens with a number has its start: "3 people came".
            capitalizeNext = capitalizeNext && !core::isDecimalDigit(c);
        }
        if (isSentenceMark(c)) {
            const int32_t next =
                i + 1 < clusters.size() ? core::firstCodePoint(clusters[i + 1].of(text)) : -1;
            // Nor does the full stop of "e.g." or "U.S.".
            if (!core::isLetter(next) && !core::isDecimalDigit(next) &&
                !(c == '.' && pipeline::endsWithAbbreviation(
                                  std::string_view(text).substr(0, clusters[i].begin)))) {
                capitalizeNext = true;
            }
        }
    }

    const core::Utf16Text utf16(walked);
    const auto spans = pipeline::findProtectedSpans(utf16.unicode());
    std::vector<core::TextEdit> edits;
    for (const auto& tagged : language_.nameTypes(walked)) {
        if (tagged.tag == platform::NameType::otherWord) {
            continue;
        }
        const std::string_view word = tagged.range.of(walked);
        if (!core::startsWithLowercase(word) ||
            pipeline::overlapsAny(spans, utf16.utf16Index(tagged.range.begin),
                                  utf16.utf16Index(tagged.range.end))) {
            continue;
        }
        edits.push_back({tagged.range, core::capitalizeFirst(word)});
        // A title said before a name is written with its capital: "Dear Mr Jones".
        if (const auto title = titleBefore(walked, tagged.range.begin)) {
            edits.push_back({*title, core::capitalizeFirst(title->of(walked))});
        }
    }
    return core::applyEdits(walked, std::move(edits));
}

std::string GrammarEngine::ensureSentenceEndings(std::string_view text) {
    const std::string_view trimmed = core::trimWhitespaceAndNewlines(text);
    if (trimmed.empty()) {
        return std::string(text);
    }
    const int32_t last = core::lastCodePoint(trimmed);
    // A quoted sentence may end inside its closing quote: `He said, "I'll be there."`.
    const std::string_view quoted = core::trimTrailingClosingQuotes(trimmed);
    if (isSentenceMark(last) || last == ':' || last == ';' ||
        (!quoted.empty() && isSentenceMark(core::lastCodePoint(quoted)))) {
        return std::string(text);
    }
    return std::string(trimmed) + (pipeline::lastSentenceAsksQuestion(trimmed) ? "?" : ".");
}

std::vector<GrammarEngine::GrammarIssue> GrammarEngine::validate(std::string_view text) const {
    using IssueType = GrammarIssue::IssueType;
    std::vector<GrammarIssue> issues;
    if (core::startsWithLetter(text) && core::startsWithLowercase(text)) {
        issues.push_back(
            {IssueType::capitalization, {0, 1}, core::toUpper(core::firstGrapheme(text))});
    }
    for (const auto& match : pipeline::findRepeatedWords(text)) {
        const auto pieces = core::splitOn(match.text, " ", false);
        issues.push_back({IssueType::doubleWord,
                          {core::graphemeIndexOfByte(text, match.range.begin),
                           core::graphemeIndexOfByte(text, match.range.end)},
                          pieces.empty() ? std::string() : pieces.front()});
    }
    const std::string_view trimmed = core::trimWhitespaceAndNewlines(text);
    if (!trimmed.empty() && !isSentenceMark(core::lastCodePoint(trimmed))) {
        const std::size_t count = core::graphemeCount(text);
        issues.push_back({IssueType::missingPunctuation, {count - 1, count}, "."});
    }
    return issues;
}

}  // namespace dovren
