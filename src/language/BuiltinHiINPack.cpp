/*
 * Corrects romanised Hindi text and turns number words before a unit into digits, using rules
 * compiled from the fixed tables. The first use builds all of these rules into one shared constant
 * object, which later calls only read. correct() and normalize() each wrap their text in one
 * RuleText that the rules edit in turn, so a later rule sees what an earlier one left. The getters
 * copy rows straight from the tables and do not need the compiled rules.
 */
#include "language/BuiltinHiINPack.h"

#include <algorithm>
#include <set>

#include "core/TextCase.h"
#include "language/BuiltinHiINPackTables.h"
#include "language/HinglishMishearings.h"
#include "language/PackRule.h"

namespace dovren {

namespace {

using namespace hi_in_tables;

struct CompiledHiIN {
    std::vector<WholeWordRule> corrections;
    // Per number word: its folded words and its rules, one per unit.
    std::vector<std::pair<std::vector<std::u16string>, std::vector<PatternRule>>> counts;
    std::set<std::string, std::less<>> knownWords;

    CompiledHiIN() {
        for (const auto& row : phoneticRows()) {
            corrections.emplace_back(row.from, row.to);
        }
        for (const auto& row : hi_in_tables::spellingRows()) {
            corrections.emplace_back(row.from, row.to);
        }
        for (const auto& number : numberWords()) {
            std::vector<PatternRule> rules;
            // One rule for each pairing of number word and unit. Any run of white space between
            // them matches and comes out as one space, so "do   rupees" gives "2 rupees". A number
            // word without a unit after it stays, which keeps the English "do it" intact.
            for (const auto unit : units()) {
                rules.emplace_back(
                    "\\b" + std::string(number.from) + "\\s+" + std::string(unit) + "\\b",
                    std::string(number.to) + " " + std::string(unit),
                    core::RegexFlags::caseInsensitive, std::vector<std::string_view>{unit});
            }
            // The folded words are stored beside their nine unit rules so that normalize() can
            // pass over the whole group with one test.
            counts.emplace_back(foldedWords(number.from), std::move(rules));
        }
        knownWords.insert(hi_in_tables::knownWords().begin(), hi_in_tables::knownWords().end());
    }
};

const CompiledHiIN& compiled() {
    // Built on the first call, and by one thread only even if several arrive together.
    static const CompiledHiIN tables;
    return tables;
}

}  // namespace

std::vector<PhoneticPair> BuiltinHiINPack::phoneticCorrections() const {
    std::vector<PhoneticPair> pairs;
    for (const auto& row : phoneticRows()) {
        pairs.push_back({std::string(row.from), std::string(row.to)});
    }
    return pairs;
}

std::map<std::string, std::string> BuiltinHiINPack::spellingCorrections() const {
    std::map<std::string, std::string> map;
    for (const auto& row : hi_in_tables::spellingRows()) {
        map.emplace(row.from, row.to);
    }
    return map;
}

std::vector<std::vector<std::string>> BuiltinHiINPack::homophoneGroups() const {
    return hi_in_tables::homophoneGroups();
}

// The text is taken by value so that it lives in the coroutine's own frame; a view could outlive
// the caller's string before the body runs.
core::Task<std::string> BuiltinHiINPack::applyITN(std::string text) const {
    co_return normalize(text);
}

core::Task<std::string> BuiltinHiINPack::applyCorrections(std::string text) const {
    co_return correct(text);
}

std::string BuiltinHiINPack::expandAbbreviations(std::string_view text, std::string_view) const {
    return std::string(text);
}

bool BuiltinHiINPack::isKnownWord(std::string_view word) const {
    return compiled().knownWords.contains(core::toLower(word));
}

std::vector<std::string> BuiltinHiINPack::domainKeywords(std::string_view) const {
    return {};
}

// Compiles the tables if nothing has used them yet. The shared mishearing patterns are compiled
// elsewhere and are not in this count.
std::size_t BuiltinHiINPack::uncompiledRuleCount() {
    const auto& tables = compiled();
    std::size_t count =
        std::ranges::count_if(tables.corrections, [](const auto& rule) { return !rule.isValid(); });
    for (const auto& [word, rules] : tables.counts) {
        count += std::ranges::count_if(rules, [](const auto& rule) { return !rule.isValid(); });
    }
    return count;
}

std::string BuiltinHiINPack::correct(std::string_view text) {
    RuleText ruleText(text);
    for (const auto& rule : compiled().corrections) {
        rule.applyTo(ruleText);
    }
    // Runs last because its clause test looks for correctly spelled Hindi. In "kia bhaut" the
    // spelling row first makes "bahut", which marks the clause as Hindi, and only then can "kia"
    // become "kya".
    return correctHinglishMishearings(ruleText.utf8());
}

std::string BuiltinHiINPack::normalize(std::string_view text) {
    RuleText ruleText(text);
    for (const auto& [words, rules] : compiled().counts) {
        if (!ruleText.mayContainWords(words)) {
            continue;
        }
        for (const auto& rule : rules) {
            rule.applyTo(ruleText);
        }
    }
    return ruleText.utf8();
}

}  // namespace dovren
