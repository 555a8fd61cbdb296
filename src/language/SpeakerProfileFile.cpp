/*
 * Translates a speaker profile to JSON text and back. Encoding first checks that the numbers are
 * finite, then builds the object field by field, leaving out optional values that are not set.
 * Decoding parses the text and runs a decoder per field; one rejected value rejects the entire
 * profile, so a caller gets either a complete record or none. Both directions share the name
 * tables for enumerations, and the shape written for each field must stay the one its decoder
 * accepts.
 */
#include "language/SpeakerProfileFile.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/JsonDate.h"
#include "core/JsonRead.h"
#include "core/JsonText.h"
#include "language/JsonValues.h"

namespace dovren {

namespace {

using Profile = SpeakerProfile::Profile;
using Domain = Profile::Domain;

// The names in these three tables are part of the file format: after renaming one, stored profiles
// that use it no longer decode. A new enumerator needs a row in its table to be written and read
// back.
constexpr std::array<std::pair<SpeakerProfile::PunctuationStyle, std::string_view>, 3>
    kPunctuationStyles{{{SpeakerProfile::PunctuationStyle::minimal, "minimal"},
                        {SpeakerProfile::PunctuationStyle::standard, "standard"},
                        {SpeakerProfile::PunctuationStyle::heavy, "heavy"}}};
constexpr std::array<std::pair<SpeakerProfile::FormalityLevel, std::string_view>, 3>
    kFormalityLevels{{{SpeakerProfile::FormalityLevel::casual, "casual"},
                      {SpeakerProfile::FormalityLevel::neutral, "neutral"},
                      {SpeakerProfile::FormalityLevel::formal, "formal"}}};
constexpr std::array<std::pair<Domain, std::string_view>, 7> kDomains{{
    {Domain::general, "general"},
    {Domain::technology, "technology"},
    {Domain::medical, "medical"},
    {Domain::legal, "legal"},
    {Domain::scientific, "scientific"},
    {Domain::business, "business"},
    {Domain::creative, "creative"},
}};

// A linear search is enough for tables this small. A value without a row gives an empty view.
template <class E, std::size_t N>
std::string_view nameOf(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

// The comparison is exact, so "Formal" does not match "formal".
template <class E, std::size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, std::string_view>, N>& names,
                         std::string_view name) {
    for (const auto& [value, candidate] : names) {
        if (candidate == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Decoders for JsonObjectReader: nullopt rejects the value.
template <class E, std::size_t N>
auto enumDecoder(const std::array<std::pair<E, std::string_view>, N>& names) {
    // The table is captured by reference and must outlive the decoder; the constexpr tables above
    // live as long as the program. The type is tested first because get_ref throws on a value that
    // is not a string.
    return [&names](const nlohmann::json& value) -> std::optional<E> {
        return value.is_string() ? valueOf(names, value.get_ref<const std::string&>())
                                 : std::nullopt;
    };
}

// The decoded value of an optional field: present, and holding a value.
template <class T>
std::optional<std::optional<T>> presentValue(T value) {
    // The outer optional tells whether the value was accepted, the inner one is the profile field
    // itself. An empty outer optional means rejection, not a field without a value.
    return std::optional<std::optional<T>>(std::in_place, std::move(value));
}

std::optional<std::optional<float>> decodeOptionalFloat(const nlohmann::json& value) {
    const auto number = json_values::decodeFiniteFloat(value);
    // Returning the empty number directly would convert to an accepted field without a value,
    // hiding the error, so the rejection is spelled out.
    if (!number) {
        return std::nullopt;
    }
    return presentValue(*number);
}

// Reads the pair written by encodeProfile: [80, 250] is accepted and [250, 80] rejected, which
// upholds the rule that lower is never above upper. Equal bounds pass.
std::optional<std::optional<SpeakerProfile::PitchRange>> decodePitchRange(
    const nlohmann::json& value) {
    // The size must be known before value[0] and value[1] are read.
    if (!value.is_array() || value.size() != 2) {
        return std::nullopt;
    }
    const auto lower = json_values::decodeFiniteFloat(value[0]);
    const auto upper = json_values::decodeFiniteFloat(value[1]);
    if (!lower || !upper || *lower > *upper) {
        return std::nullopt;
    }
    return presentValue(SpeakerProfile::PitchRange{*lower, *upper});
}

// All three numbers must be there and finite; how they relate to each other is not checked.
std::optional<std::optional<SpeakerProfile::VolumeProfile>> decodeVolumeProfile(
    const nlohmann::json& value) {
    SpeakerProfile::VolumeProfile volume;
    core::JsonObjectReader reader(value);
    reader.required("average", volume.average, json_values::decodeFiniteFloat)
        .required("low", volume.low, json_values::decodeFiniteFloat)
        .required("high", volume.high, json_values::decodeFiniteFloat);
    // The reader gathers the outcome of the whole chain, so one test at the end covers the three
    // fields, and a partly filled volume is never returned.
    if (!reader.ok()) {
        return std::nullopt;
    }
    return presentValue(volume);
}

// The file holds a plain array. Going through a set sorts it and merges duplicates, so the order
// in the file does not matter.
std::optional<std::set<std::string>> decodeVocabulary(const nlohmann::json& value) {
    const auto words = core::JsonDecode<std::vector<std::string>>::decode(value);
    return words ? std::optional(std::set<std::string>(words->begin(), words->end()))
                 : std::nullopt;
}

// The context may be absent, matching encodeProfile, which writes the key only when there is one.
std::optional<SpeakerProfile::CorrectionEntry> decodeCorrectionEntry(const nlohmann::json& value) {
    SpeakerProfile::CorrectionEntry entry;
    core::JsonObjectReader reader(value);
    reader.required("original", entry.original)
        .required("corrected", entry.corrected)
        .required("timestamp", entry.timestamp)
        .optional("context", entry.context, json_values::decodeOptionalString);
    return reader.ok() ? std::optional(std::move(entry)) : std::nullopt;
}

// One bad entry rejects the whole list, and with it the profile. The order of the file is kept,
// because SpeakerProfile takes the last entries as the newest when it trims the history or looks
// up a correction.
std::optional<std::vector<SpeakerProfile::CorrectionEntry>> decodeCorrectionHistory(
    const nlohmann::json& value) {
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<SpeakerProfile::CorrectionEntry> history;
    for (const auto& element : value) {
        auto entry = decodeCorrectionEntry(element);
        if (!entry) {
            return std::nullopt;
        }
        history.push_back(std::move(*entry));
    }
    return history;
}

// "domains": name, weight, name, weight, ...
std::optional<std::map<Domain, float>> decodeDomains(const nlohmann::json& value) {
    // An even size guarantees that value[i + 1] exists for each name in the loop.
    if (!value.is_array() || value.size() % 2 != 0) {
        return std::nullopt;
    }
    std::map<Domain, float> domains;
    for (std::size_t i = 0; i < value.size(); i += 2) {
        const auto name = core::JsonDecode<std::string>::decode(value[i]);
        const auto domain = profileDomainFromString(name.value_or(""));
        const auto weight = json_values::decodeFiniteFloat(value[i + 1]);
        // A name that is no string or not in kDomains, or a weight that is not finite, rejects the
        // whole list.
        if (!domain.has_value() || !weight.has_value()) {
            return std::nullopt;
        }
        // A domain listed twice keeps its last weight: ["legal", 0.2, "legal", 0.5] gives 0.5. An
        // empty array is accepted and gives an empty map.
        domains.insert_or_assign(domain.value(), weight.value());
    }
    return domains;
}

// JSON has no notation for NaN or infinity, so such values are caught before encoding. Checking
// stops at the first bad field, whose name goes into the error text; error may be null. A new
// floating-point field in Profile needs a check here as well.
bool isFiniteProfile(const Profile& profile, std::string* error) {
    auto fail = [error](const char* field) {
        if (error) {
            *error = std::string(field) + " is not a finite number";
        }
        return false;
    };
    if (profile.averagePitch && !std::isfinite(*profile.averagePitch)) {
        return fail("averagePitch");
    }
    if (profile.averageSpeakingRate && !std::isfinite(*profile.averageSpeakingRate)) {
        return fail("averageSpeakingRate");
    }
    if (profile.pitchRange &&
        !(std::isfinite(profile.pitchRange->lower) && std::isfinite(profile.pitchRange->upper))) {
        return fail("pitchRange");
    }
    if (const auto& volume = profile.volumeProfile;
        volume && !(std::isfinite(volume->average) && std::isfinite(volume->low) &&
                    std::isfinite(volume->high))) {
        return fail("volumeProfile");
    }
    for (const auto& [domain, weight] : profile.domains) {
        if (!std::isfinite(weight)) {
            return fail("domains");
        }
    }
    return true;
}

}  // namespace

std::string_view toString(SpeakerProfile::PunctuationStyle style) {
    return nameOf(kPunctuationStyles, style);
}
std::string_view toString(SpeakerProfile::FormalityLevel level) {
    return nameOf(kFormalityLevels, level);
}
std::string_view toString(Domain domain) {
    return nameOf(kDomains, domain);
}

std::optional<SpeakerProfile::PunctuationStyle> punctuationStyleFromString(std::string_view name) {
    return valueOf(kPunctuationStyles, name);
}
std::optional<SpeakerProfile::FormalityLevel> formalityLevelFromString(std::string_view name) {
    return valueOf(kFormalityLevels, name);
}
std::optional<Domain> profileDomainFromString(std::string_view name) {
    return valueOf(kDomains, name);
}

// Returns nullopt when a number is not finite or a string cannot be encoded, with the reason in
// error unless that is null. On success error is left alone.
std::optional<std::string> encodeProfile(const Profile& profile, std::string* error) {
    if (!isFiniteProfile(profile, error)) {
        return std::nullopt;
    }
    // Created explicitly as an array: a default json value is null, and an empty history would
    // then be written in a form decodeCorrectionHistory rejects. The same holds for the domains
    // below.
    nlohmann::json history = nlohmann::json::array();
    for (const auto& entry : profile.correctionHistory) {
        nlohmann::json json = {{"original", entry.original},
                               {"corrected", entry.corrected},
                               {"timestamp", core::dateToJson(entry.timestamp)}};
        if (entry.context) {
            json["context"] = *entry.context;
        }
        history.push_back(std::move(json));
    }
    // The map is flattened into alternating names and weights, such as ["general", 1.0, "legal",
    // 0.5], the layout decodeDomains reads.
    nlohmann::json domains = nlohmann::json::array();
    for (const auto& [domain, weight] : profile.domains) {
        domains.push_back(toString(domain));
        domains.push_back(json_values::encodeFloat(weight));
    }
    // These are the fields decodeProfile requires, so they are written even when empty. The set of
    // words becomes an array and the two count maps become objects.
    nlohmann::json json = {
        {"userId", profile.userId},
        {"createdAt", core::dateToJson(profile.createdAt)},
        {"updatedAt", core::dateToJson(profile.updatedAt)},
        {"customVocabulary", profile.customVocabulary},
        {"frequentPhrases", profile.frequentPhrases},
        {"correctionHistory", std::move(history)},
        {"commonFillers", profile.commonFillers},
        {"punctuationStyle", toString(profile.punctuationStyle)},
        {"formality", toString(profile.formality)},
        {"domains", std::move(domains)},
    };
    // Optional measures are added only when set; a missing key, not a null, stands for no value.
    if (profile.averagePitch) {
        json["averagePitch"] = json_values::encodeFloat(*profile.averagePitch);
    }
    if (profile.pitchRange) {
        // Written as a two-element array, lower bound first, because decodePitchRange goes by
        // position.
        json["pitchRange"] = {json_values::encodeFloat(profile.pitchRange->lower),
                              json_values::encodeFloat(profile.pitchRange->upper)};
    }
    if (profile.averageSpeakingRate) {
        json["averageSpeakingRate"] = json_values::encodeFloat(*profile.averageSpeakingRate);
    }
    if (const auto& volume = profile.volumeProfile) {
        json["volumeProfile"] = {{"average", json_values::encodeFloat(volume->average)},
                                 {"low", json_values::encodeFloat(volume->low)},
                                 {"high", json_values::encodeFloat(volume->high)}};
    }
    // Encoding fails if a string is not valid UTF-8, and the empty result is passed on to the
    // caller below.
    auto text = core::encodeJsonCompact(json);
    if (!text && error) {
        *error = "a text of the profile is not valid UTF-8";
    }
    return text;
}

// Malformed JSON, a missing required field and a rejected value all end in nullopt, which makes
// SpeakerProfile set the file aside and start afresh. A field added later should therefore be read
// as optional, or profiles stored without it would be given up.
std::optional<Profile> decodeProfile(std::string_view text) {
    const auto json = core::parseJson(text);
    if (!json) {
        return std::nullopt;
    }
    Profile profile;
    core::JsonObjectReader reader(*json);
    reader.required("userId", profile.userId)
        .required("createdAt", profile.createdAt)
        .required("updatedAt", profile.updatedAt)
        .optional("averagePitch", profile.averagePitch, decodeOptionalFloat)
        .optional("pitchRange", profile.pitchRange, decodePitchRange)
        .optional("averageSpeakingRate", profile.averageSpeakingRate, decodeOptionalFloat)
        .optional("volumeProfile", profile.volumeProfile, decodeVolumeProfile)
        .required("customVocabulary", profile.customVocabulary, decodeVocabulary)
        .required("frequentPhrases", profile.frequentPhrases)
        .required("correctionHistory", profile.correctionHistory, decodeCorrectionHistory)
        .required("commonFillers", profile.commonFillers)
        .required("punctuationStyle", profile.punctuationStyle, enumDecoder(kPunctuationStyles))
        .required("formality", profile.formality, enumDecoder(kFormalityLevels))
        .required("domains", profile.domains, decodeDomains);
    // The profile is handed out only if every field was accepted; a partly filled one is
    // discarded.
    return reader.ok() ? std::optional(std::move(profile)) : std::nullopt;
}

}  // namespace dovren
