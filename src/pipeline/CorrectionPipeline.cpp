/*
 * Runs a dictated transcript through a list of stages chosen by enhancement level; each stage
 * takes the text the one before it left and returns new text, the corrections it recorded and a
 * confidence. The overall confidence is the product of the stage values, so a stage that reports 1
 * leaves it as it was. Regex tables, a word map and the speaker's own past corrections supply the
 * edits, and since rules see the output of earlier rules, their order is part of the behaviour. A
 * mutex held for the whole run guards the cache of patterns built from the speaker's corrections.
 */
#include "pipeline/CorrectionPipeline.h"

#include <unordered_set>

#include <unicode/uchar.h>

#include "core/RegexEscape.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "language/NegationAsNoun.h"
#include "pipeline/ContextFormatter.h"
#include "pipeline/HeardContractions.h"
#include "pipeline/LetterNames.h"
#include "pipeline/ToBeforeVerb.h"

namespace dovren {

namespace {

using core::RegexFlags;
using core::RegexRule;
using core::RegexTable;

// Factors a stage contributes when it corrected something; a stage that found nothing contributes
// 1. With phonetic, spelling and grammar corrections in one text the product is 0.95 * 0.9 * 0.9 =
// 0.7695.
constexpr float kPhoneticStageConfidence = 0.95f;
constexpr float kSpellingStageConfidence = 0.9f;
constexpr float kGrammarStageConfidence = 0.9f;
// From here to the capitalization value, these are stored on single corrections and do not enter
// the overall product.
constexpr float kPhoneticCorrectionConfidence = 0.9f;
constexpr float kSpellingCorrectionConfidence = 0.95f;
constexpr float kUserLearnedConfidence = 0.98f;
constexpr float kGrammarCorrectionConfidence = 0.85f;
constexpr float kPunctuationConfidence = 0.7f;
constexpr float kCapitalizationConfidence = 0.95f;
// The original text is offered as an alternative at this share of the result's confidence: a
// result at 0.8 gives an alternative at 0.56.
constexpr float kAlternativeFactor = 0.7f;
// Upper bound for the cache in learnedPattern, which is emptied as a whole when it is reached.
constexpr std::size_t kMaxLearnedPatterns = 1024;

// The word goes into the pattern unescaped, so it must be free of regex characters unless they are
// meant as such, and a "$" in the replacement would name a group. Rules are appended in the order
// given, which is the order they run in.
void appendWholeWords(std::vector<RegexRule>& rules,
                      std::initializer_list<std::pair<const char*, const char*>> words) {
    for (const auto& [word, replacement] : words) {
        rules.push_back({std::string("\\b") + word + "\\b", replacement});
    }
}

// Builds the table behind phoneticCorrections. Each rule works on the whole text as the rules
// above it left it, so moving one can change what a later one sees. Replacements are written in
// lower case apart from "I"; applyPhoneticCorrections gives them the case of the matched words.
std::vector<RegexRule> phoneticRules() {
    std::vector<RegexRule> rules;
    appendWholeWords(rules,
                     {{"dont", "don't"},         {"wouldnt", "wouldn't"}, {"couldnt", "couldn't"},
                      {"shouldnt", "shouldn't"}, {"didnt", "didn't"},     {"doesnt", "doesn't"},
                      {"isnt", "isn't"},         {"wasnt", "wasn't"},     {"werent", "weren't"},
                      {"arent", "aren't"},       {"hasnt", "hasn't"},     {"havent", "haven't"},
                      {"hadnt", "hadn't"},       {"thats", "that's"},     {"whats", "what's"},
                      {"whos", "who's"},         {"hows", "how's"},       {"wheres", "where's"},
                      {"theres", "there's"},     {"heres", "here's"}});
    // "wont" and "cant" are English words too ("as is his wont"), so unlike the list above each
    // has a guard added to its pattern.
    for (const auto& [word, negation] : {std::pair{"wont", "won't"}, std::pair{"cant", "can't"}}) {
        rules.push_back(
            {std::string(R"(\b)") + word + R"(\b)" + negationNotNounGuard(word), negation});
    }
    // A possessive "its" cannot stand before an article, so the "a" is enough to tell that "it's"
    // was meant.
    rules.push_back({R"(\bits\s+a\b)", "it's a"});
    // "lets go" opens a suggestion at the start of a clause or after a word such as "so"; after
    // a subject it is the verb ("he lets go").
    rules.push_back({R"((?:(?<![\p{L}\p{N}'\x{2019}]\s{0,4})|(?<=\b(?:so|and|but|then|now|okay|ok|)"
                     R"(well|yes|yeah|oh|come|please|guys|alright)\s{1,4})))"
                     R"(\blets\b(?=\s+(?:go|do|get|try|see|make|take|give|find|start|move|check|)"
                     R"(say|talk|look|have|be|not|just|all)))",
                     "let's"});
    // Neither spelling is an English word, so no look at the neighbouring words is needed.
    appendWholeWords(rules, {{"youre", "you're"}, {"theyre", "they're"}});
    // Only at the start of a sentence: "were going" is "we're going" there and nowhere else.
    rules.push_back({R"(\bwere(?<=(?:^|[.!?]\s{1,8})were)\s+(going|doing|trying|looking|making|)"
                     R"(getting|coming|having|being|seeing|taking|using)\b)",
                     "we're $1"});
    appendWholeWords(rules, {{"hes", "he's"},
                             {"shes", "she's"},
                             {"ive", "I've"},
                             {"youve", "you've"},
                             {"weve", "we've"},
                             {"theyve", "they've"}});
    // "id", "shed", "wed", "hell" and "shell" are words of their own: the contraction only at
    // the start of a clause and before a whole verb ("she'd need", not "the shed needs", "the
    // old shed never looked better", "show your id like everyone else", "the couple wed like
    // royalty", "what the hell do").
    // The look-aheads first: the look-behinds run only where a verb follows.
    rules.push_back({R"(\bid\b(?=\s+(?:like|love|want|need|prefer|rather|better)\b))" +
                         pipeline::clauseStartBehind("id") + R"(\s+(\w+))",
                     "I'd $1"});
    appendWholeWords(rules, {{"youd", "you'd"}, {"hed", "he'd"}});
    rules.push_back({R"(\bshed\b(?=\s+(?:be|have|do|go|get|need|try|like|love|want|rather|)"
                     R"(better|never|always|probably)\b))" +
                         pipeline::clauseStartBehind("shed"),
                     "she'd"});
    rules.push_back({R"(\bwed\b(?=\s+(?:like|love|rather|better|be|have|prefer|need)\b))" +
                         pipeline::clauseStartBehind("wed"),
                     "we'd"});
    rules.push_back({R"(\btheyd\b)", "they'd"});
    const std::string willContraction = pipeline::willContractionPattern();
    // The look-ahead picks the word, which lets the same contraction pattern serve "ill" here and
    // "well" below. The list at the end names what the folded text must contain before the regex
    // is tried at all.
    rules.push_back({R"(\b(?=ill\b)(?:)" + willContraction + R"()ll\b)", "I'll", {"ill"}});
    rules.push_back({R"(\byoull\b)", "you'll"});
    // Shared by "hell" and "shell". As a look-ahead it leaves the verb out of the match, so the
    // replacement holds the contraction alone and the verb keeps its own spelling.
    const std::string willVerbs = R"((?=\s+(?:be|have|do|go|get|try|need|never|probably|just)\b))";
    rules.push_back({R"(\bhell\b)" + willVerbs + pipeline::clauseStartBehind("hell"), "he'll"});
    rules.push_back({R"(\bshell\b)" + willVerbs + pipeline::clauseStartBehind("shell"), "she'll"});
    rules.push_back({R"(\b(?=well\b)(?:)" + willContraction + R"()ll\b)", "we'll", {"well"}});
    rules.push_back({R"(\btheyll\b)", "they'll"});
    // The replacement puts back the second group of the pattern, as do the rules for "there" and
    // "your" that use the same function; a change to the groups in that function has to be matched
    // in these three rules.
    rules.push_back(
        {pipeline::subjectBeforeParticiplePattern("their", true), "they're $2", {"their"}});
    // "there going to" is "they're going to" where a clause starts: "is there going to be", "is
    // anyone there going to help" and "a man there trying to sell tickets" keep the adverb.
    rules.push_back({R"(\bthere(?=\s+(?:going|trying)\s+to\b))" +
                         pipeline::clauseStartBehind("there") + R"(\s+(\w+))",
                     "they're $1"});
    rules.push_back(
        {pipeline::subjectBeforeParticiplePattern("there", false), "they're $2", {"there"}});
    rules.push_back(
        {pipeline::subjectBeforeParticiplePattern("your", true), "you're $2", {"your"}});
    appendWholeWords(rules, {{"luk", "look"},
                             {"luks", "looks"},
                             {"luking", "looking"},
                             {"lok", "look"},
                             {"loks", "looks"},
                             {"loking", "looking"}});
    // Takes "to", "two" and "too" alike, because the rules that turn "two be" and "too be" into
    // "to be" come later in the table.
    rules.push_back({R"(\bsims\s+t(o|wo|oo)\s+be\b)", "seems to be"});
    rules.push_back({R"(\bseams\s+to\s+be\b)", "seems to be"});
    // "ur" only in lower case: "Ur" is a city. "OK" in capitals is a written form of its own.
    rules.push_back({R"((?-i)\bur\b)", "your", {"ur"}});
    // "(?-i)" switches off the table's case-insensitive matching for this pattern, so "OK" is
    // passed over, while "Ok" becomes "Okay" through preserveCase. The required word stays in
    // lower case because it is looked up in the folded text.
    rules.push_back({R"((?-i)\b[Oo]k\b)", "okay", {"ok"}});
    // Chat spellings that are no word of their own, and the written forms of informal speech.
    // "rite", "mite", "wile", "Wright", "Wat" and "ok" are words of their own.
    appendWholeWords(rules, {{"gud", "good"},
                             {"nite", "night"},
                             {"wich", "which"},
                             {"ther", "there"},
                             {"wer", "where"},
                             {"hav", "have"},
                             {"thru", "through"},
                             {"tho", "though"},
                             {"cuz", "because"},
                             {"bcuz", "because"},
                             {"coz", "because"},
                             {"ppl", "people"},
                             {"smth", "something"},
                             {"smthing", "something"},
                             {"sumthing", "something"},
                             {"nuthing", "nothing"},
                             {"nuthin", "nothing"},
                             {"anythin", "anything"},
                             {"everythin", "everything"},
                             {"gonna", "going to"},
                             {"wanna", "want to"},
                             {"gotta", "got to"},
                             {"kinda", "kind of"},
                             {"sorta", "sort of"},
                             {"coulda", "could have"},
                             {"shoulda", "should have"},
                             {"woulda", "would have"},
                             {"musta", "must have"},
                             {"oughta", "ought to"},
                             {"hafta", "have to"},
                             {"lemme", "let me"},
                             {"gimme", "give me"},
                             {"dunno", "don't know"},
                             {"yall", "you all"}});
    rules.push_back({pipeline::toBeforeVerbPattern(""), "to $2"});
    // Goes directly after "two" in the rules for "two the", "two be" and "two have". The matching
    // "too" rules have no such guard, since "too" is never a number.
    const std::string notCounting(pipeline::notCountingGuard());
    rules.push_back({R"(\btwo)" + notCounting + R"(\s+the\b)", "to the"});
    rules.push_back({R"(\btoo\s+the\b)", "to the"});
    rules.push_back({R"(\btoo\s+a\b)", "to a"});
    rules.push_back({R"(\btwo)" + notCounting + R"(\s+be\b)", "to be"});
    rules.push_back({R"(\btoo\s+be\b)", "to be"});
    rules.push_back({R"(\btwo)" + notCounting + R"(\s+have\b)", "to have"});
    rules.push_back({R"(\btoo\s+have\b)", "to have"});
    rules.push_back({R"(\btwo\s+i\s+four\b)", "to have"});
    rules.push_back({R"(\btwo\s+i\s+for\b)", "to have"});
    rules.push_back({R"(\btwo\s+eye\s+four\b)", "to have"});
    // The look-ahead asks for a letter after the space, so "two i" at the end of the text or
    // before a digit is left as it is.
    rules.push_back({R"(\btwo\s+i\b(?=\s+[a-z]))", "to I"});
    rules.push_back({R"(\bfor\s+gotten\b)", "forgotten"});
    rules.push_back({R"(\bwon\s+der\b)", "wonder"});
    // Not a hospital ward: "ask for ward twelve", "the rota for ward b".
    rules.push_back({R"(\bfor\s+ward\b(?!\s+(?:\d|one\b|two\b|three\b|four\b|five\b|six\b|)"
                     R"(seven\b|eight\b|nine\b|ten\b|eleven\b|twelve\b|[a-z]\b|staff\b|)"
                     R"(sisters?\b|managers?\b|nurses?\b|rounds?\b)))",
                     "forward"});
    rules.push_back({R"(\bwith\s+out\b)", "without"});
    rules.push_back({R"(\bsome\s+one\b)", "someone"});
    rules.push_back({R"(\bevery\s+thing\b)", "everything"});
    rules.push_back({R"(\bsome\s+thing\b)", "something"});
    rules.push_back({R"(\bany\s+thing\b)", "anything"});
    rules.push_back({R"(\bno\s+thing\b)", "nothing"});
    appendWholeWords(rules, {{"nids", "needs"}, {"neads", "needs"}});
    // Not after an owner: "my knees to be honest", "her knees to get better".
    rules.push_back({R"(\bknees\b(?<!\b(?:my|your|his|her|our|their|its|the|both|two|bad|sore|)"
                     R"(weak|and|of|on|'s)\s{1,4}knees)(?=\s+to\s+(?:be|have|do|get|go)\b))",
                     "needs"});
    rules.push_back({R"(\bwe\s+d\b)", "we'd"});
    rules.push_back({R"(\bshe\s+d\b)", "she'd"});
    // The word boundary before "he" keeps this rule from matching inside "she d".
    rules.push_back({R"(\bhe\s+d\b)", "he'd"});
    // The hyphen is optional, so "goalraterals" and "goal-raterals" are both taken; the form with
    // a space has the next rule.
    rules.push_back({R"(\bgoal-?raterals\b)", "collaterals"});
    rules.push_back({R"(\bgoal\s+raterals\b)", "collaterals"});
    rules.push_back({R"(\bcall\s+laterals\b)", "collaterals"});
    rules.push_back({R"(\bco\s+laterals\b)", "collaterals"});
    rules.push_back({R"(\bcollateral\s+s\b)", "collaterals"});
    rules.push_back({R"(\bidrs\b)", "ideas"});
    rules.push_back({R"(\bi\s+drs\b)", "ideas"});
    rules.push_back({R"(\bidr\b)", "idea"});
    rules.push_back({R"(\bide\s+as\b)", "ideas"});
    rules.push_back({R"(\bid\s+ears\b)", "ideas"});
    // Runs after the rules that mend "collaterals", so "strategies goal raterals" has already
    // become "strategies collaterals" and gets its comma from the next rule. Ahead of them, this
    // one would split it into "strategies, goal raterals".
    rules.push_back({R"(\bstrategies\s+goal\b)", "strategies, goal"});
    rules.push_back({R"(\bstrategies\s+collaterals\b)", "strategies, collaterals"});
    return rules;
}

// Entries must be in lower case, because the lookup is exact. applyVocabularyCorrections also asks
// for more than four characters, so there only "their", "there", "where", "which" and "whatever"
// decide anything.
const std::unordered_set<std::string_view>& commonEnglishWords() {
    static const std::unordered_set<std::string_view> words = {
        "a",     "an",   "and",   "are",  "as",   "at",   "be",       "but",  "by",   "can",
        "do",    "for",  "from",  "go",   "had",  "has",  "have",     "he",   "her",  "his",
        "how",   "i",    "if",    "in",   "is",   "it",   "its",      "me",   "my",   "no",
        "not",   "of",   "on",    "or",   "our",  "she",  "so",       "that", "the",  "their",
        "them",  "then", "there", "this", "to",   "was",  "we",       "what", "when", "where",
        "which", "who",  "why",   "will", "with", "want", "whatever", "you",  "your"};
    return words;
}

// The words of a text: maximal runs of letters and digits.
std::vector<std::string> lettersAndDigitsRuns(std::string_view text) {
    // A character that is neither letter nor number ends the current word and is dropped: "don't"
    // gives "don" and "t", which makes it two words for the one-word test in
    // applyVocabularyCorrections.
    std::vector<std::string> words;
    std::string current;
    for (char32_t c : core::toCodePoints(text)) {
        const auto cp = static_cast<int32_t>(c);
        // The ICU number mask covers decimal digits and also signs such as Roman numeral
        // characters and fractions.
        if (core::isInLetterSet(cp) || (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0) {
            current += core::codePointToUtf8(cp);
        } else if (!current.empty()) {
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected in it.
            words.push_back(std::move(current));
            current.clear();
        }
    }
    // A word that runs to the end of the text has no separator behind it to close it.
    if (!current.empty()) {
        words.push_back(std::move(current));
    }
    return words;
}

// The range is in UTF-16 units of the text as it was before the rule ran. The expansion is worked
// out while the matcher still stands on its match, because the next find moves it on.
struct RuleMatch {
    int32_t start;
    int32_t end;
    icu::UnicodeString expansion;
};

// Finds every match of the rule in the text, then replaces them from the last to the first,
// so that the earlier ranges stay valid; `corrected` turns (matched text, expansion) into the
// text put in place. `folded` is the text's case-folded form, kept up to date; a rule whose
// words it lacks is not run.
template <class Corrected>
void applyRuleRecording(const core::CompiledRegexRule& rule, icu::UnicodeString& text,
                        icu::UnicodeString& folded, CorrectionPipeline::CorrectionType type,
                        float confidence,
                        std::vector<CorrectionPipeline::CorrectionResult::Correction>& out,
                        Corrected corrected) {
    if (!rule.mayMatch(folded)) {
        return;
    }
    auto matcher = rule.regex.matcher(text);
    if (!matcher) {
        return;
    }
    std::vector<RuleMatch> matches;
    UErrorCode status = U_ZERO_ERROR;
    // An ICU error ends the search like the end of the text does; matches found before it are
    // still applied.
    while (matcher->find(status) && U_SUCCESS(status)) {
        RuleMatch match{matcher->start(status), matcher->end(status), {}};
        rule.replacement.appendExpansion(*matcher, match.expansion);
        matches.push_back(std::move(match));
    }
    if (matches.empty()) {
        return;
    }
    icu::UnicodeString result = text;
    // In "dont dont" the matches are 0 to 4 and 5 to 9. Replacing the first one first would add an
    // apostrophe and shift the second to 6 to 10.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        // Read from the unchanged text, not from the result that is being edited. The replacement
        // is computed once and used both for the text and for the record.
        std::string original = core::toUtf8(text, it->start, it->end);
        std::string replacement = corrected(original, core::toUtf8(it->expansion));
        result.replace(it->start, it->end - it->start, core::toUnicode(replacement));
        // Corrections of one rule are therefore listed from the last match to the first, with
        // ranges that refer to the text before this rule.
        out.push_back({{static_cast<std::size_t>(it->start), static_cast<std::size_t>(it->end)},
                       std::move(original),
                       std::move(replacement),
                       type,
                       confidence});
    }
    text = std::move(result);
    // Without this refresh a later rule would be judged on words the text no longer has, and one
    // whose word has just been produced could be skipped.
    folded = core::foldedForMatching(text);
}

// Compares the last byte, so the marks must be ASCII; in UTF-8 the last byte of a longer character
// never equals an ASCII one. An empty text ends with none of them.
bool endsWithAny(std::string_view text, std::string_view marks) {
    return !text.empty() && marks.find(text.back()) != std::string_view::npos;
}

}  // namespace

// Built on the first call, which the language makes happen once even with several threads. Callers
// that come through here share one mutex and one cache of learned patterns.
CorrectionPipeline& CorrectionPipeline::shared() {
    static CorrectionPipeline instance;
    return instance;
}

// These names are also what correctionTypeFromString compares with, so changing one changes which
// strings can be read back. The return after the switch serves values outside the enumeration.
std::string_view CorrectionPipeline::toString(CorrectionType type) {
    switch (type) {
        case CorrectionType::phonetic:
            return "phonetic";
        case CorrectionType::spelling:
            return "spelling";
        case CorrectionType::grammar:
            return "grammar";
        case CorrectionType::punctuation:
            return "punctuation";
        case CorrectionType::capitalization:
            return "capitalization";
        case CorrectionType::vocabulary:
            return "vocabulary";
        case CorrectionType::contextual:
            return "contextual";
        case CorrectionType::userLearned:
            return "userLearned";
    }
    return "phonetic";
}

std::optional<CorrectionPipeline::CorrectionType> CorrectionPipeline::correctionTypeFromString(
    std::string_view value) {
    // Counts through the enumeration and compares names, so the enumerators must run from 0
    // without gaps and userLearned must stay the last; a type added after it would not be found.
    // The comparison is exact, case included, and an unknown name gives an empty result.
    for (int i = 0; i <= static_cast<int>(CorrectionType::userLearned); ++i) {
        const auto type = static_cast<CorrectionType>(i);
        if (toString(type) == value) {
            return type;
        }
    }
    return std::nullopt;
}

// The rules are compiled on the first call and kept. Matching ignores case, and the case of the
// matched words is put back afterwards by preserveCase.
const RegexTable& CorrectionPipeline::phoneticCorrections() {
    static const RegexTable table(phoneticRules(), RegexFlags::caseInsensitive);
    return table;
}

// The article rules capture the word after the article and put it back unchanged: "a apple"
// becomes "an apple" and "an user" becomes "a user". The vowel rule needs at least two letters, so
// a lone letter after "a" is left alone. A leading "I" in the subject rules matches in either case
// and comes out as a capital.
const RegexTable& CorrectionPipeline::grammarPatterns() {
    static const RegexTable table(
        {
            {R"(\bI\s+is\b)", "I am"},
            {R"(\bI\s+are\b)", "I am"},
            {R"(\byou\s+is\b)", "you are"},
            {R"(\bhe\s+are\b)", "he is"},
            {R"(\bshe\s+are\b)", "she is"},
            {R"(\bit\s+are\b)", "it is"},
            {R"(\bwe\s+is\b)", "we are"},
            {R"(\bthey\s+is\b)", "they are"},
            {R"(\bdon't\s+got\s+no\b)", "don't have any"},
            {R"(\bain't\s+got\s+no\b)", "don't have any"},
            {R"(\bcould\s+of\b)", "could have"},
            {R"(\bwould\s+of\b)", "would have"},
            {R"(\bshould\s+of\b)", "should have"},
            {R"(\bmust\s+of\b)", "must have"},
            {R"(\bmight\s+of\b)", "might have"},
            // Not before a vowel letter that sounds like a consonant ("a useful", "a one-off").
            {R"(\ba\s+(?!(?:uni|use|euro|one|once))([aeiou][a-z]+)\b)" +
                 pipeline::notWordThatNeverFollowsArticle(),
             "an $1"},
            {R"(\ban\s+(uni\w+|euro\w+|use[drs]?|usu\w+|utili\w+)\b)", "a $1"},
            {R"(\ba\s+(hour|honest|honor|honour|heir|herb)\b)", "an $1"},
        },
        RegexFlags::caseInsensitive);
    return table;
}

// Each pattern has word boundaries on both sides, so the letters "pt" inside "script" stay. The
// table is consulted only when the primary domain is medical, as these short forms are read
// differently elsewhere.
const RegexTable& CorrectionPipeline::medicalAbbreviations() {
    static const RegexTable table(
        {
            {R"(\bpt\b)", "patient"},
            {R"(\bdx\b)", "diagnosis"},
            {R"(\btx\b)", "treatment"},
            {R"(\brx\b)", "prescription"},
            {R"(\bhx\b)", "history"},
        },
        RegexFlags::caseInsensitive);
    return table;
}

const RegexTable& CorrectionPipeline::legalTerms() {
    // The table is built from the list of terms: each replacement is the term itself with its
    // first letter raised, as in "judge" to "Judge". Adding a term to the list is enough to add
    // its rule.
    static const RegexTable table = [] {
        std::vector<RegexRule> rules;
        for (std::string_view term : {"plaintiff", "defendant", "court", "judge", "attorney"}) {
            rules.push_back({core::wholeWordPattern(term), core::capitalizeFirst(term)});
        }
        return RegexTable(rules);
    }();
    return table;
}

// Keys must be in lower case and without marks at either end, because applySpellingCorrections
// trims and lower-cases a word before the lookup; an apostrophe inside, as in "dosen't", is fine.
// A key cannot contain white space, since the text is cut there.
const std::unordered_map<std::string, std::string>& CorrectionPipeline::spellingCorrections() {
    static const std::unordered_map<std::string, std::string> corrections = {
        {"teh", "the"},
        {"taht", "that"},
        {"wiht", "with"},
        {"adn", "and"},
        {"hte", "the"},
        {"fo", "of"},
        {"ot", "to"},
        {"nto", "not"},
        {"ont", "not"},
        {"waht", "what"},
        {"aobut", "about"},
        {"becuase", "because"},
        {"beacuse", "because"},
        {"definately", "definitely"},
        {"definitly", "definitely"},
        {"diffrent", "different"},
        {"enviroment", "environment"},
        {"goverment", "government"},
        {"occured", "occurred"},
        {"recieve", "receive"},
        {"seperate", "separate"},
        {"untill", "until"},
        {"wich", "which"},
        {"writting", "writing"},
        {"nids", "needs"},
        {"neads", "needs"},
        {"hedline", "headline"},
        {"hadline", "headline"},
        {"hed", "head"},
        {"contexed", "context"},
        {"contex", "context"},
        {"contexxt", "context"},
        {"wer", "were"},
        {"wher", "where"},
        {"hav", "have"},
        {"hve", "have"},
        {"wuld", "would"},

        {"shud", "should"},
        {"sayed", "said"},
        {"goe", "go"},
        {"gos", "goes"},
        // Words and names of their own are left alone: "dose", "Ned", "sed", "cud", "ware",
        // "ti", "si".
        {"dosen't", "doesn't"},
        {"dosent", "doesn't"},
    };
    return corrections;
}

// Exact lookup: a word with a capital is not found, so the caller has to lower-case it first.
bool CorrectionPipeline::isCommonEnglishWord(std::string_view lowercasedWord) {
    return commonEnglishWords().contains(lowercasedWord);
}

std::string CorrectionPipeline::preserveCase(std::string_view original,
                                             std::string_view replacement) {
    if (original.empty() || replacement.empty()) {
        return std::string(replacement);
    }
    // The second test requires at least one letter that has case. Digits or marks alone equal
    // their own upper-case form and would otherwise count as text in capitals.
    if (core::toUpper(original) == original && core::toLower(original) != original) {
        return core::toUpper(replacement);
    }
    if (core::startsWithUppercase(original)) {
        return core::capitalizeFirst(replacement);
    }
    return std::string(replacement);
}

// Each list begins with preprocessing and ends with postprocessing, so the stages between work on
// tidied text and their leftovers are tidied too. Punctuation comes after the stages that change
// words, so the word count, last mark and first letter are judged on corrected text. Grammar and
// contextual edits belong to the aggressive and adaptive levels, which share one list.
const std::vector<CorrectionPipeline::CorrectionStage>& CorrectionPipeline::stagesFor(
    EnhancementLevel level) {
    using S = CorrectionStage;
    static const std::vector<S> minimal = {S::preprocessing, S::phonetic, S::postprocessing};
    static const std::vector<S> balanced = {S::preprocessing, S::phonetic,    S::spelling,
                                            S::vocabulary,    S::punctuation, S::postprocessing};
    static const std::vector<S> all = {S::preprocessing, S::phonetic,      S::spelling,
                                       S::vocabulary,    S::grammar,       S::punctuation,
                                       S::contextual,    S::postprocessing};
    switch (level) {
        case EnhancementLevel::minimal:
            return minimal;
        case EnhancementLevel::balanced:
            return balanced;
        case EnhancementLevel::aggressive:
        case EnhancementLevel::adaptive:
            return all;
    }
    return balanced;
}

// The arguments are taken by value because a coroutine may run after its caller's own variables
// are gone; copies live in the coroutine frame.
core::Task<CorrectionPipeline::CorrectionResult> CorrectionPipeline::process(
    std::string text, EnhancementContext context, SpeakerProfile::Profile speakerProfile, bool,
    EnhancementLevel enhancementLevel) {
    // Held to the end because the vocabulary stage reads and fills learnedPatterns_. No co_await
    // lies between here and co_return, so the thread that takes the lock also releases it; a
    // suspension point added in between could break that.
    std::lock_guard lock(mutex_);
    CorrectionResult result;
    result.originalText = text;
    std::string current = std::move(text);
    for (CorrectionStage stage : stagesFor(enhancementLevel)) {
        // The stage reads the current text by reference and returns its own string, which then
        // takes the place of the old one.
        StageResult stageResult = runStage(stage, current, context, speakerProfile);
        current = std::move(stageResult.text);
        // Appended in stage order. A correction's range refers to the text its stage was working
        // on, not to the original or the final text.
        result.corrections.insert(result.corrections.end(),
                                  std::make_move_iterator(stageResult.corrections.begin()),
                                  std::make_move_iterator(stageResult.corrections.end()));
        result.confidence *= stageResult.confidence;
    }
    // The original is offered only if something changed, since otherwise it would be an
    // alternative to itself. The comparison has to come before the text is moved into the result
    // below.
    if (result.confidence < lowConfidence && current != result.originalText) {
        result.alternatives.push_back(
            {result.originalText, result.confidence * kAlternativeFactor});
    }
    result.correctedText = std::move(current);
    co_return result;
}

// Preprocessing and postprocessing return an empty correction list and a confidence of 1, so their
// edits show in the text alone. A value outside the enumeration falls through to the end and
// passes the text on unchanged.
CorrectionPipeline::StageResult CorrectionPipeline::runStage(
    CorrectionStage stage, const std::string& text, const EnhancementContext& context,
    const SpeakerProfile::Profile& profile) {
    switch (stage) {
        case CorrectionStage::preprocessing:
            return {preprocess(text), {}, 1.0f};
        case CorrectionStage::phonetic:
            return applyPhoneticCorrections(text);
        case CorrectionStage::spelling:
            return applySpellingCorrections(text);
        case CorrectionStage::vocabulary:
            return applyVocabularyCorrections(text, profile);
        case CorrectionStage::grammar:
            return applyGrammarCorrections(text);
        case CorrectionStage::punctuation:
            return applyPunctuationCorrections(text, context);
        case CorrectionStage::contextual:
            return applyContextualCorrections(text, context);
        case CorrectionStage::postprocessing:
            return {postprocess(text), {}, 1.0f};
    }
    return {text, {}, 1.0f};
}

std::string CorrectionPipeline::preprocess(std::string_view text) {
    // The copy into a string is made within the same expression, while the collapsed temporary
    // that the trimming works on still exists.
    return std::string(core::trimSpacesAndTabs(core::collapseSpaces(text)));
}

std::string CorrectionPipeline::postprocess(std::string_view text) {
    // Two full stops become one; an ellipsis of three stays as it is.
    static const core::Regex doubleStop(R"((?<!\.)\.\.(?!\.))");
    // Spaces are collapsed first, because the pairs below remove a single space before a mark and
    // a second one would remain.
    std::string result = preprocess(text);
    // Order matters here: "a , , b" first loses the spaces before its commas and becomes "a,, b",
    // and the last pair then makes it "a, b".
    for (const auto& [from, to] :
         {std::pair{" ,", ","}, {" .", "."}, {" !", "!"}, {" ?", "?"}, {",,", ","}}) {
        result = core::replaceAll(result, from, to);
    }
    // Runs last because removing spaces can create the double stop: "end . ." becomes "end.." in
    // the loop and "end." here.
    return doubleStop.replaceAll(result, ".");
}

// The text is converted to UTF-16 once, and the rules then edit that copy and its folded form in
// place, in table order. Recorded ranges are therefore in UTF-16 units.
CorrectionPipeline::StageResult CorrectionPipeline::applyPhoneticCorrections(
    const std::string& text) {
    StageResult stage;
    icu::UnicodeString unicode = core::toUnicode(text);
    icu::UnicodeString folded = core::foldedForMatching(unicode);
    for (const auto& rule : phoneticCorrections().rules()) {
        applyRuleRecording(rule, unicode, folded, CorrectionType::phonetic,
                           kPhoneticCorrectionConfidence, stage.corrections,
                           [](const std::string& original, const std::string& replacement) {
                               return preserveCase(original, replacement);
                           });
    }
    // With no correction the input itself is returned, so an untouched text does not go through
    // the conversion to UTF-16 and back.
    stage.text = stage.corrections.empty() ? text : core::toUtf8(unicode);
    stage.confidence = stage.corrections.empty() ? 1.0f : kPhoneticStageConfidence;
    return stage;
}

// Walks the text by user-perceived characters and hands each piece between white space to
// finishPiece, which looks the word up without the marks around it. Unlike the regex stages,
// positions are counted in those characters.
CorrectionPipeline::StageResult CorrectionPipeline::applySpellingCorrections(
    const std::string& text) {
    StageResult stage;
    // Pieces between single white-space characters; the separators stay as they were, so the
    // position of each piece (in characters) follows from the pieces before it.
    std::size_t position = 0;
    std::size_t pieceStart = 0;
    std::string result;
    result.reserve(text.size());
    // Must be called once per piece and from left to right, because it appends to the result and
    // moves the position on. Two white-space characters in a row give an empty piece, which adds
    // nothing to the result but still counts its separator.
    auto finishPiece = [&](std::size_t pieceEnd) {
        const std::string_view piece =
            std::string_view(text).substr(pieceStart, pieceEnd - pieceStart);
        // Marks around the word are set aside for the lookup and put back afterwards: "teh," is
        // looked up as "teh" and comes out as "the,". A piece made of marks alone leaves an empty
        // word and is copied as it is.
        const std::string_view word = core::trimPunctuation(piece);
        const auto correction = spellingCorrections().find(core::toLower(word));
        if (correction == spellingCorrections().end() || word.empty()) {
            result += piece;
            // The extra one stands for the white-space character that follows the piece.
            position += core::graphemeCount(piece) + 1;
            return;
        }
        // The word is a view into the piece, so the distance between their starts is the number of
        // bytes of leading marks. A copy of the word would make this subtraction meaningless.
        const std::size_t wordOffset = static_cast<std::size_t>(word.data() - piece.data());
        std::string corrected(piece.substr(0, wordOffset));
        corrected += preserveCase(piece, correction->second);
        corrected += piece.substr(wordOffset + word.size());
        stage.corrections.push_back({{position, position + core::graphemeCount(piece)},
                                     std::string(piece),
                                     corrected,
                                     CorrectionType::spelling,
                                     kSpellingCorrectionConfidence});
        result += corrected;
        // Advances by the corrected length, so later positions count in the corrected text. In
        // "untill ot" the first word becomes "until", and "ot" is recorded from 6 to 8, although
        // it stood at 7 in the input.
        position += core::graphemeCount(corrected) + 1;
    };
    core::forEachGrapheme(text, [&](std::string_view character, core::TextRange range) {
        // A carriage return with its line feed is one character here, so it makes one separator
        // and is copied whole.
        if (core::isWhitespaceOrNewline(core::firstCodePoint(character))) {
            finishPiece(range.begin);
            result += character;
            pieceStart = range.end;
        }
        return true;
    });
    // The last piece has no white space after it and would be lost without this call.
    finishPiece(text.size());
    stage.text = std::move(result);
    stage.confidence = stage.corrections.empty() ? 1.0f : kSpellingStageConfidence;
    return stage;
}

// Returns a reference into the cache, good until a later call empties it, so a caller must finish
// with one pattern before asking for the next. It changes a member and takes no lock itself,
// relying on the one held by process.
const core::Regex& CorrectionPipeline::learnedPattern(const std::string& original) {
    if (const auto found = learnedPatterns_.find(original); found != learnedPatterns_.end()) {
        return found->second;
    }
    // Checked only when a new pattern is about to be added, so the cache never holds more than the
    // limit and a pattern already present is found without clearing anything.
    if (learnedPatterns_.size() >= kMaxLearnedPatterns) {
        learnedPatterns_.clear();
    }
    return learnedPatterns_
        .emplace(original,
                 core::Regex(core::wholeWordPattern(original), RegexFlags::caseInsensitive))
        .first->second;
}

// Replays the speaker's earlier corrections in history order, each on the text the previous one
// left, so a word put in by one entry can be matched by a later one. An entry replaces its first
// match only.
CorrectionPipeline::StageResult CorrectionPipeline::applyVocabularyCorrections(
    const std::string& text, const SpeakerProfile::Profile& profile) {
    StageResult stage;
    stage.text = text;
    for (const auto& entry : profile.correctionHistory) {
        const auto originalWords = lettersAndDigitsRuns(entry.original);
        const auto correctedWords = lettersAndDigitsRuns(entry.corrected);
        // An entry takes part only if it maps one word to one word; phrases, split words and
        // contractions are passed over.
        if (originalWords.size() != 1 || correctedWords.size() != 1) {
            continue;
        }
        // Both sides must have more than four characters and not be common words, which keeps a
        // single past correction from rewriting ordinary speech: "Anna" is too short and "there"
        // is on the common list.
        const auto qualifies = [](const std::string& word) {
            return core::graphemeCount(word) > 4 && !isCommonEnglishWord(core::toLower(word));
        };
        if (!qualifies(originalWords.front()) || !qualifies(correctedWords.front())) {
            continue;
        }
        // The extracted words only decide whether the entry takes part. The search and the
        // replacement use the entry as stored, including marks around the word.
        const core::Regex& pattern = learnedPattern(entry.original);
        const auto match = pattern.find(stage.text);
        if (!pattern.isValid() || !match) {
            continue;
        }
        const std::string corrected = preserveCase(match->text, entry.corrected);
        // The match range is in bytes, while the record is in UTF-16 units like those of the regex
        // stages: an "é" before the match takes two bytes but one unit. It has to be worked out
        // before the text is changed below.
        const std::size_t start =
            core::utf16Length(std::string_view(stage.text).substr(0, match->range.begin));
        stage.corrections.push_back({{start, start + core::utf16Length(match->text)},
                                     match->text,
                                     corrected,
                                     CorrectionType::userLearned,
                                     kUserLearnedConfidence});
        stage.text.replace(match->range.begin, match->range.size(), corrected);
    }
    return stage;
}

// Works like the phonetic stage but inserts replacements as the table has them, without copying
// the case of the match. "You is" at the start of the text becomes "you are", and the punctuation
// stage, which runs later, raises the first letter again unless the text is code.
CorrectionPipeline::StageResult CorrectionPipeline::applyGrammarCorrections(
    const std::string& text) {
    StageResult stage;
    icu::UnicodeString unicode = core::toUnicode(text);
    icu::UnicodeString folded = core::foldedForMatching(unicode);
    for (const auto& rule : grammarPatterns().rules()) {
        applyRuleRecording(
            rule, unicode, folded, CorrectionType::grammar, kGrammarCorrectionConfidence,
            stage.corrections,
            [](const std::string&, const std::string& replacement) { return replacement; });
    }
    stage.text = stage.corrections.empty() ? text : core::toUtf8(unicode);
    stage.confidence = stage.corrections.empty() ? 1.0f : kGrammarStageConfidence;
    return stage;
}

// Adds a final full stop and then a capital on the first letter, each under its own conditions:
// chat gets the capital but not the stop. Without an application context the category is unknown,
// and both can be added.
CorrectionPipeline::StageResult CorrectionPipeline::applyPunctuationCorrections(
    const std::string& text, const EnhancementContext& context) {
    StageResult stage;
    const std::string_view trimmed = core::trimSpacesAndTabs(text);
    const auto category =
        context.appContext ? context.appContext->appCategory : AppCategory::unknown;
    // Code, commands and formulas get neither a full stop nor a capital; chat gets no full
    // stop. What a colon or semicolon opens follows it.
    const bool code = category == AppCategory::terminal || category == AppCategory::textEditor ||
                      (category == AppCategory::spreadsheet && ContextFormatter::isFormula(text));
    // The second test looks behind closing quotes, so a sentence that ends inside them with its
    // own mark gets no further stop. At least four words are needed: "see you at noon" gets a
    // stop, "see you soon" does not.
    const bool addStop = !trimmed.empty() && !endsWithAny(trimmed, ".!?,;:") &&
                         !endsWithAny(core::trimTrailingClosingQuotes(trimmed), ".!?") && !code &&
                         category != AppCategory::messaging &&
                         core::splitOn(trimmed, " ", false).size() >= 4;
    if (addStop) {
        // The stop is recorded where it lands in the trimmed text, with an empty original: "see
        // you at noon" has 15 characters, so its range is 15 to 16.
        const std::size_t length = core::graphemeCount(trimmed);
        stage.text = std::string(trimmed) + ".";
        stage.corrections.push_back(
            {{length, length + 1}, "", ".", CorrectionType::punctuation, kPunctuationConfidence});
    } else {
        stage.text = text;
    }
    // Looks at the stage's text rather than the input, so that a stop added above is kept and
    // white space trimmed with it cannot hide the first letter.
    if (!code && core::startsWithLowercase(stage.text)) {
        const std::string first(core::firstGrapheme(stage.text));
        const std::string upper = core::toUpper(first);
        stage.corrections.push_back(
            {{0, 1}, first, upper, CorrectionType::capitalization, kCapitalizationConfidence});
        // Cuts by the byte length of the first character, which can be more than one byte, as with
        // "é".
        stage.text = upper + stage.text.substr(first.size());
    }
    return stage;
}

// Applies the edits of the one primary domain and passes the text on unchanged for other domains.
// None of these edits is recorded as a correction or lowers the confidence.
CorrectionPipeline::StageResult CorrectionPipeline::applyContextualCorrections(
    const std::string& text, const EnhancementContext& context) {
    using Domain = DomainContext::Domain;
    switch (context.domainContext.primaryDomain) {
        case Domain::legal:
            return {legalTerms().apply(text), {}, 1.0f};
        case Domain::medical:
            return {medicalAbbreviations().apply(text), {}, 1.0f};
        case Domain::programming: {
            std::string result = text;
            // The pairs are fixed phrases tried in this order, and "define a function" needs its
            // own because the "a" keeps it from matching the first. "for each item" becomes
            // "forEach item".
            for (const auto& [from, to] : {std::pair{"define function", "func"},
                                           {"define a function", "func"},
                                           {"for each", "forEach"},
                                           {"if statement", "if"}}) {
                result = core::replaceAll(result, from, to);
            }
            return {std::move(result), {}, 1.0f};
        }
        default:
            return {text, {}, 1.0f};
    }
}

}  // namespace dovren
