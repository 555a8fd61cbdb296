/*
 * Converts pack manifests and ITN rules between their structs and JSON. Decoding gives a complete
 * value or nullopt, never a partly filled one, and encoding writes the same keys that decoding
 * reads, so the two sides have to be changed together.
 */
#include "language/LanguagePack.h"

#include "core/JsonRead.h"
#include "language/JsonValues.h"

namespace dovren {

std::optional<LanguagePackManifest> decodeManifest(const nlohmann::json& json) {
    LanguagePackManifest manifest;
    core::JsonObjectReader reader(json);
    // The reads are chained and judged once by ok() below, so a field added here needs no check of
    // its own. For downloadURL, a value such as 5 is an error and not an absent field.
    reader.required("languageCode", manifest.languageCode)
        .required("displayName", manifest.displayName)
        .required("version", manifest.version)
        .required("sizeBytes", manifest.sizeBytes)
        .optional("downloadURL", manifest.downloadURL, json_values::decodeOptionalString)
        .required("description", manifest.description)
        .required("isBundled", manifest.isBundled);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return manifest;
}

nlohmann::json encodeManifest(const LanguagePackManifest& manifest) {
    nlohmann::json json = {
        {"languageCode", manifest.languageCode}, {"displayName", manifest.displayName},
        {"version", manifest.version},           {"sizeBytes", manifest.sizeBytes},
        {"description", manifest.description},   {"isBundled", manifest.isBundled},
    };
    if (manifest.downloadURL) {
        json["downloadURL"] = *manifest.downloadURL;
    }
    return json;
}

std::optional<ITNRule> decodeITNRule(const nlohmann::json& json) {
    ITNRule rule;
    core::JsonObjectReader reader(json);
    reader.required("pattern", rule.pattern)
        .required("replacement", rule.replacement)
        .optional("description", rule.description, json_values::decodeOptionalString);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return rule;
}

nlohmann::json encodeITNRule(const ITNRule& rule) {
    // nlohmann::json makes an object, not an array, of a list whose elements are all pairs
    // starting with a string.
    nlohmann::json json = {{"pattern", rule.pattern}, {"replacement", rule.replacement}};
    // An absent description gets no key, and decodeITNRule() reads that back as absent.
    if (rule.description) {
        json["description"] = *rule.description;
    }
    return json;
}

}  // namespace dovren
