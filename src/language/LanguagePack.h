#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Task.h"

namespace dovren {

// One sound-alike correction of a pack: a whole-word key and its replacement template.
struct PhoneticPair {
    std::string pattern;
    std::string replacement;
    bool operator==(const PhoneticPair&) const = default;
};

// The text rules of one language. Packs are read-only once made and may be used from any
// thread; the two asynchronous operations run on the caller's task.
class LanguagePackProtocol {
  public:
    virtual ~LanguagePackProtocol() = default;

    virtual std::string languageCode() const = 0;
    virtual std::string displayName() const = 0;
    virtual std::string version() const = 0;
    // Size of the pack's data in bytes (0 for the compiled-in packs).
    virtual std::int64_t sizeBytes() const = 0;

    virtual std::vector<PhoneticPair> phoneticCorrections() const = 0;
    virtual std::map<std::string, std::string> spellingCorrections() const = 0;
    virtual std::vector<std::vector<std::string>> homophoneGroups() const = 0;
    // Inverse text normalisation: spoken numbers and units to digits and symbols.
    virtual core::Task<std::string> applyITN(std::string text) const = 0;
    // The text unchanged for a domain the pack does not know.
    virtual std::string expandAbbreviations(std::string_view text,
                                            std::string_view domain) const = 0;
    virtual core::Task<std::string> applyCorrections(std::string text) const = 0;
    virtual bool isKnownWord(std::string_view word) const = 0;
    // Exact, case-sensitive domain name; empty for an unknown domain.
    virtual std::vector<std::string> domainKeywords(std::string_view domain) const = 0;
};

// The description of a pack, read from a pack folder's "manifest.json".
struct LanguagePackManifest {
    std::string languageCode;
    std::string displayName;
    std::string version;
    std::int64_t sizeBytes = 0;
    std::optional<std::string> downloadURL;
    std::string description;
    bool isBundled = false;

    const std::string& id() const { return languageCode; }
    bool operator==(const LanguagePackManifest&) const = default;
};

// Decodes a manifest: every field but downloadURL is required with its JSON type; unknown keys
// are ignored. nullopt when anything is missing or of the wrong type.
std::optional<LanguagePackManifest> decodeManifest(const nlohmann::json& json);
// The JSON object; downloadURL is left out when absent.
nlohmann::json encodeManifest(const LanguagePackManifest& manifest);

// One inverse-text-normalisation rule of a folder pack.
struct ITNRule {
    std::string pattern;
    std::string replacement;
    std::optional<std::string> description;
    bool operator==(const ITNRule&) const = default;
};

std::optional<ITNRule> decodeITNRule(const nlohmann::json& json);
nlohmann::json encodeITNRule(const ITNRule& rule);

}  // namespace dovren
