/*
 * Turns the tables of a pack folder into compiled text rules and runs text through them. The
 * constructor only copies the manifest fields; load() reads the JSON and word files, keeps the
 * tables for the getters and then compiles rules from them. Correction, normalisation and
 * abbreviation expansion each wrap the text in one RuleText, let their rules edit it in turn and
 * return it as UTF-8. Until load() has run the tables are empty, so no rule applies and no word is
 * known. load() fills the members without a lock, so it has to finish before the pack is shared
 * between threads.
 */
#include "language/JSONLanguagePack.h"

#include <optional>

#include "core/AtomicFile.h"
#include "core/JsonRead.h"
#include "core/JsonText.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"
#include "language/LanguageText.h"

namespace dovren {

namespace {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    auto result = core::AtomicFile::read(file);
    if (result.status != core::AtomicFile::ReadStatus::ok) {
        return std::nullopt;
    }
    return std::move(result.contents);
}

// The file decoded whole as T, or nullopt when it is missing, unreadable or of another shape.
template <class T>
std::optional<T> readJsonFile(const std::filesystem::path& file) {
    const auto bytes = readFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    const auto json = core::parseJson(*bytes);
    if (!json) {
        return std::nullopt;
    }
    return core::JsonDecode<T>::decode(*json);
}

// One row that does not decode rejects the whole file: nine good rules and one without "pattern"
// give no ITN rules at all, rather than a partial set.
std::optional<std::vector<ITNRule>> readITNRules(const std::filesystem::path& file) {
    const auto rows = readJsonFile<std::vector<nlohmann::json>>(file);
    if (!rows) {
        return std::nullopt;
    }
    std::vector<ITNRule> rules;
    for (const auto& row : *rows) {
        auto rule = decodeITNRule(row);
        if (!rule) {
            return std::nullopt;
        }
        rules.push_back(std::move(*rule));
    }
    return rules;
}

// A line "  Hello " is stored as "hello", which is the form isKnownWord() looks up. Blank lines
// are skipped, and a file that is not valid UTF-8 gives an empty list.
std::set<std::string, std::less<>> readWordList(const std::filesystem::path& file) {
    std::set<std::string, std::less<>> words;
    const auto text = readFile(file);
    if (!text || !language_text::isValidUtf8(*text)) {
        return words;
    }
    for (const auto& line : language_text::splitAtLineBreaks(*text)) {
        const auto word = core::trimWhitespace(line);
        if (!word.empty()) {
            words.insert(core::toLower(word));
        }
    }
    return words;
}

}  // namespace

JSONLanguagePack::JSONLanguagePack(std::filesystem::path directory,
                                   const LanguagePackManifest& manifest, LogSink log)
    : languageCode_(manifest.languageCode),
      displayName_(manifest.displayName),
      version_(manifest.version),
      sizeBytes_(manifest.sizeBytes),
      packDirectory_(std::move(directory)),
      log_(std::move(log)) {}

// The rule vectors are appended to, so a second pass would hold each rule twice; isLoaded_
// prevents that.
void JSONLanguagePack::load() {
    if (isLoaded_) {
        return;
    }
    const auto& folder = packDirectory_;
    if (auto rows = readJsonFile<std::vector<std::vector<std::string>>>(folder / "corrections" /
                                                                        "phonetic.json")) {
        for (auto& row : *rows) {
            // A shorter row is skipped on its own and the rest are kept; strings after the second
            // are ignored.
            if (row.size() >= 2) {
                phonetics_.push_back({std::move(row[0]), std::move(row[1])});
            }
        }
    }
    spellings_ =
        readJsonFile<std::map<std::string, std::string>>(folder / "corrections" / "spelling.json")
            .value_or(decltype(spellings_){});
    homophones_ = readJsonFile<std::vector<std::vector<std::string>>>(folder / "corrections" /
                                                                      "homophones.json")
                      .value_or(decltype(homophones_){});
    itnRules_ =
        readITNRules(folder / "normalization" / "itn_rules.json").value_or(decltype(itnRules_){});
    abbreviations_ = readJsonFile<std::map<std::string, std::map<std::string, std::string>>>(
                         folder / "normalization" / "abbreviations.json")
                         .value_or(decltype(abbreviations_){});
    commonWords_ = readWordList(folder / "vocabulary" / "common_words.txt");
    if (auto keywords = readJsonFile<std::map<std::string, std::vector<std::string>>>(
            folder / "vocabulary" / "domain_keywords.json")) {
        // The member map uses std::less<> so that it can be searched with a string_view. That
        // makes it a different type from the decoded map, so the entries are inserted instead of
        // the map being assigned.
        domainKeywordMap_.insert(keywords->begin(), keywords->end());
    }

    // Phonetic rules come before spelling rules, and correct() runs them in this order. Phonetic
    // rules follow the file, spelling rules the sorted order of their keys.
    for (const auto& pair : phonetics_) {
        correctionRules_.emplace_back(pair.pattern, pair.replacement);
    }
    for (const auto& [misspelling, correction] : spellings_) {
        correctionRules_.emplace_back(misspelling, correction);
    }
    // These are compiled as case-insensitive patterns, not as whole-word keys like the other
    // tables. The order of the file is the order in which they run.
    for (const auto& rule : itnRules_) {
        itnPatternRules_.emplace_back(rule.pattern, rule.replacement,
                                      core::RegexFlags::caseInsensitive);
    }
    for (const auto& [domain, entries] : abbreviations_) {
        auto& rules = abbreviationRules_[domain];
        for (const auto& [abbreviation, expansion] : entries) {
            rules.emplace_back(abbreviation, expansion);
        }
    }
    isLoaded_ = true;

    log_("LanguagePack: Loaded " + languageCode_ + " \u2014 " + std::to_string(phonetics_.size()) +
         " phonetic, " + std::to_string(spellings_.size()) + " spelling, " +
         std::to_string(homophones_.size()) + " homophone groups, " +
         std::to_string(itnRules_.size()) + " ITN rules");
}

// The text is taken by value so that it lives in the coroutine frame, whatever happens to the
// caller's string. The pack itself is not kept alive by the task and must outlast it.
core::Task<std::string> JSONLanguagePack::applyITN(std::string text) const {
    co_return normalize(text);
}

core::Task<std::string> JSONLanguagePack::applyCorrections(std::string text) const {
    co_return correct(text);
}

// Each rule sees what the earlier ones left, so corrections can chain: a phonetic pair "wud" to
// "woud" and a spelling entry "woud" to "would" turn "wud" into "would".
std::string JSONLanguagePack::correct(std::string_view text) const {
    RuleText ruleText(text);
    for (const auto& rule : correctionRules_) {
        rule.applyTo(ruleText);
    }
    return ruleText.utf8();
}

std::string JSONLanguagePack::normalize(std::string_view text) const {
    RuleText ruleText(text);
    for (const auto& rule : itnPatternRules_) {
        rule.applyTo(ruleText);
    }
    return ruleText.utf8();
}

std::string JSONLanguagePack::expandAbbreviations(std::string_view text,
                                                  std::string_view domain) const {
    // The domain must match exactly, including letter case; the rules of other domains are not
    // tried.
    const auto rules = abbreviationRules_.find(domain);
    if (rules == abbreviationRules_.end()) {
        return std::string(text);
    }
    RuleText ruleText(text);
    for (const auto& rule : rules->second) {
        rule.applyTo(ruleText);
    }
    return ruleText.utf8();
}

bool JSONLanguagePack::isKnownWord(std::string_view word) const {
    return commonWords_.contains(core::toLower(word));
}

std::vector<std::string> JSONLanguagePack::domainKeywords(std::string_view domain) const {
    const auto keywords = domainKeywordMap_.find(domain);
    return keywords == domainKeywordMap_.end() ? std::vector<std::string>{} : keywords->second;
}

}  // namespace dovren
