#pragma once

#include <string>
#include <string_view>

#include "language/LanguagePack.h"

namespace dovren {

// The compiled-in American English pack: contractions, informal spellings, split and cut-off
// words, spelled-out abbreviations and common misspellings; spoken numbers, money, percentages,
// clock times and counts with units to digits. Its rules are compiled once per process.
class BuiltinEnUSPack final : public LanguagePackProtocol {
  public:
    BuiltinEnUSPack() = default;

    std::string languageCode() const override { return "en-US"; }
    std::string displayName() const override { return "English (US)"; }
    std::string version() const override { return "1.0.0"; }
    std::int64_t sizeBytes() const override { return 0; }

    std::vector<PhoneticPair> phoneticCorrections() const override;
    std::map<std::string, std::string> spellingCorrections() const override;
    std::vector<std::vector<std::string>> homophoneGroups() const override;
    core::Task<std::string> applyITN(std::string text) const override;
    std::string expandAbbreviations(std::string_view text, std::string_view domain) const override;
    core::Task<std::string> applyCorrections(std::string text) const override;
    // At least 2 characters and at least one letter or mark; no word list.
    bool isKnownWord(std::string_view word) const override;
    std::vector<std::string> domainKeywords(std::string_view domain) const override;

    // The synchronous work of the two asynchronous operations.
    static std::string correct(std::string_view text);
    static std::string normalize(std::string_view text);
    // How many of the pack's rules failed to compile (0: every table works in full).
    static std::size_t uncompiledRuleCount();
    // Joins a bare ending to the word before it when the two make a known long word
    // ("careful ly" -> "carefully").
    static std::string mergeWordFragments(std::string_view text);
};

}  // namespace dovren
