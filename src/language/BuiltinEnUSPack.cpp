/*
 * Rewrites English text with pattern rules built from the word tables. On first use compiled()
 * turns the rows and their guards into one constant set of rules that later calls share. correct()
 * runs the multi-word rows, joins split endings, then runs the single-word and spelling rows;
 * normalize() runs the tens, money, percentages and clock times, and the counts last. Both depend
 * on that order, because a later step reads what an earlier one wrote. The asynchronous operations
 * wrap these two, and other methods hand out copies of the tables.
 */
#include "language/BuiltinEnUSPack.h"

#include <algorithm>
#include <set>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextTokenizer.h"
#include "core/TextUnicode.h"
#include "language/BuiltinEnUSPackTables.h"
#include "language/NegationAsNoun.h"
#include "language/PackRule.h"
#include "language/WordsBeforeTwo.h"

namespace dovren {

namespace {

using namespace en_us_tables;

// Punctuation that closes a clause or a reply.
constexpr std::string_view kClosingPunctuation = R"([.,;:!?…)\]"”—])";
// Words that go on with a clause after a predicate ("it's true that", "it's fine for me").
constexpr std::string_view kClauseWords =
    "to|that|for|and|but|or|so|because|if|when|as|than|now|again|here|there|though|enough|i|you|"
    "we|he|she|they|it|this|a|an|the|not|too|anyway|then|yet|since|unless|until|while|whether|"
    "how|what|why|where|who|really|just|all|today|tonight|tomorrow|anymore|already|after|before|"
    "like|actually|right|either";
// Verbs in their base form that do not double as common nouns ("need to go", not "two work
// days").
constexpr std::string_view kBaseVerbs =
    "be|do|go|get|make|see|try|say|take|come|know|think|find|give|tell|ask|keep|hear|move|"
    "believe|bring|write|learn|leave|buy|send|eat|sleep|finish|wait|put|let|begin|speak|follow|"
    "create|add|win|understand|remember|consider|explain|look";
// Words that go on after a reply ("you're right, I ...", "you're welcome anyway").
constexpr std::string_view kReplyWords =
    "and|but|so|because|about|that|i|you|we|it|though|again|there|as|now|actually|anyway|sir|"
    "man|thanks|thank";
// Words that may come before a reply in the same clause ("yeah you're right").
constexpr std::string_view kReplyOpeners =
    "yes|yeah|yep|no|oh|well|okay|ok|and|but|so|think|guess|sir";
// Words that may come before a suggestion in the same clause ("so let's go").
constexpr std::string_view kSuggestionOpeners =
    "so|and|but|then|now|okay|ok|well|yes|yeah|oh|come|please|guys|alright|right";
// A number as written, with no digit, separator or point before it.
constexpr std::string_view kAmount = R"((?<![\d.,])((?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?))";

// The look-around patterns of the row guards.
struct GuardPatterns {
    // Holds when the clause ends after the key or goes on with one of kClauseWords: "its hard to
    // say" is changed, "its hard drive" is not, as "drive" is not in the list.
    std::string clauseFollows;
    // Steps over one word and then asks the same: "its very good that" passes, "its very nature
    // changed" does not.
    std::string clauseFollowsAfterOneWord;
    std::string verbFollows;
    std::string replyFollows;
    std::string replyStarts;
    std::string suggestionStarts;
    std::string toFollows = R"((?=\s+to\b))";
    std::string notCounting;
    std::string negationNotNounBefore =
        R"((?<!\b(?:)" + std::string(kWordsBeforeNegationAsNoun) + R"()\s{1,4}))";
    std::string negationNotNounAfter =
        R"((?!\s+(?:)" + std::string(kWordsAfterNegationAsNoun) + R"()\b))";
    std::string notDetermined =
        R"((?<!\b(?:a|an|the|our|their|his|her|my|your|its|this|that|every|each|no|any|some)\s{1,4}))";

    GuardPatterns() {
        // The end of the text or a closing mark may follow the key directly, while a clause word
        // needs a space before it and a word boundary after it, so that "as" is not found in
        // "assets".
        const std::string clauseEnd = R"(\s*(?:$|)" + std::string(kClosingPunctuation) + ")";
        const std::string clauseGoesOn = R"(\s+(?:)" + std::string(kClauseWords) + R"()\b)";
        clauseFollows = "(?=" + clauseEnd + "|" + clauseGoesOn + ")";
        clauseFollowsAfterOneWord =
            R"((?=\s+[\p{L}\p{M}\p{N}']+(?:)" + clauseEnd + "|" + clauseGoesOn + "))";
        verbFollows = R"((?=\s+(?:)" + std::string(kBaseVerbs) + R"()\b))";
        replyFollows = "(?=" + clauseEnd + R"(|\s+(?:)" + std::string(kReplyWords) + R"()\b))";
        // No word before the key in its clause, or only one of the given words.
        const auto clauseStartsOr = [](std::string_view openers) {
            // "on your right" fails both branches, as a word stands before the key and "on" is no
            // opener. "fine, your right" passes the first, since the comma cuts the clause, and
            // "yeah your right" the second. Both branches look back over at most four spaces. The
            // \b keeps the "so" in "also" from counting as an opener.
            return R"((?:(?<![\p{L}\p{N}'’]\s{0,4})|(?<=\b(?:)" + std::string(openers) +
                   R"()\s{1,4})))";
        };
        replyStarts = clauseStartsOr(kReplyOpeners);
        suggestionStarts = clauseStartsOr(kSuggestionOpeners);
        // Asks for a word, number or comma before the key, so a "two do" that opens the text keeps
        // its number. The second look-behind then refuses the words after which "two" is a count.
        notCounting = R"((?<=[\p{L}\p{N}'’,]\s{1,4})(?<!\b(?:)" +
                      std::string(kWordsBeforeTwoAsNumber) + R"()\s{1,4}))";
    }

    // The first part of the result is checked before the key, the second after it, and a side left
    // empty sets no condition. A value outside the enumerators falls through to the last return
    // and gets no guard.
    RuleGuard guardFor(RowGuard guard) const {
        switch (guard) {
            case RowGuard::none:
                return {};
            case RowGuard::clauseFollows:
                return {{}, clauseFollows};
            case RowGuard::clauseFollowsAfterOneWord:
                return {{}, clauseFollowsAfterOneWord};
            case RowGuard::verbFollows:
                return {{}, verbFollows};
            case RowGuard::replyStarts:
                // Needs both sides: "your right hand" at the start of a sentence passes the first
                // part but stays as it is, because "hand" neither ends the clause nor is in
                // kReplyWords.
                return {replyStarts, replyFollows};
            case RowGuard::suggestionStarts:
                return {suggestionStarts, {}};
            case RowGuard::toFollows:
                return {{}, toFollows};
            case RowGuard::notCounting:
                return {notCounting, {}};
            case RowGuard::notDetermined:
                return {notDetermined, {}};
            case RowGuard::negationNotNoun:
                return {negationNotNounBefore, negationNotNounAfter};
        }
        return {};
    }
};

// Rules that share a word which every one of their matches holds as a whole word; the group is
// skipped when the text lacks that word.
struct RuleGroup {
    std::vector<std::u16string> words;
    std::vector<PatternRule> rules;
};

// Guards for a number said in words: a pair or count that touches another number word is part
// of a longer number ("twenty twenty four", "one hundred twenty minutes") and is left as said.
struct NumberNeighbours {
    // Alternatives joined by "|", beginning with the multipliers, which neither table holds.
    // "twenty" comes in from both tables, which makes no difference to what the pattern matches.
    std::string words = "hundred|thousand|million|billion";
    std::string notBefore;

    NumberNeighbours() {
        for (const auto& number : numberWords()) {
            words += "|" + std::string(number.from);
        }
        for (const auto& tens : tensWords()) {
            words += "|" + std::string(tens.word);
        }
        notBefore = R"((?!\s+(?:)" + words + R"()\b))";
    }

    // The number word, not after another one, nor after "hundred and" ("a hundred and sixty two
    // pounds"), nor as the end of a hyphenated number ("twenty-one days" stays as said). The word
    // comes first and the look-behind after it, so that the search jumps to the word instead of
    // trying every position of the text.
    std::string wordNotAfterNumber(std::string_view word) const {
        const std::string written(word);
        // The look-behind starts from the end of the word, so it has to spell the word again to
        // reach what stands before it. In "one hundred twenty minutes" it finds "hundred " before
        // "twenty" and refuses the match.
        return "\\b" + written + R"((?<!(?:\b(?:)" + words +
               R"()\s|\b(?:hundred|thousand|million|billion)\s{1,4}and\s{1,4}|-))" + written + ")";
    }
};

// The rules correct() and normalize() run, grouped by step. A list added here must also be added
// to uncompiledRuleCount(), or its broken patterns go uncounted.
struct CompiledEnUS {
    std::vector<WholeWordRule> multiWordRows;
    std::vector<WholeWordRule> singleWordRows;
    std::vector<WholeWordRule> spellingRows;
    std::vector<RuleGroup> compoundNumbers;
    // A whole amount: digits with their thousands separators and decimals ("1,500", "2.50").
    PatternRule money{std::string(kAmount) + R"(\s+dollars?\b)",
                      R"(\$$1)",
                      core::RegexFlags::caseInsensitive,
                      {"dollar"}};
    // The look-behind in kAmount keeps a match from starting inside a number: "1,50 percent" stays
    // whole, because "50" follows a comma and "1" is not followed by a space.
    PatternRule percentages{std::string(kAmount) + R"(\s+percent\b)",
                            "$1%",
                            core::RegexFlags::caseInsensitive,
                            {"percent"}};
    // Case counts here, so "Pm" is not matched. The replacement writes its own space before the
    // mark: "3 30pm" becomes "3:30 pm".
    PatternRule clockTimes{R"(\b(\d{1,2})\s+(\d{2})\s*(AM|PM|am|pm)\b)", "$1:$2 $3",
                           core::RegexFlags::none};
    std::vector<RuleGroup> counts;
    std::set<std::string, std::less<>> fragmentSuffixes;
    std::set<std::string, std::less<>> knownLongWords;

    CompiledEnUS() {
        const GuardPatterns guards;
        for (const auto& row : phoneticRows()) {
            // The space decides the pass: keys with one run before mergeWordFragments(), keys
            // without one after it. Within each list the rows keep their table order.
            auto& target =
                row.pattern.find(' ') != std::string_view::npos ? multiWordRows : singleWordRows;
            target.emplace_back(row.pattern, row.replacement, guards.guardFor(row.guard), true);
        }
        // Qualified because the member spellingRows hides the table function of that name; the
        // same holds for the two sets filled below.
        for (const auto& row : en_us_tables::spellingRows()) {
            spellingRows.emplace_back(row.from, row.to);
        }
        const NumberNeighbours neighbours;
        // Eight tens with nine ones each give 72 rules, such as "forty seven" to 40 + 7, written
        // "47". The look-ahead at the end leaves "twenty five hundred" as said.
        for (const auto& tens : tensWords()) {
            RuleGroup group{foldedWords(tens.word), {}};
            for (const auto& ones : onesWords()) {
                group.rules.emplace_back(neighbours.wordNotAfterNumber(tens.word) + " " +
                                             std::string(ones.word) + "\\b" + neighbours.notBefore,
                                         std::to_string(tens.value + ones.value),
                                         core::RegexFlags::caseInsensitive,
                                         std::vector<std::string_view>{ones.word});
            }
            compoundNumbers.push_back(std::move(group));
        }
        for (const auto& number : numberWords()) {
            RuleGroup group{foldedWords(number.from), {}};
            for (const auto unit : units()) {
                // The unit is written back from the table, so "Five Minutes" becomes "5 minutes".
                // No check for a following number word is needed, since the unit itself must come
                // next.
                group.rules.emplace_back(
                    neighbours.wordNotAfterNumber(number.from) + "\\s+" + std::string(unit) + "\\b",
                    std::string(number.to) + " " + std::string(unit),
                    core::RegexFlags::caseInsensitive, std::vector<std::string_view>{unit});
            }
            counts.push_back(std::move(group));
        }
        fragmentSuffixes.insert(en_us_tables::fragmentSuffixes().begin(),
                                en_us_tables::fragmentSuffixes().end());
        knownLongWords.insert(en_us_tables::knownLongWords().begin(),
                              en_us_tables::knownLongWords().end());
    }
};

// C++ makes the initialization of a local static thread-safe, so concurrent first calls still
// build a single set.
const CompiledEnUS& compiled() {
    static const CompiledEnUS tables;
    return tables;
}

// Each rule works on the text as the one before it left it, so the row order of the tables counts.
void applyAll(const std::vector<WholeWordRule>& rules, RuleText& text) {
    for (const auto& rule : rules) {
        rule.applyTo(text);
    }
}

void applyGroups(const std::vector<RuleGroup>& groups, RuleText& text) {
    for (const auto& group : groups) {
        // One check spares the nine patterns of an absent tens word, or the fifteen of an absent
        // number word.
        if (!text.mayContainWords(group.words)) {
            continue;
        }
        for (const auto& rule : group.rules) {
            rule.applyTo(text);
        }
    }
}

}  // namespace

// A pair has no place for the guard of its row. A caller that applies the pairs by itself would
// also change "he lets go", which correct() leaves alone.
std::vector<PhoneticPair> BuiltinEnUSPack::phoneticCorrections() const {
    std::vector<PhoneticPair> pairs;
    for (const auto& row : phoneticRows()) {
        pairs.push_back({std::string(row.pattern), std::string(row.replacement)});
    }
    return pairs;
}

std::map<std::string, std::string> BuiltinEnUSPack::spellingCorrections() const {
    std::map<std::string, std::string> map;
    for (const auto& row : en_us_tables::spellingRows()) {
        map.emplace(row.from, row.to);
    }
    return map;
}

std::vector<std::vector<std::string>> BuiltinEnUSPack::homophoneGroups() const {
    // The qualification is needed: inside the class the bare name finds this method, which would
    // call itself without end.
    return en_us_tables::homophoneGroups();
}

core::Task<std::string> BuiltinEnUSPack::applyITN(std::string text) const {
    // The text is taken by value, so the coroutine's frame owns it for as long as the task needs
    // it.
    co_return normalize(text);
}

core::Task<std::string> BuiltinEnUSPack::applyCorrections(std::string text) const {
    co_return correct(text);
}

std::string BuiltinEnUSPack::expandAbbreviations(std::string_view text, std::string_view) const {
    // Leaves the text as it is for every domain. Abbreviations spoken by letter, such as "a p i",
    // are rows of the phonetic table and are handled by correct().
    return std::string(text);
}

bool BuiltinEnUSPack::isKnownWord(std::string_view word) const {
    const std::string lower = core::toLower(word);
    // Counts graphemes, so a letter with a combining accent is one character and too short. "b2"
    // is accepted for its letter, while "42" is not.
    if (core::graphemeCount(lower) < 2) {
        return false;
    }
    for (const int32_t c : core::toCodePoints(lower)) {
        if (core::isInLetterSet(c)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> BuiltinEnUSPack::domainKeywords(std::string_view domain) const {
    for (const auto& entry : en_us_tables::domainKeywords()) {
        // The name must match exactly, case included: "Medical" finds nothing and gets the same
        // empty list as an unknown domain.
        if (entry.domain == domain) {
            return {entry.keywords.begin(), entry.keywords.end()};
        }
    }
    return {};
}

std::string BuiltinEnUSPack::correct(std::string_view text) {
    const auto& tables = compiled();
    RuleText ruleText(text);
    // Has to come before the single-word rows: "definit ly" becomes "definitely" here, while the
    // row for "definit" alone would leave "definitely ly".
    applyAll(tables.multiWordRows, ruleText);
    // Joining works on plain UTF-8 pieces, hence the second RuleText for the rest. It also
    // precedes the single-word rows, because "probab ly" is joined to "probably" here but would
    // turn into "probably ly" there.
    const std::string merged = mergeWordFragments(ruleText.utf8());
    RuleText rest(merged);
    applyAll(tables.singleWordRows, rest);
    applyAll(tables.spellingRows, rest);
    return rest.utf8();
}

std::string BuiltinEnUSPack::normalize(std::string_view text) {
    const auto& tables = compiled();
    RuleText ruleText(text);
    // Tens go first so that the next patterns find digits: "twenty five dollars" becomes "25
    // dollars" and then "$25", and "3 thirty five pm" becomes "3 35 pm" and then "3:35 pm".
    applyGroups(tables.compoundNumbers, ruleText);
    tables.money.applyTo(ruleText);
    tables.percentages.applyTo(ruleText);
    tables.clockTimes.applyTo(ruleText);
    // Comes after the money rule, so "five dollars" ends as "5 dollars"; run earlier, it would end
    // as "$5".
    applyGroups(tables.counts, ruleText);
    return ruleText.utf8();
}

std::size_t BuiltinEnUSPack::uncompiledRuleCount() {
    const auto& tables = compiled();
    std::size_t count = 0;
    for (const auto* rules :
         {&tables.multiWordRows, &tables.singleWordRows, &tables.spellingRows}) {
        count += std::ranges::count_if(*rules, [](const auto& rule) { return !rule.isValid(); });
    }
    for (const auto* groups : {&tables.compoundNumbers, &tables.counts}) {
        for (const auto& group : *groups) {
            count += std::ranges::count_if(group.rules,
                                           [](const auto& rule) { return !rule.isValid(); });
        }
    }
    for (const auto* rule : {&tables.money, &tables.percentages, &tables.clockTimes}) {
        count += rule->isValid() ? 0 : 1;
    }
    return count;
}

std::string BuiltinEnUSPack::mergeWordFragments(std::string_view text) {
    const auto pieces = core::splitOn(text, " ", true);
    // A single piece has no neighbour to join.
    if (pieces.size() < 2) {
        return std::string(text);
    }
    const auto& tables = compiled();
    std::vector<std::string> emitted;
    emitted.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& current = pieces[i];
        // Three conditions guard a join: the next piece is a bare ending, this piece has at least
        // three characters, and the two together are a listed word. An ending with a comma
        // attached, as "ly,", is not found in the set and stays apart.
        if (i + 1 < pieces.size() &&
            tables.fragmentSuffixes.contains(core::toLower(pieces[i + 1])) &&
            core::graphemeCount(current) > 2) {
            const std::string merged = core::toLower(current + pieces[i + 1]);
            if (tables.knownLongWords.contains(merged)) {
                // The lookup form is lower case, so the capital is put back from the first piece:
                // "Careful ly" gives "Carefully".
                emitted.push_back(core::startsWithUppercase(current) ? core::capitalizeFirst(merged)
                                                                     : merged);
                // Skips the ending just used. The joined word is not tried with the piece after
                // it, so "meaning ful ly" gives "meaningful ly".
                ++i;
                continue;
            }
        }
        emitted.push_back(current);
    }
    return core::join(emitted, " ");
}

}  // namespace dovren
