#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "language/LanguagePack.h"
#include "language/LogSink.h"
#include "language/PackRule.h"

namespace dovren {

// A language pack read from a pack folder: "corrections/phonetic.json", "spelling.json" and
// "homophones.json", "normalization/itn_rules.json" and "abbreviations.json",
// "vocabulary/common_words.txt" and "domain_keywords.json", each optional. A missing, unreadable
// or malformed file leaves its table empty. load() reads the folder once; after that the pack is
// read-only and may be used from any thread.
class JSONLanguagePack final : public LanguagePackProtocol {
  public:
    JSONLanguagePack(std::filesystem::path directory, const LanguagePackManifest& manifest,
                     LogSink log = systemLogSink());

    // Reads the folder (only the first call does anything) and logs the table sizes.
    void load();

    const std::filesystem::path& packDirectory() const { return packDirectory_; }

    std::string languageCode() const override { return languageCode_; }
    std::string displayName() const override { return displayName_; }
    std::string version() const override { return version_; }
    std::int64_t sizeBytes() const override { return sizeBytes_; }

    std::vector<PhoneticPair> phoneticCorrections() const override { return phonetics_; }
    std::map<std::string, std::string> spellingCorrections() const override { return spellings_; }
    std::vector<std::vector<std::string>> homophoneGroups() const override { return homophones_; }
    core::Task<std::string> applyITN(std::string text) const override;
    std::string expandAbbreviations(std::string_view text, std::string_view domain) const override;
    core::Task<std::string> applyCorrections(std::string text) const override;
    // The word lower-cased (not trimmed) is in the word list.
    bool isKnownWord(std::string_view word) const override;
    std::vector<std::string> domainKeywords(std::string_view domain) const override;

    std::string correct(std::string_view text) const;
    std::string normalize(std::string_view text) const;

  private:
    std::string languageCode_;
    std::string displayName_;
    std::string version_;
    std::int64_t sizeBytes_;
    std::filesystem::path packDirectory_;
    LogSink log_;

    std::vector<PhoneticPair> phonetics_;
    std::map<std::string, std::string> spellings_;
    std::vector<std::vector<std::string>> homophones_;
    std::vector<ITNRule> itnRules_;
    std::map<std::string, std::map<std::string, std::string>> abbreviations_;
    std::set<std::string, std::less<>> commonWords_;
    std::map<std::string, std::vector<std::string>, std::less<>> domainKeywordMap_;
    bool isLoaded_ = false;

    // The tables' rules, compiled when loaded.
    std::vector<WholeWordRule> correctionRules_;
    std::vector<PatternRule> itnPatternRules_;
    std::map<std::string, std::vector<WholeWordRule>, std::less<>> abbreviationRules_;
};

}  // namespace dovren
