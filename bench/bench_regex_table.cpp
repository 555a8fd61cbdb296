// A 60-word dictated English text through a 100-rule clean-up table: the baseline cost of one
// table pass for the pipeline stages built on RegexTable.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/RegexTable.h"
#include "core/TextUnicode.h"

namespace {

using dovren::core::RegexFlags;
using dovren::core::RegexRule;
using dovren::core::RegexTable;

// The cost of regex clean-up is measured in three ways: a pass from string input, a pass on an
// already converted ICU string, and the compilation of the whole table. cleanupRules supplies the
// same rules to all three. The two pass benchmarks share one table that is compiled on first use,
// while the compile benchmark builds a new one in each iteration. Rules and sample text are fixed,
// so runs can be compared as long as neither changes.
std::vector<RegexRule> cleanupRules() {
    // Look-around keeps the neighbouring text out of the match: in "10 percent" only " percent" is
    // replaced, which gives "10%". Where matched text must survive, $1 puts the captured group
    // back, so "the the" becomes "the" and "a apple" becomes "an apple".
    std::vector<RegexRule> rules = {
        // Fillers and hesitations.
        {"\\b(?:um+|uh+|erm+|hmm+)\\b[,.]?\\s*", ""},
        {"\\byou know,?\\s+", ""},
        {"\\bI mean,?\\s+", ""},
        {"\\bkind of\\s+(?=\\w)", ""},
        {"\\bsort of\\s+(?=\\w)", ""},
        {"\\blike,\\s+", ""},
        {"\\bbasically,?\\s+", ""},
        {"\\bliterally\\s+", ""},
        // Repeated words.
        {"\\b(\\w+)\\s+\\1\\b", "$1"},
        // Pronoun and sentence-start fixes with look-behind.
        {"(?<=^|[.!?]\\s)i\\b", "I"},
        {"(?<=\\s)i(?=\\s)", "I"},
        {"(?<=\\bI)\\s+am\\b", "'m"},
        {"(?<=\\d)\\s*percent\\b", "%"},
        {"(?<=\\d)\\s*dollars\\b", " USD"},
        {"(?<=\\w)\\s+([,.!?;:])", "$1"},
        {"([,.!?;:])(?=\\w)", "$1 "},
        {"\\s{2,}", " "},
        {"\\ba ([aeiou]\\w*)", "an $1"},
        {"\\ban ([bcdfgjklmnpqrstvwxz]\\w*)", "a $1"},
        {"\\b(could|would|should|must) of\\b", "$1 have"},
        {"\\bthere (?=is|are|was|were)\\b", "there "},
        {"\\bits a\\b", "it's a"},
        {"\\bwhos\\b", "who's"},
        {"\\bthats\\b", "that's"},
    };
    // Contractions written without apostrophes.
    const std::vector<std::pair<const char*, const char*>> contractions = {
        {"dont", "don't"},       {"cant", "can't"},       {"wont", "won't"},
        {"isnt", "isn't"},       {"arent", "aren't"},     {"wasnt", "wasn't"},
        {"werent", "weren't"},   {"didnt", "didn't"},     {"doesnt", "doesn't"},
        {"havent", "haven't"},   {"hasnt", "hasn't"},     {"hadnt", "hadn't"},
        {"couldnt", "couldn't"}, {"wouldnt", "wouldn't"}, {"shouldnt", "shouldn't"},
        {"im", "I'm"},           {"ive", "I've"},         {"youre", "you're"},
        {"theyre", "they're"},   {"weve", "we've"},       {"theyve", "they've"},
        {"youve", "you've"},     {"lets", "let's"},       {"shes", "she's"},
        {"hes", "he's"},         {"ill", "I'll"},         {"youll", "you'll"},
        {"theyll", "they'll"},   {"whats", "what's"},     {"wheres", "where's"},
    };
    // The word boundaries keep short entries from matching inside longer words: "im" leaves "time"
    // alone and "cant" leaves "cantina" alone. The explicit std::string is needed because two C
    // strings cannot be joined with +.
    for (const auto& [from, to] : contractions) {
        rules.push_back({std::string("\\b") + from + "\\b", to});
    }
    // Common mis-hearings and spoken punctuation.
    const std::vector<std::pair<const char*, const char*>> corrections = {
        {"gonna", "going to"},
        {"wanna", "want to"},
        {"gotta", "got to"},
        {"kinda", "kind of"},
        {"sorta", "sort of"},
        {"lemme", "let me"},
        {"gimme", "give me"},
        {"dunno", "don't know"},
        {"ur", "your"},
        {"u", "you"},
        {"thx", "thanks"},
        {"pls", "please"},
        {"tmrw", "tomorrow"},
        {"btw", "by the way"},
        {"alot", "a lot"},
        {"definately", "definitely"},
        {"seperate", "separate"},
        {"recieve", "receive"},
        {"occured", "occurred"},
        {"untill", "until"},
        {"wich", "which"},
        {"becuase", "because"},
        {"teh", "the"},
        {"adress", "address"},
        {"calender", "calendar"},
        {"tommorow", "tomorrow"},
        {"accross", "across"},
        {"beleive", "believe"},
        {"goverment", "government"},
        {"enviroment", "environment"},
        {"new line", "\n"},
        {"new paragraph", "\n\n"},
        {"full stop", "."},
        {"question mark", "?"},
        {"exclamation mark", "!"},
        {"open quote", "\""},
        {"close quote", "\""},
        {"semicolon", ";"},
        {"colon", ":"},
        {"comma", ","},
        {"dash", "-"},
        {"ellipsis", "..."},
        {"smiley face", ":)"},
        {"at sign", "@"},
        {"ampersand", "&"},
        {"hashtag", "#"},
    };
    // The boundaries matter here too: "colon" does not match inside "semicolon", nor "u" inside
    // "ur". No replacement in this list contains a $, so each is inserted as plain text.
    for (const auto& [from, to] : corrections) {
        rules.push_back({std::string("\\b") + from + "\\b", to});
    }
    // The total is 24 rules written out in full, 30 contractions and 46 corrections, which makes
    // 100. BM_RegexTableApply checks for exactly that number, so adding or removing a rule means
    // changing the check as well.
    return rules;
}

// The sample gives each group of rules something to match, for example "um" and "the the", "dont"
// and "lets", "calender" and "thx". Changing it changes the measured work, and earlier figures no
// longer compare.
const std::string kText =
    "um I was thinking that we should of met tomorrow at the office you know and i "
    "dont think ur calender is right because its a busy week uh the the meeting with the "
    "goverment team is at 10 percent of the budget and I mean we definately need to "
    "recieve the report before friday comma lets talk soon thx";

// The static local is built on the first call and lives until the program ends, so the returned
// reference stays valid. Both callers fetch it before their timed loop, which keeps compilation
// out of their figures.
const RegexTable& table() {
    static const RegexTable compiled(cleanupRules(), RegexFlags::caseInsensitive);
    return compiled;
}

void BM_RegexTableApply(benchmark::State& state) {
    const RegexTable& rules = table();
    // A rule that failed to compile would make the pass cheaper and the figure look better than it
    // is, so the run is reported as an error instead. The return is needed because SkipWithError
    // does not leave the function by itself.
    if (rules.failedCount() != 0 || rules.compiledCount() != 100) {
        state.SkipWithError("the table did not compile in full");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules.apply(kText));
    }
    // One item is one pass over the whole text, so the reported rate is passes per second, not
    // words or rules.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegexTableApply);

void BM_RegexTableApplyInPlace(benchmark::State& state) {
    const RegexTable& rules = table();
    // The conversion to an ICU string happens once, before the loop, so it is not part of this
    // figure.
    const icu::UnicodeString source = dovren::core::toUnicode(kText);
    for (auto _ : state) {
        // applyInPlace rewrites its argument, so each iteration needs a fresh copy; otherwise the
        // second pass would already run on cleaned text. The copy itself is timed.
        icu::UnicodeString text = source;
        rules.applyInPlace(text);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegexTableApplyInPlace);

void BM_RegexTableCompile(benchmark::State& state) {
    const std::vector<RegexRule> rules = cleanupRules();
    for (auto _ : state) {
        // The shared table() would be compiled only once, so a new one is constructed here each
        // time. It is destroyed at the end of the iteration, and that counts in the time too;
        // building the rule list does not.
        RegexTable compiled(rules, RegexFlags::caseInsensitive);
        benchmark::DoNotOptimize(compiled);
    }
}
BENCHMARK(BM_RegexTableCompile);

}  // namespace
