#pragma once

#include <string>
#include <string_view>

#include "language/LanguagePack.h"

namespace dovren {

// The compiled-in pack for Hindi written in Latin letters: doubled long vowels and common
// misspellings, then the shared Hinglish mishearings (English words heard for Hindi ones, in
// clauses that hold Hindi); Hindi number words before a unit to digits. Its rules are compiled
// once per process.
class BuiltinHiINPack final : public LanguagePackProtocol {
  public:
    BuiltinHiINPack() = default;

    std::string languageCode() const override { return "hi-IN"; }
    std::string displayName() const override { return "Hindi (हिन्दी)"; }
    std::string version() const override { return "1.0.0"; }
    std::int64_t sizeBytes() const override { return 0; }

    std::vector<PhoneticPair> phoneticCorrections() const override;
    std::map<std::string, std::string> spellingCorrections() const override;
    std::vector<std::vector<std::string>> homophoneGroups() const override;
    core::Task<std::string> applyITN(std::string text) const override;
    std::string expandAbbreviations(std::string_view text, std::string_view domain) const override;
    core::Task<std::string> applyCorrections(std::string text) const override;
    // One of the 46 known words, in any case.
    bool isKnownWord(std::string_view word) const override;
    std::vector<std::string> domainKeywords(std::string_view domain) const override;

    static std::string correct(std::string_view text);
    static std::string normalize(std::string_view text);
    // How many of the pack's rules failed to compile (0: every table works in full).
    static std::size_t uncompiledRuleCount();
};

}  // namespace dovren
